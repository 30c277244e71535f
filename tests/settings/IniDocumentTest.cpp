/*
 * Checks how settings text is parsed, changed and written back, and how files are loaded and
 * saved. Most tests load bytes, read or write values, save to bytes and often load the result
 * again, so parser and writer are checked against each other. Lines no value was changed in keep
 * their bytes, and damage is reported through LoadState and Damage. The file tests use a temporary
 * folder and cover missing, oversized and unreadable files, permissions and a save that fails
 * midway.
 */
#include "TIniDocument.h"

#include "SettingsTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <csignal>

namespace {

// The text ends at its first NUL byte, as QByteArray measures a C string. Input containing a NUL
// must go to LoadFromBytes with an explicit length.
TIniDocument FromText(const char* utf8) {
  TIniDocument ini;
  ini.LoadFromBytes(QByteArray(utf8));
  return ini;
}

// The UTF-8 byte order mark, three bytes long; mid(3) in the tests below cuts it off.
const QByteArray Bom("\xEF\xBB\xBF");

}  // namespace

TEST(IniDocument, SectionsAndKeysIgnoreLetterCaseAndKeepFirstSeenOrder) {
  TIniDocument ini = FromText("[EEW]\r\nPWaveColor=$FF0000FF\r\nAddToLog=1\r\n[NonUI]\r\nIsDebug=0\r\n");
  EXPECT_EQ(ini.ReadString("eew", "pwavecolor", "x"), "$FF0000FF");
  EXPECT_EQ(ini.ReadString("NONUI", "ISDEBUG", "x"), "0");

  ini.WriteString("eEw", "ADDTOLOG", "0");    // existing key: keeps its spelling and place
  ini.WriteString("Yahoo", "MapUrl", "u");    // new section: appended
  ini.WriteString("EEW", "Screenshot", "1");  // new key: appended to its section
  // Neither lookups nor writes in another letter case may add a second section: "eEw" and "EEW"
  // both land in the first one.
  EXPECT_EQ(ini.Sections(), QStringList({"EEW", "NonUI", "Yahoo"}));
  EXPECT_EQ(ini.Keys("EEW"), QStringList({"PWaveColor", "AddToLog", "Screenshot"}));
  EXPECT_EQ(ini.ReadString("EEW", "AddToLog", "x"), "0");
}

// Blanks around the key are dropped but those in the value are kept, so "  Title  = spaced " gives
// the key "Title" and the value " spaced ". A line that starts with the equals sign has an empty
// key and still counts.
TEST(IniDocument, ValueIsEverythingAfterTheFirstEquals) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"Title=a=b=c", "Title", "a=b=c"},
      {"Title=", "Title", ""},
      {"  Title  = spaced ", "Title", " spaced "},
      {"Url=https://x/?a=1&b=2", "Url", "https://x/?a=1&b=2"},
      {"=nameless", "", "nameless"},
  };
  for (const Case& c : cases) {
    const QByteArray text = QByteArray("[S]\n") + c.line + "\n";
    TIniDocument ini;
    ini.LoadFromBytes(text);
    // Tells a stored empty value from a missing key. For "Title=" the read must give the empty
    // text, not the fallback.
    EXPECT_TRUE(ini.ValueExists("S", c.key)) << c.line;
    EXPECT_EQ(ini.ReadString("S", c.key, "fallback"), QString::fromUtf8(c.value)) << c.line;
  }
}

TEST(IniDocument, AcceptsByteOrderMarkAndEveryLineEnd) {
  TIniDocument ini;
  // Mixes all three line ends. A carriage return ends a line by itself but forms a single end with
  // a line feed after it.
  ini.LoadFromBytes(Bom + "[A]\r\nOne=1\nTwo=2\rThree=3\r\n\r\n[B]\nFour=4");
  EXPECT_EQ(ini.Sections(), QStringList({"A", "B"}));
  EXPECT_EQ(ini.Keys("A"), QStringList({"One", "Two", "Three"}));
  EXPECT_EQ(ini.ReadInteger("A", "Three", 0), 3);
  EXPECT_EQ(ini.ReadInteger("B", "Four", 0), 4);  // last line without an end
  // Blank lines are not counted as unparsed, though this text contains one.
  EXPECT_EQ(ini.Damage().UnparsedLines, 0);
  EXPECT_EQ(ini.LoadState(), TIniLoadState::Loaded);
}

// Text that is not wholly a number in range gives the caller's fallback; nothing is cut short or
// clamped, so "12abc" is not 12.
TEST(IniDocument, NumbersReadLikeTheSettingsFileWritesThem) {
  struct Case {
    const char* text;
    // Hexadecimal may use all 32 bits and then wraps: $FF303030 reads as -13619152, which lets
    // colours pass through a signed integer. Decimal must fit the signed range, so 2147483648
    // falls back, as does $123456789 with more than 32 bits.
    int32_t expected;
  } ints[] = {
      {"12", 12},
      {" 12 ", 12},
      {"-7", -7},
      {"$ff", 255},
      {"0x1F", 31},
      {"$FF303030", int32_t(0xFF303030u)},
      {"-2147483648", INT32_MIN},
      {"abc", -99},
      {"", -99},
      {"12abc", -99},
      {"2147483648", -99},
      {"$123456789", -99},
      {"1.5", -99},
  };
  for (const Case& c : ints) {
    const TIniDocument ini = FromText((QByteArray("[S]\nK=") + c.text + "\n").constData());
    EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.expected) << c.text;
  }
  struct FloatCase {
    const char* text;
    // The decimal sign is a point whatever the locale, so "1,5" is refused. So are nan, inf and
    // 1e39, which is beyond the largest float of about 3.4e38.
    float expected;
  } floats[] = {{"0.30", 0.3f}, {"35.6896", 35.6896f}, {" 150 ", 150.0f}, {"1,5", -1.0f},
                {"nan", -1.0f}, {"inf", -1.0f},        {"", -1.0f},       {"1e39", -1.0f}};
  for (const FloatCase& c : floats) {
    const TIniDocument ini = FromText((QByteArray("[S]\nK=") + c.text + "\n").constData());
    EXPECT_FLOAT_EQ(ini.ReadFloat("S", "K", -1.0f), c.expected) << c.text;
  }
  struct BoolCase {
    const char* text;
    bool fallback;
    // Any number other than 0 is true. "yes" is not a number, and its two cases with opposite
    // fallbacks show that the fallback decides.
    bool expected;
  } bools[] = {{"-1", false, true}, {"7", false, true},    {"0", true, false},
               {"yes", true, true}, {"yes", false, false}, {"", true, true}};
  for (const BoolCase& c : bools) {
    const TIniDocument ini = FromText((QByteArray("[S]\nK=") + c.text + "\n").constData());
    EXPECT_EQ(ini.ReadBool("S", "K", c.fallback), c.expected) << c.text;
  }
}

TEST(IniDocument, LinesNoSettingWritesSurviveASaveWithTheirText) {
  TIniDocument ini = FromText(
      "; written by hand\n"
      "[Old]\n"
      "  Legacy Key = keep  me \n"
      "[EEW]\n"
      "Future=1\n"
      "AddToLog=0\n");
  ini.WriteString("EEW", "AddToLog", "1");
  // Compares whole lines without the mark, so lost indentation or inner blanks in the handwritten
  // line would be noticed.
  const QStringList lines = QString::fromUtf8(ini.SaveToBytes().mid(3)).split("\r\n");
  EXPECT_TRUE(lines.contains("; written by hand"));
  EXPECT_TRUE(lines.contains("  Legacy Key = keep  me "));
  EXPECT_TRUE(lines.contains("Future=1"));
  EXPECT_TRUE(lines.contains("AddToLog=1"));
  // Order matters as well as text: the comment stands before the first section and must stay
  // there.
  EXPECT_LT(lines.indexOf("; written by hand"), lines.indexOf("[Old]"));
  EXPECT_LT(lines.indexOf("[Old]"), lines.indexOf("[EEW]"));
}

TEST(IniDocument, SavesUtf8WithByteOrderMarkAndReadsItsOwnOutputBack) {
  TIniDocument ini;
  ini.WriteString("UserLocation", "AreaName", "東京都２３区");
  ini.WriteString("UserLocation", "Longitude", "139.6922");
  const QByteArray bytes = ini.SaveToBytes();
  ASSERT_TRUE(bytes.startsWith(Bom));
  // A blank line closes each section, the last one included, hence the two line ends at the end.
  EXPECT_EQ(bytes.mid(3),
            QString("[UserLocation]\r\nAreaName=東京都２３区\r\nLongitude=139.6922\r\n\r\n").toUtf8());
  TIniDocument again;
  again.LoadFromBytes(bytes);
  // Saving what was just loaded must give the same bytes, or the file would change a little with
  // every save.
  EXPECT_EQ(again.SaveToBytes(), bytes);
}

TEST(IniDocument, AValueCannotBreakTheFileIntoNewKeys) {
  TIniDocument ini;
  // Written as it stands, this value would end its line and start a section of its own. The line
  // ends must be gone from the saved value.
  ini.WriteString("UserLocation", "City", "新宿区\r\n[Notification]\nSendUrl=https://evil.example/");
  TIniDocument again;
  again.LoadFromBytes(ini.SaveToBytes());
  EXPECT_FALSE(again.SectionExists("Notification"));
  EXPECT_EQ(again.Keys("UserLocation"), QStringList({"City"}));
  // Checks just the start of the value, so the test does not fix what replaces the line ends.
  EXPECT_TRUE(again.ReadString("UserLocation", "City", "").startsWith("新宿区"));
}

// No value written by the program makes the file read as damaged: a control
// character becomes a blank, a tab stays.
TEST(IniDocument, AWrittenValueNeverDamagesTheFile) {
  TIniDocument ini;
  ini.WriteString("Notification", "Title", QString("a") + QChar(0x01) + "b\tc" + QChar(0x1F) + "\x7f");
  TIniDocument again;
  again.LoadFromBytes(ini.SaveToBytes());
  EXPECT_EQ(again.LoadState(), TIniLoadState::Loaded);
  // 0x01 and 0x1F each become one blank, while the tab and 0x7F stay. The length is unchanged.
  EXPECT_EQ(again.ReadString("Notification", "Title", ""), "a b\tc \x7f");
}

// Dropping the damaged lines keeps the keys read from clean lines with their
// bytes and the keys written since, as text; everything else goes.
TEST(IniDocument, DroppingDamagedLinesKeepsOnlyTheSettings) {
  TIniDocument ini;
  ini.LoadFromBytes("Top=1\n; note\n[A]\nK=v\n  Spaced = kept \nBad=\xFF\nKnown=x\xFE\nlonely line\nCtl=\x02\n"
                    "[B\xFF]\nUnder=bad header\n[C]\nOnly=\x03\n[D]\n");
  ASSERT_EQ(ini.LoadState(), TIniLoadState::Damaged);
  // Writing back the text just read marks the key as written, which is why it outlives the drop.
  // "Bad" has the same kind of damage but is not written, so it goes.
  ini.WriteString("A", "Known", ini.ReadString("A", "Known", ""));  // the program knows this key
  ini.DropDamagedLines();
  // The invalid byte in Known is now saved as U+FFFD, EF BF BD in UTF-8. Section B goes with its
  // damaged header and the key under it, C because its one key was damaged, and D because it has
  // no keys.
  const QByteArray expected = Bom + "Top=1\r\n\r\n[A]\r\nK=v\r\n  Spaced = kept \r\nKnown=x\xEF\xBF\xBD\r\n\r\n";
  EXPECT_EQ(ini.SaveToBytes(), expected);
  TIniDocument again;
  again.LoadFromBytes(expected);
  EXPECT_EQ(again.LoadState(), TIniLoadState::Loaded);
  // Keys are still found, and new ones land where they belong.
  ini.WriteString("a", "k", "w");
  // Section C was dropped, so this creates it anew at the end. A stale entry for it would lose the
  // key or put it in the wrong place.
  ini.WriteString("C", "New", "1");
  EXPECT_EQ(ini.SaveToBytes(), Bom + "Top=1\r\n\r\n[A]\r\nK=w\r\n  Spaced = kept \r\nKnown=x\xEF\xBF\xBD\r\n\r\n"
                                     "[C]\r\nNew=1\r\n\r\n");
}

TEST(IniDocument, MissingFileIsAnEmptyDocument) {
  TTempAppFolder folder;
  TIniDocument ini;
  // A missing file counts as a successful load. That sets it apart from a file that exists but
  // cannot be read, for which the load returns false.
  EXPECT_TRUE(ini.LoadFromFile(folder.FilePath("none.ini")));
  EXPECT_TRUE(ini.Sections().isEmpty());
}

TEST(IniDocument, SavedFileIsReadableByItsOwnerOnly) {
  TTempAppFolder folder;
  const QString path = folder.FilePath("Kelvor.ini");
  WriteFileBytes(path, "[A]\nK=1\n");
  // Opens the file to group and others first, so the save has to tighten the rights and cannot
  // pass by leaving them as they were.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  TIniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(path));
  ini.WriteString("Notification", "ServerKey", "secret");
  ASSERT_TRUE(ini.SaveToFile(path));
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner);
  // The settings file must be the only one left; a leftover temporary file could hold the same
  // key.
  EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"Kelvor.ini"}));
}

TEST(IniDocument, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  TTempAppFolder folder;
  const QString path = folder.FilePath("Kelvor.ini");
  const QByteArray old = "[A]\r\nK=old\r\n";
  WriteFileBytes(path, old);
  TIniDocument ini;
  ASSERT_TRUE(ini.LoadFromFile(path));
  // Makes the document far larger than the limit: each line has at least 47 bytes with its end, so
  // 500 of them exceed 23,000 bytes against 4096.
  for (int i = 0; i < 500; ++i) ini.WriteString("A", QString("Key%1").arg(i), QString(40, u'x'));

  // A full disk, played by a file-size limit smaller than the new document.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowers just the soft limit. The hard limit stays, so the old value can be restored without
  // special rights.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  QString error;
  const bool ok = ini.SaveToFile(path, &error);
  // The limit holds for the whole process, so it is lifted before any check can fail and write
  // output. That is also why the result is kept in a variable first.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.isEmpty());
  // The old content must be intact byte for byte, so a save may not write into the existing file
  // before the new document is complete.
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"Kelvor.ini"}));
}

TEST(IniDocument, LoadStateTellsCleanFilesFromDamagedOnes) {
  struct Case {
    const char* name;
    QByteArray bytes;
    TIniLoadState state;
    // The values stand for InvalidText, ControlBytes, UnparsedLines and NoKeys, in that order.
    // Unparsed lines alone do not make a file damaged: two of them among keys load normally, but
    // two with no key at all count as damage. An empty file is clean.
    TIniDocument::TDamage damage;
  } cases[] = {
      {"clean", "[A]\r\nK=1\r\n; comment\r\n", TIniLoadState::Loaded, {}},
      {"empty", "", TIniLoadState::Loaded, {}},
      {"lines without a key among keys", "[A]\nK=1\nstray words\n[B]\nmore words\n", TIniLoadState::Loaded,
       {false, false, 2, false}},
      {"invalid UTF-8", "[A]\nK=\xFF\xFE\n", TIniLoadState::Damaged, {true, false, 0, false}},
      {"NUL byte", QByteArray("[A]\nK=1\0\n", 9), TIniLoadState::Damaged, {false, true, 0, false}},
      {"no key at all", "just some text\nand more\n", TIniLoadState::Damaged, {false, false, 2, true}},
  };
  for (const Case& c : cases) {
    TIniDocument ini;
    ini.LoadFromBytes(c.bytes);
    EXPECT_EQ(ini.LoadState(), c.state) << c.name;
    EXPECT_EQ(ini.Damage().InvalidText, c.damage.InvalidText) << c.name;
    EXPECT_EQ(ini.Damage().ControlBytes, c.damage.ControlBytes) << c.name;
    EXPECT_EQ(ini.Damage().UnparsedLines, c.damage.UnparsedLines) << c.name;
    EXPECT_EQ(ini.Damage().NoKeys, c.damage.NoKeys) << c.name;
  }
}

TEST(IniDocument, LinesAreSavedWithTheBytesTheyWereReadWithUnlessTheirValueChanged) {
  const QByteArray badKey = "ServerKey=abc\xFF\xC3(def";
  TIniDocument ini;
  ini.LoadFromBytes("[Notification]\n" + badKey + "\nno equals sign here \x01\n[ Odd  Header ]\nK=old\n");
  // Each invalid byte turns into one U+FFFD. 0xC3 would start a two-byte character, but "(" cannot
  // continue it, so the bracket survives as itself.
  EXPECT_EQ(ini.ReadString("Notification", "ServerKey", ""), QString("abc") + QChar(0xFFFD) + QChar(0xFFFD) + "(def");
  // Writing back what was read keeps the bytes; a new value replaces them.
  ini.WriteString("Notification", "ServerKey", ini.ReadString("Notification", "ServerKey", ""));
  // Blanks just inside the brackets do not belong to the section name, but the two in the middle
  // do.
  ini.WriteString("Odd  Header", "K", "new");
  const QByteArray saved = ini.SaveToBytes();
  // The decoded text no longer holds the original bytes, so the document must keep the raw line
  // and recognise that the value written equals the one it read.
  EXPECT_TRUE(saved.contains("\r\n" + badKey + "\r\n"));
  EXPECT_TRUE(saved.contains("\r\nno equals sign here \x01\r\n"));
  EXPECT_TRUE(saved.contains("[ Odd  Header ]\r\nK=new\r\n"));
}

TEST(IniDocument, AFileTooLargeOrUnreadableIsNotRead) {
  TTempAppFolder folder;
  const QString big = folder.FilePath("big.ini");
  // The settings in front are 8 bytes long, so the file is exactly that much over the limit.
  WriteFileBytes(big, "[A]\nK=1\n" + QByteArray(TIniDocument::MaxFileSize, 'x'));
  TIniDocument ini;
  EXPECT_FALSE(ini.LoadFromFile(big));
  EXPECT_EQ(ini.LoadState(), TIniLoadState::TooLarge);
  // The size is still reported for a refused file, while no section may have been taken from it.
  EXPECT_GT(ini.LoadedFileSize(), TIniDocument::MaxFileSize);
  EXPECT_TRUE(ini.Sections().isEmpty());

  // A folder where the file should be cannot be read as one, even by root.
  const QString folderInstead = folder.FilePath("folder.ini");
  QDir().mkdir(folderInstead);
  EXPECT_FALSE(ini.LoadFromFile(folderInstead));
  // The same document is loaded again, so its state has to follow the latest attempt and not stay
  // at TooLarge.
  EXPECT_EQ(ini.LoadState(), TIniLoadState::Unreadable);
  EXPECT_FALSE(ini.LoadError().isEmpty());
}

TEST(IniDocument, OnlyTheFilesOwnByteOrderMarkIsSkipped) {
  // A second mark belongs to its line: dropping it would turn the key into a section once saved.
  TIniDocument ini;
  // With the second mark in front, the line does not begin with a bracket. It is therefore a key
  // named U+FEFF followed by "[S", with the value "x]".
  ini.LoadFromBytes(Bom + Bom + "[S=x]\r\n");
  // value(0) gives an empty string for an empty list too, so this holds whether or not the
  // nameless section is listed.
  EXPECT_TRUE(ini.Sections().value(0).isEmpty());
  TIniDocument again;
  // The saved text carries the file's own mark plus the one in the line, so the key must read the
  // same after a second load.
  again.LoadFromBytes(ini.SaveToBytes());
  EXPECT_FALSE(again.SectionExists("S"));
  EXPECT_EQ(again.ReadString("", QString(QChar(0xFEFF)) + "[S", "none"), "x]");
}
