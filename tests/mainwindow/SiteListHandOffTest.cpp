#include "TMainForm.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "TFeedScenario.h"
#include "THomePage.h"
#include "THttpTestServer.h"
#include "TKyoshinInfoPanel.h"
#include "TMakeSpotListForm.h"
#include "TNoticeBar.h"
#include "TFeedSiteList.h"
#include "TestSupport.h"
#include "TTestWindow.h"

#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace {

const char* const NewerId = "20260123000000";

// The operator's newer list: the built-in sites as the feed publishes them, one added.
QByteArray NewerSiteList() {
  std::vector<TPointF> sites;
  const QStringList lines = LoadLinesFromResource(QStringLiteral("SiteList"));
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(u',');
    if (f.size() == 9) sites.push_back(TPointF{f[1].toFloat(), f[2].toFloat()});
  }
  sites.push_back(sites[0]);
  return TFeedScenario::SiteListDocument(sites, 20260123000000);
}

// A feed second laid out for the newer list.
QByteArray NewerDocument() {
  const nlohmann::json doc = {
      {"realTimeData",
       {{"dataTime", "2024-01-01T16:10:33+09:00"}, {"siteConfigId", NewerId}, {"intensity", std::string(1551, 'd')}}},
      {"psWave", nullptr},
      {"hypoInfo", nullptr},
      {"estShindo", nullptr},
      {"version", "2.0"}};
  return QByteArray::fromStdString(doc.dump());
}

// The window, started on settings that take the feed and the operator's list
// from `server` (and time from nobody); null when it did not come up.
TTestWindow StartWindow(const TTempAppFolder& folder, const THttpTestServer& server) {
  QFile ini(folder.FilePath("Kelvor.ini"));
  if (!ini.open(QIODevice::WriteOnly)) return {};
  ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\nYahooURL=" + server.BaseUrl().toUtf8() +
            "/RealTimeData/(date)/(datetime).json\r\n[Yahoo]\r\nSiteListUrl=" + server.BaseUrl().toUtf8() +
            "/SiteList/sitelist.json\r\n");
  ini.close();
  auto form = TTestWindow(folder.Folders());
  form->show();
  if (!WaitUntil([&] { return form->RepaintReady(); })) return {};
  return form;
}

}  // namespace

// The feed moves to a newer site list while the program runs: the monitor hands
// off once, the maker builds the new list by itself, and the documents of the
// new list are decoded at once, without a restart.
TEST(SiteListHandOff, ANewerFeedSiteListIsBuiltAndTakenUpWithoutARestart) {
  TTempAppFolder folder;
  const QByteArray siteList = NewerSiteList(), document = NewerDocument();
  THttpTestServer server([&](const THttpTestServer::TRequest& request) {
    THttpTestServer::TResponse answer;
    answer.Body = request.Path.startsWith("/SiteList/") ? siteList : document;
    return answer;
  });
  auto form = StartWindow(folder, server);
  ASSERT_TRUE(form);
  ASSERT_TRUE(WaitUntil([&] { return form.Core().Sites().Get()->ConfigID == 20260123000000; }, std::chrono::seconds(20)))
      << form->MakeSpotListForm()->LogText().toStdString() << "\n"
      << ReadLines(folder.FilePath("KelvorInfo.log")).join('\n').toStdString() << "\n"
      << ReadLines(folder.FilePath("KelvorError.log")).join('\n').toStdString() << "\nrequests: " << server.RequestCount();
  EXPECT_EQ(form->CurrentPage(), piMakeSiteList);
  EXPECT_TRUE(QFile::exists(folder.FilePath("SiteList_20260123000000.csv")));
  EXPECT_TRUE(form->MakeSpotListForm()->ResultText().contains("再起動は要りません"));
  EXPECT_EQ(form.Core().Sites().Get()->Sites.size(), 1551u);
  // The band over the window said why, and now says that the new list is in use.
  EXPECT_TRUE(form->NoticeBar()->Text().contains("新しいサイトリスト（20260123000000）を使い始めました"));
  EXPECT_FALSE(form->NoticeBar()->Text().contains("表示できません"));
  // The documents of the new list now reach the window (before, none had).
  EXPECT_TRUE(WaitUntil([&] { return form->HomePage()->InfoPanel()->TimeText().contains(":10:33"); },  // in local time
                        std::chrono::seconds(10)))
      << form->HomePage()->InfoPanel()->TimeText().toStdString() << "\n"
      << ReadLines(folder.FilePath("KelvorError.log")).join('\n').toStdString();
  form->close();
  form.reset();
  const QStringList info = ReadLines(folder.FilePath("KelvorInfo.log"));
  EXPECT_EQ(info.filter(QStringLiteral("SiteConfigIdError-new id:20260123000000")).size(), 1);
  EXPECT_EQ(info.filter(QStringLiteral("SiteList in use: 20260123000000")).size(), 1);
}

// The operator's list is refused (too many sites) twice and then served right:
// the maker tries again after 10 s and then after 20 s, the band says why and
// when, and the third try is taken up. The waits run on the program's clock,
// which the test moves forward instead of waiting.
TEST(SiteListHandOff, ARefusedSiteListIsTriedAgainAfterGrowingWaits) {
  TTempAppFolder folder;
  const QByteArray document = NewerDocument();
  const QByteArray goodList = NewerSiteList();
  const QByteArray tooMany = QByteArray::fromStdString(
      nlohmann::json{{"siteConfigId", NewerId},
                     {"items", std::vector<std::vector<double>>(TFeedSiteList::MaxSites + 1, {35.0, 135.0})}}
          .dump());
  std::atomic<int> listRequests{0};
  THttpTestServer server([&](const THttpTestServer::TRequest& request) {
    THttpTestServer::TResponse answer;
    if (request.Path.startsWith("/SiteList/"))
      answer.Body = ++listRequests <= 2 ? tooMany : goodList;
    else
      answer.Body = document;
    return answer;
  });
  auto form = StartWindow(folder, server);
  ASSERT_TRUE(form);
  const auto notice = [&] { return form->NoticeBar()->Text(); };
  ASSERT_TRUE(WaitUntil([&] { return notice().contains("10秒後にもう一度試します"); }, std::chrono::seconds(20)))
      << notice().toStdString();
  EXPECT_TRUE(notice().contains("新しいサイトリストを取り込めませんでした：内容を受け付けられませんでした（items holds more than 10000 sites）"))
      << notice().toStdString();
  EXPECT_EQ(listRequests, 1);
  // The user goes back to the monitor; the tries that follow leave them there.
  form->GotoPageOf(piHome);

  TClock& clock = form.Core().Clock();
  const auto advance = [&clock](double seconds) { clock.SetOffset(clock.Offset() + seconds / SecsPerDay); };
  const struct {
    double early;  // seconds on the clock at which no try may have been made yet
    int wait;      // the wait that was announced
  } steps[] = {{8.0, 10}, {18.0, 20}};  // 2 s short: the half second waited below runs on the clock too
  for (const auto& step : steps) {
    const int before = listRequests;
    advance(step.early);
    WaitUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(listRequests, before) << "tried before the " << step.wait << " s wait was over";
    advance(step.wait - step.early);
    ASSERT_TRUE(WaitUntil([&] { return listRequests == before + 1; }, std::chrono::seconds(10)));
  }
  ASSERT_TRUE(WaitUntil([&] { return form.Core().Sites().Get()->ConfigID == 20260123000000; }, std::chrono::seconds(10)))
      << notice().toStdString();
  EXPECT_EQ(form->CurrentPage(), piHome);
  EXPECT_TRUE(notice().contains("新しいサイトリスト（20260123000000）を使い始めました")) << notice().toStdString();
  EXPECT_FALSE(notice().contains("取り込めませんでした")) << notice().toStdString();
  form->close();
  form.reset();
  const QStringList info = ReadLines(folder.FilePath("KelvorInfo.log"));
  EXPECT_EQ(info.filter(QStringLiteral("SiteList not taken up, next try in 10 s")).size(), 1);
  EXPECT_EQ(info.filter(QStringLiteral("SiteList not taken up, next try in 20 s")).size(), 1);
  EXPECT_EQ(info.filter(QStringLiteral("SiteList in use: 20260123000000")).size(), 1);
  EXPECT_EQ(listRequests, 3);
}
