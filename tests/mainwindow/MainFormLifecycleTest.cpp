#include "TKelvorCore.h"
#include "TMainForm.h"

#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TFeedScenario.h"
#include "THomePage.h"
#include "THttpTestServer.h"
#include "TKyoshinInfoPanel.h"
#include "TSiteListLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>

namespace {

// The names of the process's threads, but for the workers of Qt's own thread
// pool: Qt starts those on demand (up to one a core, to convert a large image
// in parts, say) and ends each after half a minute idle, so how many run at a
// moment says nothing about the program's own threads.
QStringList ThreadNames() {
  const QString tasks = QStringLiteral("/proc/self/task");
  QStringList names;
  for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    std::ifstream comm((tasks + u'/' + task + QStringLiteral("/comm")).toStdString());
    std::string name;
    if (!std::getline(comm, name)) continue;  // ended meanwhile
    if (name != "Thread (pooled)") names << QString::fromStdString(name);
  }
  names.sort();
  return names;
}

int ThreadCount() { return int(ThreadNames().size()); }

// A generated earthquake served the way the real-time feed serves it.
std::unique_ptr<TFeedScenario> MakeScenario() {
  const QTemporaryDir noLists;  // the built-in site list
  const PSiteCatalogue builtIn = TSiteListLoader::LoadCatalogue(noLists.path(), {139.6922f, 35.6896f}, {});
  std::vector<TPointF> sites;
  for (const TSiteRec& s : builtIn->Sites) sites.push_back(s.LatLon);
  TScenarioQuake quake;
  quake.OriginTime = IncSecond(SystemNow(), -8);
  quake.Magnitude = 6.5f;
  return std::make_unique<TFeedScenario>(quake, sites, builtIn->ConfigID);
}

}  // namespace

TEST(MainFormLifecycleTest, TenStartsAndClosesWithTheFeedRunningLeaveNoThreadBehind) {
  TTempAppFolder folder;
  const std::unique_ptr<TFeedScenario> scenario = MakeScenario();
  THttpTestServer server([&](const THttpTestServer::TRequest& request) {
    THttpTestServer::TResponse response;
    const auto m = QRegularExpression(QStringLiteral("^/RealTimeData/\\d{8}/(\\d{14})\\.json$"))
                       .match(QString::fromLatin1(request.Path));
    if (m.hasMatch())
      response.Body = scenario->Document(ParseCompactDateTime(m.captured(1)));
    else
      response.Status = 404;
    return response;
  });
  QFile ini(folder.FilePath("Kelvor.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\nYahooURL=" + server.BaseUrl() +
             "/RealTimeData/(date)/(datetime).json\r\n[P2PQuake]\r\nEnabled=0\r\n")
                .toUtf8());
  ini.close();

  // Qt starts a few helper threads of its own the first time a window is
  // shown; they stay. Every thread of the program must be gone after a close.
  int settled = -1;
  QStringList settledNames;
  for (int round = 0; round < 10; ++round) {
    int running = 0;
    {
      TKelvorCore core(folder.Folders());
      TMainForm form(core);
      form.show();
      // The monitor shows the time of a document it fetched from the feed.
      const QString start = form.HomePage()->InfoPanel()->TimeText();
      ASSERT_TRUE(WaitUntil([&] { return form.HomePage()->InfoPanel()->TimeText() != start; },
                            std::chrono::seconds(15)))
          << "round " << round;
      running = ThreadCount();
      form.close();
    }
    if (settled < 0) {
      QTest::qWait(200);
      settledNames = ThreadNames();
      settled = int(settledNames.size());
    }
    // Log writer, clock, delayed execution, scheduler and four fetch threads.
    EXPECT_GE(running, settled + 8) << "round " << round;
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= settled; }, std::chrono::seconds(5)))
        << "round " << round << ": " << ThreadNames().join(u',').toStdString() << "\n  after the first round: "
        << settledNames.join(u',').toStdString();
  }
  const QStringList info = ReadLines(folder.FilePath("KelvorInfo.log"));
  EXPECT_EQ(info.filter(QStringLiteral("-Kelvor start")).size(), 10);
  EXPECT_EQ(info.filter(QStringLiteral("-Kelvor end")).size(), 10);
  EXPECT_GE(server.RequestCount(), 10);
}
