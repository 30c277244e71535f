#include "TOptions.h"

#include "OptionsErrorFile.h"
#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

#include <functional>
#include <random>

namespace {

class OptionsBadFileTest : public ::testing::Test {
 protected:
  QString IniPath() const { return FFolder.FilePath("Kelvor.ini"); }

  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
};

QByteArray Garbage() {
  std::mt19937 rng(42);
  QByteArray bytes(64 * 1024, '\0');
  for (char& c : bytes) c = char(rng() & 0xFF);
  return bytes;
}

QByteArray Truncated() {
  return "\xEF\xBB\xBF[UserLocation]\r\nLongitude=135.5\r\nAreaName=大阪\r\n[EEW]\r\nPWaveCol";
}

QByteArray TenMegabytes() {
  QByteArray bytes = "[UserLocation]\r\nLongitude=135.5\r\n[Junk]\r\n";
  const QByteArray junk = "this line has no key and goes on and on and on and on and on and on\r\n";
  while (bytes.size() < 10 * 1024 * 1024) bytes += junk;
  return bytes;
}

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

}  // namespace

TEST_F(OptionsBadFileTest, DamagedFilesGiveDefaultsAreLoggedAndStayUntilASuccessfulSave) {
  struct Case {
    const char* name;
    std::function<QByteArray()> bytes;
    QStringList given;  // the settings the file still gives
  } cases[] = {
      {"binary garbage", Garbage, {}},
      {"truncated mid-line", Truncated, {"UserLocation.Longitude", "UserLocation.AreaName"}},
      {"10 MB", TenMegabytes, {"UserLocation.Longitude"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(IniPath());
    QFile::remove(FFolder.FilePath("KelvorError.log"));
    const QByteArray original = c.bytes();
    WriteFileBytes(IniPath(), original);
    {
      TOptions options;
      ExpectDefaultsExcept(options, c.given);
      if (!c.given.isEmpty()) {
        EXPECT_FLOAT_EQ(options.Location().Longitude(), 135.5f);
      }
      EXPECT_EQ(ReadFileBytes(IniPath()), original);  // untouched while running
      const QStringList errors = ErrorLogLines();
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(errors[0].mid(20).startsWith("TIniDocument.LoadFromFile:Kelvor.ini:"))
          << qPrintable(errors[0]);
    }
    // The shutdown save replaces it with a clean file that reads without complaint.
    TIniDocument saved;
    ASSERT_TRUE(saved.LoadFromFile(IniPath()));
    EXPECT_EQ(saved.SkippedLines(), 0);
    EXPECT_FALSE(saved.InvalidText());
    EXPECT_EQ(ErrorLogLines().size(), 1);
    const TOptions again;
    ExpectDefaultsExcept(again, c.given);
  }
}

TEST_F(OptionsBadFileTest, TheServerKeyNeverReachesALog) {
  const QString key = QStringLiteral("AAAA-server-key-7f3e9c");
  WriteFileBytes(IniPath(), ("[Notification]\nServerKey=" + key + "\nSendUrl=\n[EEW]\nPWaveColor=" + key +
                             "\nno key on this line\n" + "[UserLocation]\nLongitude=" + key + "\n")
                                .toUtf8());
  {
    TFakePage page;
    TOptions options(&page);
    EXPECT_EQ(options.Notification().ServerKey(), key);
    options.SwitchPage(2);
    options.Default();
    options.Apply();
    options.WriteAll();
  }
  int logs = 0;
  for (QDirIterator it(FFolder.Path(), {"*.log"}, QDir::Files); it.hasNext();) {
    const QString path = it.next();
    ++logs;
    EXPECT_FALSE(ReadFileBytes(path).contains(key.toUtf8())) << qPrintable(path);
  }
  EXPECT_GE(logs, 2);  // the bad colour and the unreadable line were logged
}
