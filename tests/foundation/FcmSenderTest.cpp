#include "FcmSender.h"
#include "THttpTestServer.h"
#include "TestSupport.h"
#include "UiThread.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

TFcmSettings Fcm(const QString& url = QString()) {
  TFcmSettings s;
  s.SendUrl = url;
  s.ServerKey = QStringLiteral("SECRETKEY");
  s.PackageName = QStringLiteral("P");
  return s;
}

}  // namespace

TEST(FcmDocument, MemberOrderAndForms) {
  const struct {
    const char* recipient;
    const char* data;
    int ttl;
    const char* expected;
  } cases[] = {
      {"T", "", 0,
       "{\"to\":\"T\",\"priority\":\"high\",\"restricted_package_name\":\"P\",\"time_to_live\":0,"
       "\"notification\":{\"sound\":\"default\",\"badge\":\"0\",\"title\":\"A\",\"body\":\"B\"}}"},
      {"", "", 60,
       "{\"condition\":\"'KelvorEEW' in topics\",\"priority\":\"high\",\"restricted_package_name\":\"P\","
       "\"time_to_live\":60,\"notification\":{\"sound\":\"default\",\"badge\":\"0\",\"title\":\"A\",\"body\":\"B\"}}"},
      {"T", "extra", 0,
       "{\"to\":\"T\",\"priority\":\"high\",\"restricted_package_name\":\"P\",\"time_to_live\":0,"
       "\"notification\":{\"sound\":\"default\",\"badge\":\"0\",\"title\":\"A\",\"body\":\"B\"},\"Data\":\"extra\"}"},
  };
  for (const auto& c : cases) {
    TFcmSettings s = Fcm();
    s.TimeToLive = c.ttl;
    EXPECT_EQ(BuildFcmDocument(QString::fromLatin1(c.recipient), QStringLiteral("A"), QString::fromLatin1(c.data),
                               QStringLiteral("B"), s),
              QByteArray(c.expected));
  }
}

TEST(FcmDocument, SettingsChoices) {
  TFcmSettings s = Fcm();
  s.Priority = 0;
  s.Sound = 2;
  s.Badge = 2;
  const QJsonObject o =
      QJsonDocument::fromJson(BuildFcmDocument(QStringLiteral("T"), QStringLiteral("t"), {}, QStringLiteral("b"), s)).object();
  EXPECT_EQ(o[QStringLiteral("priority")].toString(), QStringLiteral("normal"));
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("sound")].toString(), QStringLiteral("notification2.mp3"));
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("badge")].toString(), QStringLiteral("2"));
  s.Sound = 7;
  const QJsonObject o2 =
      QJsonDocument::fromJson(BuildFcmDocument(QStringLiteral("T"), QStringLiteral("t"), {}, QStringLiteral("b"), s)).object();
  EXPECT_EQ(o2[QStringLiteral("notification")].toObject()[QStringLiteral("sound")].toString(), QStringLiteral("default"));
}

TEST(FcmDocument, QuotesAndBackslashesArriveAsWritten) {
  const QString title = QStringLiteral("震度\"5弱\" \\ 18:00\n");
  const QString body = QStringLiteral("M7.6 \"石川県\"\t10km");
  const QByteArray doc = BuildFcmDocument(QStringLiteral("T"), title, {}, body, Fcm());
  QJsonParseError err{};
  const QJsonObject o = QJsonDocument::fromJson(doc, &err).object();
  ASSERT_EQ(err.error, QJsonParseError::NoError) << doc.toStdString();
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("title")].toString(), title);
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("body")].toString(), body);
}

TEST(FcmSend, PostsTheDocumentAndCallsBackOnTheUserInterfaceThread) {
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    if (req.Header("authorization") != "key=SECRETKEY") {
      r.Status = 401;
      r.ContentType = "text/plain";
      r.Body = "INVALID_KEY";
      return r;
    }
    r.Body = "{\"message_id\":1}";
    return r;
  });
  QString text;
  int status = -1;
  bool onUi = false;
  const QString title = QStringLiteral("\"訓練\" 緊急地震速報");
  SendFcmMessage(QStringLiteral("T"), title,
                 [&](const QString& t, int s) {
                   text = t;
                   status = s;
                   onUi = IsUIThread();
                 },
                 {}, QStringLiteral("body"), Fcm(server.BaseUrl() + QStringLiteral("/fcm/send")), TNetSettings{});
  ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 200);
  EXPECT_EQ(text, QStringLiteral("{\"message_id\":1}"));
  EXPECT_TRUE(onUi);
  const auto req = server.Requests().value(0);
  EXPECT_EQ(req.Method, "POST");
  EXPECT_EQ(req.Path, "/fcm/send");
  EXPECT_EQ(req.Header("content-type"), "application/json");
  EXPECT_EQ(req.Header("authorization"), "key=SECRETKEY");
  EXPECT_EQ(req.Body, BuildFcmDocument(QStringLiteral("T"), title, {}, QStringLiteral("body"), Fcm()));
  EXPECT_EQ(QJsonDocument::fromJson(req.Body).object()[QStringLiteral("notification")].toObject()[QStringLiteral("title")].toString(),
            title);

  // A wrong key: the service's answer and 401 reach the callback.
  TFcmSettings wrong = Fcm(server.BaseUrl() + QStringLiteral("/fcm/send"));
  wrong.ServerKey = QStringLiteral("WRONG");
  status = -1;
  SendFcmMessage({}, QStringLiteral("t"), [&](const QString& t, int s) { text = t, status = s; }, {}, QStringLiteral("b"), wrong,
                 TNetSettings{});
  ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 401);
  EXPECT_EQ(text, QStringLiteral("INVALID_KEY"));
}

TEST(FcmSend, UnreachableServiceLogsAndSkipsTheCallback) {
  TTempAppFolder folder;
  int port = 0;
  {
    THttpTestServer probe([](const auto&) { return THttpTestServer::TResponse{}; });
    port = probe.Port();
  }
  bool called = false;
  SendFcmMessage(QStringLiteral("T"), QStringLiteral("t"), [&](const QString&, int) { called = true; }, {}, QStringLiteral("b"),
                 Fcm(QStringLiteral("http://127.0.0.1:%1/fcm/send").arg(port)), TNetSettings{});
  const QString errors = folder.FilePath(QStringLiteral("KelvorError.log"));
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(errors).isEmpty(); }));
  EXPECT_TRUE(ReadLines(errors)[0].mid(20).startsWith(QStringLiteral("CommonUnit.SendFcmMessage.Post:")));
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(called);
  // The server key is never written to a log.
  EXPECT_FALSE(ReadFileBytes(errors).contains("SECRETKEY"));
}
