#include "TOptions.h"

#include "OptionsErrorFile.h"
#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <random>

namespace {

const QString ServerKey = QStringLiteral("AAAA-server-key-7f3e9c");

class OptionsBadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ordinary user must be able to work in the folder.
    QFile::setPermissions(FFolder.Path(), QFileDevice::Permissions(0x7777));
  }
  QString IniPath() const { return FFolder.FilePath("Kelvor.ini"); }
  QStringList FilesInFolder() const { return QDir(FFolder.Path()).entryList({"Kelvor.ini*"}, QDir::Files); }
  // Every log and error file of the folder, with the standard error stream.
  QByteArray AllLogs(const QByteArray& stderrText = QByteArray()) const {
    QByteArray all = stderrText;
    for (QDirIterator it(FFolder.Path(), {"*.log"}, QDir::Files); it.hasNext();) all += ReadFileBytes(it.next());
    return all;
  }

  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
};

QByteArray Garbage() {
  std::mt19937 rng(42);
  QByteArray bytes(64 * 1024, '\0');
  for (char& c : bytes) c = char(rng() & 0xFF);
  return bytes;
}

// A file of the program's own making whose server key holds bytes that are not UTF-8.
QByteArray InvalidUtf8() {
  return "\xEF\xBB\xBF[Notification]\r\nServerKey=" + ServerKey.toUtf8() +
         "\xFF\xFE\r\n[UserLocation]\r\nLongitude=135.5000\r\nAreaName=大阪\r\n\r\n";
}

QByteArray Truncated() {
  return "\xEF\xBB\xBF[UserLocation]\r\nLongitude=135.5\r\nAreaName=大阪\r\n[EEW]\r\nPWaveCol";
}

QByteArray FiftyMegabytes() {
  QByteArray bytes = "[UserLocation]\r\nLongitude=135.5\r\n[Yahoo]\r\nRealTimeUrl=";
  bytes += QByteArray(50 * 1024 * 1024, 'x');
  return bytes + "\r\n";
}

QByteArray NoKeysAtAll() { return "Dear diary,\r\ntoday the settings were lost.\r\n"; }

// Every setting that `given` does not name holds its default.
void ExpectDefaultsExcept(const TOptions& options, const QStringList& given) {
  for (int g = 0; g < options.ClassCount(); ++g) {
    const TOptionsItemList& group = options.ClassItem(g);
    for (int k = 0; k < group.Count(); ++k) {
      const TOptionsItem& item = group.Item(k);
      if (item.ItemType() == itHeader || given.contains(item.Section() + "." + item.KeyName())) continue;
      EXPECT_EQ(item.Value(), item.DefaultValue()) << qPrintable(item.Section() + "." + item.KeyName());
    }
  }
}

// The user changes the push title on the notification page and applies it.
bool ApplyNewTitle(TOptions& options, TFakePage& page, const QString& title) {
  options.SwitchPage(2);
  const TOptionsItemList* group = options.CurrentItemList();
  for (int k = 0; group && k < group->Count(); ++k) {
    if (group->Item(k).KeyName() != "Title") continue;
    page.EditorOf(group->Item(k))->UserEdit(TOptionsValue(title));
    return options.Apply();
  }
  ADD_FAILURE() << "no Title on page 2";
  return false;
}

}  // namespace

// A file that cannot be read cleanly is left exactly as it is for as long as the
// user changes nothing; the first applied change moves it to Kelvor.ini.bak.
TEST_F(OptionsBadFileTest, FilesThatCannotBeReadCleanlyAreKeptAndBackedUpAtTheFirstAppliedChange) {
  struct Case {
    const char* name;
    std::function<QByteArray()> bytes;
    bool unreadable;           // mode 000
    QStringList given;         // the settings the file still gives
    const char* shown;         // what the window says
    const char* logged;        // what the error log says after "Kelvor.ini: "
  } cases[] = {
      {"unreadable", InvalidUtf8, true, {}, "を読み込めません", "not read: "},
      {"binary garbage", Garbage, false, {}, "が壊れています", ""},
      {"invalid UTF-8",
       InvalidUtf8,
       false,
       {"UserLocation.Longitude", "UserLocation.AreaName", "Notification.ServerKey"},
       "UTF-8 として読めない",
       "text is not valid UTF-8"},
      {"50 MB", FiftyMegabytes, false, {}, "大きすぎます", "not read: larger than"},
      {"no key at all", NoKeysAtAll, false, {}, "設定の行がひとつもありません", "no key in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(FFolder.Path()).entryList(QDir::Files)) QFile::remove(FFolder.FilePath(f));
    const QByteArray original = c.bytes();
    WriteFileBytes(IniPath(), original);
    if (c.unreadable) QFile::setPermissions(IniPath(), QFileDevice::Permissions());
    {
      TAsOrdinaryUser user;
      {
        // A run in which the user changes nothing.
        TOptions options(FFolder.Folders());
        ExpectDefaultsExcept(options, c.given);
        if (c.given.contains("UserLocation.Longitude")) {
          EXPECT_FLOAT_EQ(options.Location().Longitude(), 135.5f);
        }
        ASSERT_EQ(options.Problems().size(), 1);
        EXPECT_TRUE(options.Problems()[0].contains(c.shown)) << qPrintable(options.Problems()[0]);
        EXPECT_TRUE(QString(options.Problems()[0]).remove(QChar(0x200B)).contains(IniPath()));
        EXPECT_TRUE(options.Problems()[0].contains("Kelvor.ini.bak"));
        EXPECT_TRUE(options.FileKeptAsIs());
        options.WriteAll();
      }
      const QStringList errors = ErrorLogLines();
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(errors[0].mid(20).startsWith(QString("TIniDocument.LoadFromFile:Kelvor.ini: ") + c.logged))
          << qPrintable(errors[0]);
      EXPECT_EQ(FilesInFolder(), QStringList({"Kelvor.ini"}));

      // The next run: the user applies one change.
      TFakePage page;
      TOptions options(FFolder.Folders(), &page);
      EXPECT_TRUE(ApplyNewTitle(options, page, "新しい題名"));
      EXPECT_EQ(options.BackupPath(), IniPath() + ".bak");
      EXPECT_FALSE(options.FileKeptAsIs());
    }
    QFile::setPermissions(FFolder.FilePath("Kelvor.ini.bak"), QFileDevice::ReadOwner);
    EXPECT_EQ(ReadFileBytes(FFolder.FilePath("Kelvor.ini.bak")), original);
    TIniDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(IniPath()));
    EXPECT_EQ(saved.ReadString("Notification", "Title", ""), "新しい題名");
    // What the program could read is in the new file as the program holds it:
    // clean text, never the bytes that made the old file damaged.
    if (c.given.contains("Notification.ServerKey")) {
      const QByteArray file = ReadFileBytes(IniPath());
      EXPECT_TRUE(file.contains("ServerKey=" + (ServerKey + QChar(0xFFFD) + QChar(0xFFFD)).toUtf8() + "\r\n"));
      EXPECT_FALSE(file.contains("\xFF\xFE"));
    }
    // The next start reads the new file cleanly and says nothing.
    const TOptions next(FFolder.Folders());
    EXPECT_TRUE(next.Problems().isEmpty()) << qPrintable(next.Problems().value(0));
    EXPECT_FALSE(next.FileKeptAsIs());
  }
}

namespace {

// A damaged file: what it says with clean lines, and the lines that damage it.
const QByteArray CleanPart[] = {
    "[UserLocation]", "Longitude=135.5000", "AreaName=大阪", "[Plugins]", "Future=42",
};
QByteArray DamagedFile() {
  return "\xEF\xBB\xBF[UserLocation]\r\nLongitude=135.5000\r\n; a comment\r\nno key on this line\r\n"
         "Bad\xFFKey=1\r\nAreaName=大阪\r\nBell=a\x07" "b\r\n[Plug\xFEins]\r\nLegacy=keep\r\n[Plugins]\r\n"
         "Future=42\r\n[Notification]\r\nServerKey=" +
         ServerKey.toUtf8() + "\xFF\r\n";
}
// The same file as the program holds it: its clean lines and the server key as read.
QByteArray CleanFile() {
  QByteArray bytes = "\xEF\xBB\xBF";
  for (const QByteArray& line : CleanPart) bytes += line + "\r\n";
  return bytes + "[Notification]\r\nServerKey=" + (ServerKey + QChar(0xFFFD)).toUtf8() + "\r\n";
}

// Starts the program of `folders` with `bytes` at `file` (through `iniPath`, which
// may be a link to it), applies a new title and ends; returns what is left in `file`.
QByteArray RunWithOneApply(const TAppFolders& folders, const QString& iniPath, const QString& file,
                           const QByteArray& bytes) {
  WriteFileBytes(file, bytes);
  {
    TFakePage page;
    TOptions options(folders, &page);
    EXPECT_TRUE(ApplyNewTitle(options, page, "新しい題名"));
  }
  EXPECT_EQ(ReadFileBytes(iniPath), ReadFileBytes(file));
  return ReadFileBytes(file);
}

}  // namespace

// After the damaged file is moved aside, the new one is the very file the
// program writes from a clean file holding the same settings: no damaged line,
// no comment, nothing under a damaged header; and the next start keeps it.
TEST_F(OptionsBadFileTest, AFileRewrittenAfterABackupHoldsOnlyTheSettings) {
  const QByteArray fromClean = RunWithOneApply(FFolder.Folders(), IniPath(), IniPath(), CleanFile());
  QFile::remove(IniPath());
  {
    TFakePage page;
    WriteFileBytes(IniPath(), DamagedFile());
    TOptions options(FFolder.Folders(), &page);
    ASSERT_TRUE(options.FileKeptAsIs());
    ASSERT_TRUE(ApplyNewTitle(options, page, "新しい題名"));
    // Already at the Apply: the old file aside as it was, the new one clean.
    EXPECT_EQ(ReadFileBytes(IniPath() + ".bak"), DamagedFile());
    TIniDocument applied;
    applied.LoadFromFile(IniPath());
    EXPECT_EQ(applied.LoadState(), TIniLoadState::Loaded);
    const QByteArray file = ReadFileBytes(IniPath());
    for (const QByteArray& gone : {QByteArray("; a comment"), QByteArray("no key on this line"), QByteArray("Bad\xFF"),
                                   QByteArray("Bell"), QByteArray("Legacy"), QByteArray("Plug\xFE")})
      EXPECT_FALSE(file.contains(gone)) << gone.constData();
    for (const QByteArray& line : CleanPart) EXPECT_TRUE(file.contains(line + "\r\n")) << line.constData();
  }
  EXPECT_EQ(ReadFileBytes(IniPath()), fromClean);
  EXPECT_EQ(ReadFileBytes(IniPath() + ".bak"), DamagedFile());
  {
    const TOptions next(FFolder.Folders());
    EXPECT_TRUE(next.Problems().isEmpty()) << qPrintable(next.Problems().value(0));
    EXPECT_FALSE(next.FileKeptAsIs());
    EXPECT_FLOAT_EQ(next.Location().Longitude(), 135.5f);
  }
  EXPECT_EQ(ReadFileBytes(IniPath()), fromClean);
  EXPECT_EQ(FilesInFolder(), QStringList({"Kelvor.ini", "Kelvor.ini.bak"}));
}

// A Kelvor.ini that is a symbolic link stays a link: its target is replaced in
// place with the bytes a regular file would get, and a damaged target is backed
// up beside itself.
TEST_F(OptionsBadFileTest, ALinkedSettingsFileStaysALinkAndItsTargetIsReplaced) {
  const QByteArray clean = "\xEF\xBB\xBF[UserLocation]\r\nLongitude=135.5000\r\n[Plugins]\r\nFuture=42\r\n";
  // What a regular file ends as, after a run without a change and after a run with one.
  QByteArray plainRun;
  WriteFileBytes(IniPath(), clean);
  { const TOptions options(FFolder.Folders()); }
  plainRun = ReadFileBytes(IniPath());
  const QByteArray appliedRun = RunWithOneApply(FFolder.Folders(), IniPath(), IniPath(), clean);
  const QByteArray repairedRun = RunWithOneApply(FFolder.Folders(), IniPath(), IniPath(), CleanFile());
  QFile::remove(IniPath());
  ASSERT_TRUE(plainRun.contains("Longitude=135.5000"));
  ASSERT_NE(plainRun, appliedRun);

  const QString dotfiles = FFolder.FilePath("dotfiles");
  const QString target = dotfiles + "/kelvor.ini";
  struct Case {
    const char* name;
    QByteArray bytes;
    bool apply;
    QByteArray expected;
    bool backup;
  } cases[] = {
      {"no change", clean, false, plainRun, false},
      {"one change", clean, true, appliedRun, false},
      {"damaged target", DamagedFile(), true, repairedRun, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(dotfiles).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    QFile::remove(IniPath());
    ASSERT_TRUE(QFile::link("dotfiles/kelvor.ini", IniPath()));
    const QByteArray left = c.apply ? RunWithOneApply(FFolder.Folders(), IniPath(), target, c.bytes) : [&] {
      WriteFileBytes(target, c.bytes);
      { const TOptions options(FFolder.Folders()); }
      return ReadFileBytes(target);
    }();
    EXPECT_TRUE(QFileInfo(IniPath()).isSymLink());
    EXPECT_EQ(QFileInfo(IniPath()).symLinkTarget(), target);
    EXPECT_EQ(left, c.expected);
    EXPECT_EQ(ReadFileBytes(IniPath()), c.expected);
    const QStringList besideTarget = QDir(dotfiles).entryList(QDir::Files);
    if (c.backup) {
      EXPECT_EQ(besideTarget, QStringList({"kelvor.ini", "kelvor.ini.bak"}));
      EXPECT_EQ(ReadFileBytes(target + ".bak"), c.bytes);
    } else {
      EXPECT_EQ(besideTarget, QStringList({"kelvor.ini"}));
    }
    // Nothing new beside the link: no regular file, no backup, no temporary file.
    EXPECT_EQ(FilesInFolder(), QStringList({"Kelvor.ini"}));
  }
}

TEST_F(OptionsBadFileTest, ASecondBackupDoesNotReplaceTheFirst) {
  WriteFileBytes(IniPath(), Garbage());
  WriteFileBytes(IniPath() + ".bak", "older backup");
  TFakePage page;
  TOptions options(FFolder.Folders(), &page);
  EXPECT_TRUE(options.Problems().value(0).contains("Kelvor.ini.bak.1"));
  EXPECT_TRUE(ApplyNewTitle(options, page, "x"));
  EXPECT_EQ(ReadFileBytes(IniPath() + ".bak"), "older backup");
  EXPECT_EQ(ReadFileBytes(IniPath() + ".bak.1"), Garbage());
}

// Whatever the file holds, the push server key is in no log, no file name and no
// message, even with the debug log switched on.
TEST_F(OptionsBadFileTest, TheServerKeyNeverReachesALogAFileNameOrAMessage) {
  const QByteArray key = ServerKey.toUtf8();
  WriteFileBytes(IniPath(), "[NonUI]\nIsDebug=1\n[Notification]\nServerKey=" + key + "\xFF" +
                                "\nSendUrl=\n[EEW]\nPWaveColor=" + key + "\nPWaveFillStart=" + key +
                                "\nno key on this line\n[UserLocation]\nLongitude=" + key + "\nLatitude=" +
                                key.left(2) + "\n");
  TStderrCapture capture;
  QStringList problems;
  {
    TFakePage page;
    TOptions options(FFolder.Folders(), &page);
    EXPECT_TRUE(options.NonUI().IsDebug());
    EXPECT_EQ(options.Notification().ServerKey(), ServerKey + QChar(0xFFFD));
    options.SwitchPage(2);
    options.Default();
    options.Apply();
    options.WriteAll();
    problems = options.Problems();
  }
  const QByteArray err = capture.Take();
  ASSERT_FALSE(problems.isEmpty());
  for (const QString& p : problems) EXPECT_FALSE(p.contains(ServerKey)) << qPrintable(p);
  for (const QString& f : QDir(FFolder.Path()).entryList(QDir::Files)) EXPECT_FALSE(f.contains(ServerKey));
  const QByteArray logs = AllLogs(err);
  EXPECT_FALSE(logs.contains(ServerKey.toUtf8()));
  EXPECT_FALSE(logs.contains(ServerKey.left(12).toUtf8()));
  // The bad colour, the bad numbers and the damaged file were all logged, by key.
  EXPECT_TRUE(logs.contains("EEW/PWaveColor: not a colour"));
  EXPECT_TRUE(logs.contains("EEW/PWaveFillStart: not an integer"));
  EXPECT_TRUE(logs.contains("UserLocation/Longitude: not a decimal number"));
  EXPECT_TRUE(logs.contains("UserLocation/Latitude: not a decimal number"));
}

// Nothing the file holds is lost by a run: keys of other versions, unknown
// sections and comment-like lines come back byte for byte.
TEST_F(OptionsBadFileTest, UnknownSectionsKeysAndCommentLikeLinesSurviveARunByteForByte) {
  const QByteArray kept[] = {
      "; written by hand, do not touch",
      "# another comment",
      "// a line that is no key at all",
      "[Plugins]",
      "  Legacy Key = keep  me ",
      "Enabled=yes please",
      "[EEW]",
      "FutureSetting=42",
  };
  QByteArray file = "\xEF\xBB\xBF";
  for (const QByteArray& line : kept) file += line + "\r\n";
  file += "[UserLocation]\r\nLongitude=135.5000\r\n";
  WriteFileBytes(IniPath(), file);
  {
    TOptions options(FFolder.Folders());
    EXPECT_TRUE(options.Problems().isEmpty());
    EXPECT_FALSE(options.FileKeptAsIs());
  }
  const QByteArray saved = ReadFileBytes(IniPath());
  for (const QByteArray& line : kept) EXPECT_TRUE(saved.contains(line + "\r\n")) << line.constData();
  EXPECT_TRUE(saved.contains("Longitude=135.5000\r\n"));
  // A second run writes the very same bytes.
  { const TOptions again(FFolder.Folders()); }
  EXPECT_EQ(ReadFileBytes(IniPath()), saved);
}

// A file cut off in the middle of a line (a crash while it was written) gives
// every setting it holds whole; the cut line is no setting and is kept as it is.
TEST_F(OptionsBadFileTest, AFileCutOffMidLineGivesWhatItHoldsAndKeepsTheCutLine) {
  WriteFileBytes(IniPath(), Truncated());
  {
    TOptions options(FFolder.Folders());
    ExpectDefaultsExcept(options, {"UserLocation.Longitude", "UserLocation.AreaName"});
    EXPECT_FLOAT_EQ(options.Location().Longitude(), 135.5f);
    EXPECT_EQ(options.Location().AreaName(), QStringLiteral("大阪"));
  }
  const QByteArray saved = ReadFileBytes(IniPath());
  EXPECT_TRUE(saved.contains("AreaName=大阪\r\n")) << saved.constData();
  EXPECT_TRUE(saved.contains("[EEW]\r\nPWaveCol")) << saved.constData();
}

// A settings file its owner made read-only stays as it is; the user is told once
// at the start, and an Apply reports the failure instead of replacing the file.
TEST_F(OptionsBadFileTest, AReadOnlyFileIsReadButNeverReplaced) {
  const QByteArray original = "[UserLocation]\r\nLongitude=135.5\r\n";
  WriteFileBytes(IniPath(), original);
  QFile::setPermissions(IniPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  {
    TAsOrdinaryUser user;
    TFakePage page;
    TOptions options(FFolder.Folders(), &page);
    EXPECT_FLOAT_EQ(options.Location().Longitude(), 135.5f);
    ASSERT_EQ(options.Problems().size(), 1);
    EXPECT_TRUE(options.Problems()[0].contains("読み取り専用")) << qPrintable(options.Problems()[0]);
    EXPECT_FALSE(ApplyNewTitle(options, page, "x"));
    EXPECT_FALSE(options.WriteAll());
    EXPECT_EQ(options.Problems().size(), 1);  // said once
  }
  EXPECT_EQ(ReadFileBytes(IniPath()), original);
  EXPECT_EQ(FilesInFolder(), QStringList({"Kelvor.ini"}));
  EXPECT_TRUE(ErrorLogLines().join('\n').contains("Kelvor.ini not saved: the file is read-only"));
}

// In a folder the program cannot write, or on a full disk, it says so in the
// window and on the standard error stream, and the file on disk stays intact.
TEST_F(OptionsBadFileTest, AFolderThatCannotBeWrittenOrAFullDiskIsToldAndLosesNothing) {
  const QByteArray original = "[UserLocation]\r\nLongitude=135.5\r\n";
  struct Case {
    const char* name;
    bool readOnlyFolder;
    const char* shownAtStart;  // nothing: no problem seen at the start
  } cases[] = {
      {"read-only folder", true, "フォルダー"},
      {"full disk", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& f : QDir(FFolder.Path()).entryList(QDir::Files)) QFile::remove(FFolder.FilePath(f));
    WriteFileBytes(IniPath(), original);
    QFile::setPermissions(IniPath(), QFileDevice::Permissions(0x6666));
    if (c.readOnlyFolder) QFile::setPermissions(FFolder.Path(), QFileDevice::Permissions(0x5555));
    TStderrCapture capture;
    QStringList problems;
    bool applied = true;
    {
      TAsOrdinaryUser user;
      TFileSizeLimit limit(c.readOnlyFolder ? 1 << 30 : 16);
      TFakePage page;
      TOptions options(FFolder.Folders(), &page);
      if (c.shownAtStart) {
        EXPECT_TRUE(options.Problems().value(0).contains(c.shownAtStart)) << qPrintable(options.Problems().value(0));
      } else {
        EXPECT_TRUE(options.Problems().isEmpty());
      }
      applied = ApplyNewTitle(options, page, "x");
      options.WriteAll();
      problems = options.Problems();
    }
    const QByteArray err = capture.Take();
    QFile::setPermissions(FFolder.Path(), QFileDevice::Permissions(0x7777));
    EXPECT_FALSE(applied);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith("設定を保存できません")) << qPrintable(problems[0]);
    EXPECT_EQ(ReadFileBytes(IniPath()), original);
    EXPECT_EQ(FilesInFolder(), QStringList({"Kelvor.ini"}));
    // The log could not be written either: its lines went to the standard error stream.
    EXPECT_TRUE(err.contains("KelvorError.log ")) << err.constData();
    EXPECT_TRUE(err.contains("TOptions.Apply:Kelvor.ini not saved: ")) << err.constData();
  }
}
