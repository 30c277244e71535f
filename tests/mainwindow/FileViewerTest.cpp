/*
 * Tests the file viewer from its rules up to its page. TFileViewerModel decides which files are
 * listed, in what order and with what text, and does the path steps. TFileViewerPage keeps a path
 * relative to the application folder, lists it through UpdateFileViewer, and opens, deletes or
 * zooms the selected entry. The page cases address entries by their position in the sorted list,
 * so a changed sort order breaks them too.
 */
#include "TFileViewerModel.h"
#include "TFileViewerPage.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

// Just the size matters to the tests. A failed ASSERT returns from this helper but not from the
// calling test, which goes on without the file.
void WriteFile(const QString& path, qint64 bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(bytes, 'x'));
}

QStringList Names(const std::vector<std::unique_ptr<TFileListRec>>& list) {
  QStringList names;
  for (const auto& rec : list) names << rec->Filename;
  return names;
}

}  // namespace

// The part after the last dot decides, so "b.txt.bak" has no kind. Nor does "a.jpeg", although
// "p.JPG" is a picture.
TEST(FileViewerModelTest, KindsByExtensionInAnyCase) {
  const std::vector<std::pair<QString, std::optional<TFileKind>>> cases = {
      {"a.txt", fkTextFile},  {"NOTE.TXT", fkTextFile}, {"KelvorInfo.log", fkTextFile}, {"x.csv", fkTextFile},
      {"Kelvor.ini", fkTextFile}, {"s.png", fkImageFile}, {"p.JPG", fkImageFile},     {"a.gif", fkImageFile},
      {"readme.md", std::nullopt}, {"kelvor", std::nullopt}, {"a.jpeg", std::nullopt}, {"b.txt.bak", std::nullopt}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(TFileViewerModel::KindOf(name), kind) << name.toStdString();
}

// A kilobyte is 1000 bytes here, not 1024, and a started one counts in full: 1000 gives 1 and 1001
// gives 2. Zero stays 0, and thousands are grouped with commas.
TEST(FileViewerModelTest, SizesAreKilobytesRoundedUp) {
  const std::vector<std::pair<int64_t, QString>> cases = {{0, "0 KB"},         {1, "1 KB"},
                                                          {1000, "1 KB"},      {1001, "2 KB"},
                                                          {999999, "1,000 KB"}, {1234567890, "1,234,568 KB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(TFileViewerModel::SizeText(bytes), text) << bytes;
}

// By character code "Pictures" would come before "b" and "B.txt" before "a.txt", so the names show
// that case is ignored. "notes.md" and "kelvor" have no known kind and are left out.
TEST(FileViewerModelTest, ListsFoldersFirstThenFilesByNameIgnoringCaseAndOnlyKnownKinds) {
  TTempAppFolder folder;
  QDir dir(folder.Path());
  ASSERT_TRUE(dir.mkdir("b"));
  ASSERT_TRUE(dir.mkdir("Pictures"));
  WriteFile(folder.FilePath("a.txt"), 1);
  WriteFile(folder.FilePath("B.txt"), 1001);
  WriteFile(folder.FilePath("C.PNG"), 1000);
  WriteFile(folder.FilePath("notes.md"), 5);
  WriteFile(folder.FilePath("kelvor"), 5);

  const auto list = TFileViewerModel::List(folder.Path());
  ASSERT_TRUE(list);
  EXPECT_EQ(Names(*list), QStringList({"b", "Pictures", "a.txt", "B.txt", "C.PNG"}));
  EXPECT_TRUE((*list)[0]->IsFolder);
  EXPECT_EQ((*list)[4]->FileKind, fkImageFile);
  EXPECT_TRUE((*list)[2]->Detail.endsWith(QStringLiteral("   1 KB")));
  EXPECT_TRUE((*list)[3]->Detail.endsWith(QStringLiteral("   2 KB")));
  EXPECT_TRUE((*list)[4]->Detail.endsWith(QStringLiteral("   1 KB")));
  // "yyyy-mm-dd hh:nn:ss" in front of the size; a folder shows only the time.
  EXPECT_EQ((*list)[0]->Detail.size(), 19);
  EXPECT_EQ((*list)[2]->Detail.mid(4, 1), QStringLiteral("-"));

  // A missing folder gives no list at all, which callers can tell from an empty one.
  EXPECT_FALSE(TFileViewerModel::List(folder.FilePath("gone")));
}

// Paths are relative and joined with backslashes, an empty one meaning the application folder
// itself. Going up from there stays there, and FolderOf turns the separators into slashes for the
// file system.
TEST(FileViewerModelTest, PathsMoveUpAndDownByBackslashComponents) {
  EXPECT_EQ(TFileViewerModel::UpPath(QStringLiteral("Pictures")), QString());
  EXPECT_EQ(TFileViewerModel::UpPath(QStringLiteral("EEW_Log\\2024")), QStringLiteral("EEW_Log"));
  EXPECT_EQ(TFileViewerModel::UpPath(QString()), QString());
  EXPECT_EQ(TFileViewerModel::DownPath(QString(), QStringLiteral("EEW_Log")), QStringLiteral("EEW_Log"));
  EXPECT_EQ(TFileViewerModel::DownPath(QStringLiteral("EEW_Log"), QStringLiteral("2024")),
            QStringLiteral("EEW_Log\\2024"));
  EXPECT_EQ(TFileViewerModel::FolderOf(QStringLiteral("/app"), QStringLiteral("EEW_Log\\2024")),
            QStringLiteral("/app/EEW_Log/2024"));
  EXPECT_EQ(TFileViewerModel::FolderOf(QStringLiteral("/app"), QString()), QStringLiteral("/app"));
}

class FileViewerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates Pictures and Old in one call, so the folder for the picture below exists before it
    // is written.
    QDir(FFolder.Path()).mkpath(QStringLiteral("Pictures/Old"));
    WriteFile(FFolder.FilePath("KelvorInfo.log"), 1200);
    WriteFile(FFolder.FilePath("Pictures/ScreenShot_20240101161030.png"), 10);
    FPage.resize(320, 568);
    FPage.UpdateFileViewer();
  }
  // Must stay declared before FPage, whose initializer reads its path. Members are destroyed in
  // reverse order, so the page is also gone before the folder.
  TTempAppFolder FFolder;
  TFileViewerPage FPage{FFolder.Path()};
};

TEST_F(FileViewerPageTest, TheUpButtonGoesFromAFolderBackToTheApplicationFolderAndNoFurther) {
  EXPECT_EQ(Names(FPage.Records()), QStringList({"Pictures", "KelvorInfo.log"}));
  FPage.OpenItem(0);
  EXPECT_EQ(FPage.Path(), QStringLiteral("Pictures"));
  EXPECT_EQ(Names(FPage.Records()), QStringList({"Old", "ScreenShot_20240101161030.png"}));
  // The same index now refers to the list of Pictures, where "Old" comes first.
  FPage.OpenItem(0);
  EXPECT_EQ(FPage.Path(), QStringLiteral("Pictures\\Old"));
  EXPECT_TRUE(FPage.Records().empty());

  FPage.Up();
  EXPECT_EQ(FPage.Path(), QStringLiteral("Pictures"));
  FPage.Up();
  EXPECT_EQ(FPage.Path(), QString());
  EXPECT_EQ(Names(FPage.Records()), QStringList({"Pictures", "KelvorInfo.log"}));
  FPage.Up();
  EXPECT_EQ(FPage.Path(), QString());
  EXPECT_EQ(FPage.List()->count(), 2);
}

TEST_F(FileViewerPageTest, ATextFileShowsInTheTextViewAndDeletingAsksFirst) {
  QFile f(FFolder.FilePath("KelvorInfo.log"));
  // Opening for writing truncates the 1200 filler bytes from SetUp. The close below flushes the
  // new text before the page reads the file.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("2024/01/01 16:10:30-Kelvor start\r\n");
  f.close();
  FPage.UpdateFileViewer();
  FPage.OpenItem(1);
  EXPECT_TRUE(FPage.TextView()->toPlainText().contains(QStringLiteral("Kelvor start")));

  QStringList asked;
  bool answer = false;
  // Captures by reference, so changing answer later changes the reply without installing a new
  // callback.
  FPage.Confirm = [&](const QString& text) {
    asked << text;
    return answer;
  };
  FPage.DeleteSelected();
  EXPECT_TRUE(QFile::exists(FFolder.FilePath("KelvorInfo.log")));
  answer = true;
  FPage.DeleteSelected();
  EXPECT_FALSE(QFile::exists(FFolder.FilePath("KelvorInfo.log")));
  // Both attempts asked the same question, and the refusal left the entry selected for the second
  // one.
  EXPECT_EQ(asked, QStringList(2, QStringLiteral("ファイル「KelvorInfo.log」 を削除しますか？")));
  EXPECT_EQ(Names(FPage.Records()), QStringList({"Pictures"}));

  // A folder is never offered for deletion.
  FPage.List()->setCurrentRow(0);
  FPage.DeleteSelected();
  // Still two questions, so the folder was turned down before Confirm was reached.
  EXPECT_EQ(asked.size(), 2);
}

TEST_F(FileViewerPageTest, APictureIsZoomedToFitItsViewAndItsSizeShown) {
  QImage image(400, 200, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(FFolder.FilePath("shot.png")));
  // Shown first so that the layout has given the picture view its real size, which the zoom is
  // worked out from.
  FPage.show();
  FPage.UpdateFileViewer();
  ASSERT_EQ(Names(FPage.Records()), QStringList({"Pictures", "KelvorInfo.log", "shot.png"}));
  FPage.OpenItem(2);
  EXPECT_EQ(FPage.InfoText(), QStringLiteral("w=400  y=200"));
  EXPECT_GT(FPage.Zoom(), 0.0);
  // At most 95 percent of the 320 pixel page plus one for rounding: 305 pixels, so the zoom stays
  // at or below 0.7625. The check above rules out a zoom of zero, which would pass this one.
  EXPECT_LE(400 * FPage.Zoom(), 0.95 * 320 + 1);
  FPage.hide();
}
