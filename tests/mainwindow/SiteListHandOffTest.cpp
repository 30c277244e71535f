#include "TMainForm.h"

#include "AppState.h"
#include "MiscPlatform.h"
#include "TFeedScenario.h"
#include "THomePage.h"
#include "THttpTestServer.h"
#include "TKyoshinInfoPanel.h"
#include "TMakeSpotListForm.h"
#include "TNoticeBar.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <nlohmann/json.hpp>

#include <memory>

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
  {
    QFile ini(folder.FilePath("Kelvor.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\nYahooURL=" + server.BaseUrl().toUtf8() +
              "/RealTimeData/(date)/(datetime).json\r\n[Yahoo]\r\nSiteListUrl=" + server.BaseUrl().toUtf8() +
              "/SiteList/sitelist.json\r\n");
  }
  auto form = std::make_unique<TMainForm>(false);
  form->show();
  ASSERT_TRUE(WaitUntil([&] { return form->RepaintReady(); }));
  ASSERT_TRUE(WaitUntil([&] { return App.SiteConfigID == 20260123000000; }, std::chrono::seconds(20)))
      << form->MakeSpotListForm()->LogText().toStdString() << "\n"
      << ReadLines(folder.FilePath("KelvorInfo.log")).join('\n').toStdString() << "\n"
      << ReadLines(folder.FilePath("KelvorError.log")).join('\n').toStdString() << "\nrequests: " << server.RequestCount();
  EXPECT_EQ(form->CurrentPage(), piMakeSiteList);
  EXPECT_TRUE(QFile::exists(folder.FilePath("SiteList_20260123000000.csv")));
  EXPECT_TRUE(form->MakeSpotListForm()->ResultText().contains("再起動は要りません"));
  EXPECT_EQ(App.SiteList.size(), 1551u);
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
