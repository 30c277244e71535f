/*
 * Checks where ChooseUserFolders puts settings, data and pictures. Each test builds a small tree
 * in a temporary folder, calls the function with the program folder, an optional settings file and
 * the user's folders, and then looks at the returned paths and at what exists on disk. A writable
 * program folder keeps everything beside the program. A desktop entry under the same prefix, or a
 * program folder that cannot be written, switches to the user's folders, and the program folder is
 * used again if those cannot be made.
 */
#include "UserFolders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A scratch tree: a program folder, and the user's folders under a home.
class UserFoldersTest : public ::testing::Test {
 protected:
  // Only the program folder is created. The user's folders are just named, so a test can tell
  // whether ChooseUserFolders made them.
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    ASSERT_TRUE(QDir().mkpath(Program()));
    FRoots.Config = Path("home/.config/Kelvor");
    FRoots.Data = Path("home/.local/share/Kelvor");
    FRoots.Pictures = Path("home/Pictures/Kelvor");
  }
  QString Path(const char* relative) const { return FRoot.filePath(QString::fromLatin1(relative)); }
  QString Program() const { return Path("prefix/bin"); }
  // Missing parent folders are made first, and an existing file is replaced. The function must
  // return void because ASSERT_TRUE leaves it with a plain return; a failure here does not by
  // itself end the calling test.
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // The whole tree is deleted with this object, and each test gets its own fixture, so no marker
  // or settings file carries over to another test.
  QTemporaryDir FRoot;
  TUserFolderRoots FRoots;
};

TEST_F(UserFoldersTest, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
  const TUserFolders f = ChooseUserFolders(Program(), QString(), FRoots);
  EXPECT_TRUE(f.Portable);
  EXPECT_EQ(f.DataFolder, Program());
  EXPECT_EQ(f.SettingsFile, Program() + "/Kelvor.ini");
  EXPECT_EQ(f.PicturesFolder, Program() + "/Pictures");
  // Nothing is made in the user's folders.
  EXPECT_FALSE(QDir(Path("home")).exists());
}

TEST_F(UserFoldersTest, AnInstalledProgramUsesTheUsersFoldersAndMakesThem) {
  // This file, at ../share/applications seen from the program folder, marks the program as
  // installed. The program folder is still writable here, so the marker alone decides.
  Write(Path("prefix/share/applications/kelvor.desktop"), "[Desktop Entry]\n");
  const TUserFolders f = ChooseUserFolders(Program(), QString(), FRoots);
  EXPECT_FALSE(f.Portable);
  EXPECT_EQ(f.SettingsFile, FRoots.Config + "/Kelvor.ini");
  EXPECT_EQ(f.DataFolder, FRoots.Data);
  EXPECT_EQ(f.PicturesFolder, FRoots.Pictures);
  EXPECT_TRUE(QDir(FRoots.Config).exists());
  EXPECT_TRUE(QDir(FRoots.Data).exists());
  EXPECT_TRUE(f.Note.contains(QStringLiteral("installed program"))) << f.Note.toStdString();
}

TEST_F(UserFoldersTest, AReadOnlyProgramFolderUsesTheUsersFolders) {
  QFile::setPermissions(Program(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
  // The ordinary user may make the home in the scratch tree, but not write the program folder.
  QFile::setPermissions(FRoot.path(), QFileDevice::Permissions(0x7777));
  // Declared outside the block so that the result outlives the user object, whose scope covers
  // just the call. Permission bits do not hold back root, so a run as root would otherwise find
  // the folder writable.
  TUserFolders f;
  {
    TAsOrdinaryUser user;
    f = ChooseUserFolders(Program(), QString(), FRoots);
  }
  // Read, write and execute for the owner, nothing for group and others. The result is already in
  // f, so changing the rights back cannot affect the checks.
  QFile::setPermissions(Program(), QFileDevice::Permissions(0x7700));
  EXPECT_FALSE(f.Portable);
  EXPECT_EQ(f.DataFolder, FRoots.Data);
  EXPECT_TRUE(f.Note.contains(QStringLiteral("program folder not writable"))) << f.Note.toStdString();
}

TEST_F(UserFoldersTest, WhenTheUsersFoldersCannotBeMadeTheProgramFolderStays) {
  Write(Path("prefix/share/applications/kelvor.desktop"), "[Desktop Entry]\n");
  // A plain file named home makes it impossible to create any folder below it, whoever runs the
  // test. This works because SetUp has not created home.
  Write(Path("home"), "a file where the home folder should be");
  const TUserFolders f = ChooseUserFolders(Program(), QString(), FRoots);
  EXPECT_TRUE(f.Portable);
  EXPECT_EQ(f.DataFolder, Program());
  EXPECT_TRUE(f.Note.contains(QStringLiteral("cannot be made"))) << f.Note.toStdString();
}

TEST_F(UserFoldersTest, SettingsShippedBesideTheProgramStartAUserWhoHasNone) {
  Write(Path("prefix/share/applications/kelvor.desktop"), "[Desktop Entry]\n");
  Write(Program() + "/Kelvor.ini", "[NetAccess]\r\nNTPPort=9\r\n");
  const TUserFolders first = ChooseUserFolders(Program(), QString(), FRoots);
  // The first call copies the shipped file to the user's place byte for byte, CRLF endings
  // included. The different port written next shows whether a second call would overwrite it.
  EXPECT_EQ(ReadFileBytes(first.SettingsFile), QByteArray("[NetAccess]\r\nNTPPort=9\r\n"));
  // The user's own settings are never replaced by the shipped ones.
  Write(first.SettingsFile, "[NetAccess]\r\nNTPPort=123\r\n");
  const TUserFolders again = ChooseUserFolders(Program(), QString(), FRoots);
  EXPECT_EQ(ReadFileBytes(again.SettingsFile), QByteArray("[NetAccess]\r\nNTPPort=123\r\n"));
}

TEST_F(UserFoldersTest, ASettingsFileFromTheCommandLineReplacesOnlyTheSettingsFile) {
  // The case without the marker must come first: once the desktop entry is written it stays for
  // the rest of this test, as both rounds share one tree.
  for (const bool installed : {false, true}) {
    if (installed) Write(Path("prefix/share/applications/kelvor.desktop"), "[Desktop Entry]\n");
    const QString relative = QStringLiteral("other.ini");
    const TUserFolders f = ChooseUserFolders(Program(), relative, FRoots);
    // A relative name is resolved against the current directory, not the program folder, and comes
    // back as an absolute path. The data folder still follows the installed or portable choice.
    EXPECT_EQ(f.SettingsFile, QDir::current().absoluteFilePath(relative)) << installed;
    EXPECT_EQ(f.DataFolder, installed ? FRoots.Data : Program()) << installed;
  }
}

}  // namespace
