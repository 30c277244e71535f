// kelvor-jma make-list: a list document for a folder of detail documents, holding
// what JMA's earthquake list holds and nothing else.

#include "JmaTestSupport.h"
#include "TJmaTelegram.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace {

// The control and head of a telegram, as JMA writes them, and an empty body.
QByteArray Telegram(const char* controlTitle, const char* headTitle, const char* infoKind) {
  // The first literal is wrapped in a QByteArray so that + joins texts; two plain literals cannot
  // be added. The report time 06:40 and the event ID agree with the names
  // 20231009064000_20231009052500 used below, and 21:40:17Z is 06:40:17 of the next day in Japan.
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Report xmlns=\"http://xml.kishou.go.jp/jmaxml1/\">\n"
                    "<Control><Title>") +
         controlTitle +
         "</Title><DateTime>2023-10-08T21:40:17Z</DateTime><Status>通常</Status></Control>\n"
         "<Head xmlns=\"http://xml.kishou.go.jp/jmaxml1/informationBasis1/\"><Title>" +
         headTitle +
         "</Title><ReportDateTime>2023-10-09T06:40:00+09:00</ReportDateTime>"
         "<EventID>20231009052500</EventID><InfoType>発表</InfoType><Serial>1</Serial><InfoKind>" +
         infoKind + "</InfoKind></Head>\n<Body/></Report>\n";
}

// A failed conversion is reported with its error text but does not end the test, since ASSERT
// cannot be used in a function that returns a value.
nlohmann::ordered_json Bosai(const QByteArray& xml) {
  QString error;
  const nlohmann::ordered_json bosai = JmaTelegram::ToBosai(xml, &error);
  EXPECT_TRUE(bosai.is_object()) << error.toStdString();
  return bosai;
}

const QByteArray Tsunami = Telegram("津波警報・注意報・予報a", "津波注意報", "津波警報・注意報・予報");
const QByteArray Warning = Telegram("緊急地震速報（警報）", "緊急地震速報（警報）", "緊急地震速報");

}  // namespace

// Content and name are each enough to keep a document out. The real report is refused under a
// VTSE41, VXSE43 or VXSE45 name, and a tsunami document is refused under a name that says nothing,
// such as d.json. A document is listed only if neither speaks against it.
TEST(JmaMakeList, TsunamiAndEarlyWarningDocumentsAreNoListedReports) {
  const nlohmann::ordered_json report =
      nlohmann::ordered_json::parse(JmaTestFile(QStringLiteral("bosai/20210218165300_20210218165103_VXSE53_1.json")).toStdString());
  struct TCase {
    const char* Name;
    nlohmann::ordered_json Bosai;
    bool Listed;
  };
  const TCase cases[] = {
      {"20210218165300_20210218165103_VXSE53_1.json", report, true},
      {"20231009064000_20231009052500_VXSE51_1.json", report, true},
      // Known by their content under any name ...
      {"d.json", Bosai(Tsunami), false},
      {"d.json", Bosai(Warning), false},
      // ... and by the telegram type of their name.
      {"20231009064000_20231009052500_VTSE41_1.json", report, false},
      {"20231009064000_20231009052500_VXSE43_1.json", report, false},
      {"20231009064000_20231009052500_VXSE45_1.json", report, false},
      {"20231009064000_20231009052500_VTSE41_1.json", Bosai(Tsunami), false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(JmaTelegram::IsListedReport(c.Bosai, QString::fromLatin1(c.Name)), c.Listed) << c.Name;
}

#ifdef KELVOR_JMA_EXE
// Runs the built program on two real reports and two documents that must stay out, so it exists
// only where the build passes the program's path.
TEST(JmaMakeList, TheToolLeavesTsunamiAndEarlyWarningDocumentsOut) {
  QTemporaryDir dir;
  QStringList details;
  // The ASSERT leaves only this lambda, not the test. The file is closed when f goes out of scope,
  // so its bytes are on disk before the tool starts.
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    details << f.fileName();
  };
  write(QStringLiteral("20210218165300_20210218165103_VXSE53_1.json"),
        JmaTestFile(QStringLiteral("bosai/20210218165300_20210218165103_VXSE53_1.json")));
  write(QStringLiteral("20210217230800_20210217230627_VXSE52_0.json"),
        JmaTestFile(QStringLiteral("bosai/20210217230800_20210217230627_VXSE52_0.json")));
  write(QStringLiteral("20231009064000_20231009052500_VTSE41_1.json"), QByteArray::fromStdString(Bosai(Tsunami).dump()));
  write(QStringLiteral("20231009064000_20231009052500_VXSE43_1.json"), QByteArray::fromStdString(Bosai(Warning).dump()));
  const QString out = dir.filePath(QStringLiteral("list.json"));
  QProcess p;
  // The output path comes first and the detail files after it, in the order they were written.
  p.start(QStringLiteral(KELVOR_JMA_EXE), QStringList{QStringLiteral("make-list"), out} + details);
  // Waits up to a minute; the result is also false if the program could not be started, so the
  // exit code is read only after a real run.
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile list(out);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const nlohmann::json items = nlohmann::json::parse(list.readAll().toStdString());
  ASSERT_TRUE(items.is_array());
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item["json"].get<std::string>());
  // Comparing the whole vector checks the order too: the report of the 18th stands before that of
  // the 17th.
  EXPECT_EQ(names, (std::vector<std::string>{"20210218165300_20210218165103_VXSE53_1.json",
                                             "20210217230800_20210217230627_VXSE52_0.json"}));
}
#endif
