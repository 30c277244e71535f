/*
 * Tests push messages at two levels: the JSON document built from settings and texts, and its
 * delivery to an HTTP server run inside the test. Send returns before the answer is in, so the
 * tests wait on a variable that the callback sets, with -1 standing for no answer yet. The
 * callback arrives on the user-interface thread, while StopAll waits for the sends under way and
 * drops their callbacks. Where nothing should happen, a test first waits for some other sign that
 * the send is over, or for a short span, before it checks.
 */
#include "FcmSender.h"
#include "THttpTestServer.h"
#include "TestSupport.h"
#include "UiThread.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Sets only what the tests need and leaves the other fields at their defaults, which the expected
// documents rely on: high priority, the default sound and badge 0. The address may stay empty
// where a document is built but not sent.
TFcmSettings Fcm(const QString& url = QString()) {
  TFcmSettings s;
  s.SendUrl = url;
  s.ServerKey = QStringLiteral("SECRETKEY");
  s.PackageName = QStringLiteral("P");
  return s;
}

}  // namespace

TEST(FcmDocument, MemberOrderAndForms) {
  // An empty recipient puts a topic condition in the place of "to", and empty data leaves out the
  // "Data" member altogether. Data that is plain text becomes a JSON string at the very end.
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
    // Compared as bytes because a parsed QJsonObject sorts its members and would hide a change of
    // order.
    EXPECT_EQ(BuildFcmDocument(QString::fromLatin1(c.recipient), QStringLiteral("A"), QString::fromLatin1(c.data),
                               QStringLiteral("B"), s),
              QByteArray(c.expected));
  }
}

TEST(FcmDocument, SettingsChoices) {
  TFcmSettings s = Fcm();
  // Each number selects a written form: priority 0 gives "normal", sound 2 gives a file name with
  // that number, and badge 2 becomes the string "2", not a JSON number.
  s.Priority = 0;
  s.Sound = 2;
  s.Badge = 2;
  const QJsonObject o =
      QJsonDocument::fromJson(BuildFcmDocument(QStringLiteral("T"), QStringLiteral("t"), {}, QStringLiteral("b"), s)).object();
  EXPECT_EQ(o[QStringLiteral("priority")].toString(), QStringLiteral("normal"));
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("sound")].toString(), QStringLiteral("notification2.mp3"));
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("badge")].toString(), QStringLiteral("2"));
  // A sound number with no sound of its own falls back to the default instead of naming a file.
  s.Sound = 7;
  const QJsonObject o2 =
      QJsonDocument::fromJson(BuildFcmDocument(QStringLiteral("T"), QStringLiteral("t"), {}, QStringLiteral("b"), s)).object();
  EXPECT_EQ(o2[QStringLiteral("notification")].toObject()[QStringLiteral("sound")].toString(), QStringLiteral("default"));
}

TEST(FcmDocument, QuotesAndBackslashesArriveAsWritten) {
  // A quote, a backslash, a line feed and a tab each need escaping in JSON. Parsing the document
  // must give back exactly these texts, neither cut short nor escaped twice.
  const QString title = QStringLiteral("震度\"5弱\" \\ 18:00\n");
  const QString body = QStringLiteral("M7.6 \"石川県\"\t10km");
  const QByteArray doc = BuildFcmDocument(QStringLiteral("T"), title, {}, body, Fcm());
  QJsonParseError err{};
  const QJsonObject o = QJsonDocument::fromJson(doc, &err).object();
  // Stops here on a parse error, since the object would be empty and the checks below would only
  // repeat the failure.
  ASSERT_EQ(err.error, QJsonParseError::NoError) << doc.toStdString();
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("title")].toString(), title);
  EXPECT_EQ(o[QStringLiteral("notification")].toObject()[QStringLiteral("body")].toString(), body);
}

TEST(FcmSend, PostsTheDocumentAndCallsBackOnTheUserInterfaceThread) {
  THttpTestServer server([](const THttpTestServer::TRequest& req) {
    THttpTestServer::TResponse r;
    // The handler checks the key itself, so one server gives both the accepted and the refused
    // answer below.
    if (req.Header("authorization") != "key=SECRETKEY") {
      r.Status = 401;
      r.ContentType = "text/plain";
      r.Body = "INVALID_KEY";
      return r;
    }
    r.Body = "{\"message_id\":1}";
    return r;
  });
  TPushSender sender;
  QString text;
  // No HTTP status is -1, so any change of this value means the callback has run.
  int status = -1;
  bool onUi = false;
  const QString title = QStringLiteral("\"訓練\" 緊急地震速報");
  sender.Send(QStringLiteral("T"), title,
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
  // value(0) gives an empty request when none came in, so the checks fail instead of reading past
  // the list.
  const auto req = server.Requests().value(0);
  EXPECT_EQ(req.Method, "POST");
  EXPECT_EQ(req.Path, "/fcm/send");
  EXPECT_EQ(req.Header("content-type"), "application/json");
  EXPECT_EQ(req.Header("authorization"), "key=SECRETKEY");
  // The settings here have no address, yet the bytes must match: the address is not part of the
  // document.
  EXPECT_EQ(req.Body, BuildFcmDocument(QStringLiteral("T"), title, {}, QStringLiteral("body"), Fcm()));
  EXPECT_EQ(QJsonDocument::fromJson(req.Body).object()[QStringLiteral("notification")].toObject()[QStringLiteral("title")].toString(),
            title);

  // A wrong key: the service's answer and 401 reach the callback.
  TFcmSettings wrong = Fcm(server.BaseUrl() + QStringLiteral("/fcm/send"));
  wrong.ServerKey = QStringLiteral("WRONG");
  // Without this reset the wait below would end at once on the 200 of the first send.
  status = -1;
  sender.Send({}, QStringLiteral("t"), [&](const QString& t, int s) { text = t, status = s; }, {}, QStringLiteral("b"), wrong,
                 TNetSettings{});
  ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
  EXPECT_EQ(status, 401);
  EXPECT_EQ(text, QStringLiteral("INVALID_KEY"));
}

TEST(FcmSend, UnreachableServiceLogsAndSkipsTheCallback) {
  TTempAppFolder folder;
  int port = 0;
  {
    // This server exists only to obtain a free port. It is gone at the end of the block, so a
    // connection to that port should be refused.
    THttpTestServer probe([](const auto&) { return THttpTestServer::TResponse{}; });
    port = probe.Port();
  }
  bool called = false;
  TPushSender sender;
  sender.Send(QStringLiteral("T"), QStringLiteral("t"), [&](const QString&, int) { called = true; }, {}, QStringLiteral("b"),
                 Fcm(QStringLiteral("http://127.0.0.1:%1/fcm/send").arg(port)), TNetSettings{});
  const QString errors = folder.FilePath(QStringLiteral("KelvorError.log"));
  // The log line is the sign that the send has failed. Checking for the callback any earlier would
  // prove nothing.
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(errors).isEmpty(); }));
  // The first 20 characters come before the message in a log line and are skipped.
  EXPECT_TRUE(ReadLines(errors)[0].mid(20).startsWith(QStringLiteral("CommonUnit.SendFcmMessage.Post:")));
  // Gives a callback queued by mistake the time to run before its absence is checked.
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(called);
  // The server key is never written to a log.
  EXPECT_FALSE(ReadFileBytes(errors).contains("SECRETKEY"));
}

namespace {

// The top-level member names of a JSON document in the order written, duplicates
// included (a second "to" must show); empty when the text is not one JSON object.
std::vector<std::string> TopLevelKeys(const QByteArray& text) {
  // Names are gathered while the parser reads, because the finished object keeps one member per
  // name and would hide a repeated one. Depth 1 selects the members of the outermost object, so
  // "title" inside "notification" is not listed.
  std::vector<std::string> keys;
  const auto json = nlohmann::json::parse(
      text.toStdString(),
      [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key && depth == 1) keys.push_back(parsed.get<std::string>());
        return true;
      },
      false);
  // With exceptions off, a failed parse gives a discarded value that is not an object. Names
  // gathered before the error are then dropped, so a broken document cannot pass as a partly right
  // one.
  if (!json.is_object()) return {};
  return keys;
}

// The members of a message to one device without data, in order. Tests copy the list and change
// the copy: the first name becomes "condition" for a topic, and "Data" is appended when there is
// data.
const std::vector<std::string> kToMembers = {"to", "priority", "restricted_package_name", "time_to_live", "notification"};

}  // namespace

TEST(FcmDocument, FeedTextCannotAddOrCloseMembers) {
  // These texts contain quotes, braces and commas that would end a string or start a new member if
  // they were pasted in unescaped. Others hold control characters or Japanese text, which must
  // also come through unchanged.
  const QString attacks[] = {
      QStringLiteral("{\"x\":1},\"to\":\"T\""),
      QStringLiteral("\"},\"to\":\"ATTACKER\",\"a\":{\""),
      QStringLiteral("\\\",\"to\":\"X"),
      QStringLiteral("{}"),
      QStringLiteral("line\nbreak\u0001\u001f end"),
      QString::fromUtf8("石川県能登地方 \"M7.6\""),
  };
  for (const QString& text : attacks) {
    SCOPED_TRACE(text.toStdString());
    TFcmSettings s = Fcm();
    // One text goes into the package name, the title and the body together, so each place where
    // outside text enters the document is tried.
    s.PackageName = text;
    const QByteArray doc = BuildFcmDocument(QStringLiteral("DEVICE"), text, {}, text, s);
    // The list includes repeated names, so a second "to" would make it longer than expected.
    EXPECT_EQ(TopLevelKeys(doc), kToMembers) << doc.toStdString();
    const nlohmann::json o = nlohmann::json::parse(doc.toStdString());
    EXPECT_EQ(o["to"], "DEVICE");
    EXPECT_EQ(QString::fromStdString(o["restricted_package_name"].get<std::string>()), text);
    EXPECT_EQ(QString::fromStdString(o["notification"]["title"].get<std::string>()), text);
    EXPECT_EQ(QString::fromStdString(o["notification"]["body"].get<std::string>()), text);
    // Sound, badge, title and body: a fifth member would mean that a text had broken out of its
    // string.
    EXPECT_EQ(o["notification"].size(), 4u);
    // The same text as the recipient token stays the token.
    const nlohmann::json asToken = nlohmann::json::parse(BuildFcmDocument(text, QStringLiteral("t"), {}, QStringLiteral("b"), Fcm()).toStdString());
    EXPECT_EQ(QString::fromStdString(asToken["to"].get<std::string>()), text);
  }
}

TEST(FcmDocument, DataIsAnObjectOnlyWhenItParsesAsOne) {
  // Data that parses as a whole to an object is embedded as it stands; anything else becomes a
  // quoted string. The second case starts with a complete object, but the text after it makes the
  // parse fail. The array is valid JSON and still becomes a string, because it is no object.
  const struct {
    const char* data;
    const char* expected;  // the "Data" member as written
  } cases[] = {
      {R"({"id":"20240101161018","n":3})", R"({"id":"20240101161018","n":3})"},
      {R"({"x":1},"to":"T")", R"("{\"x\":1},\"to\":\"T\"")"},
      {R"({"x":)", R"("{\"x\":")"},
      {"[1,2]", R"("[1,2]")"},
      {"plain", R"("plain")"},
  };
  for (const auto& c : cases) {
    const QByteArray doc = BuildFcmDocument(QStringLiteral("T"), QStringLiteral("t"), QString::fromUtf8(c.data), QStringLiteral("b"), Fcm());
    std::vector<std::string> keys = kToMembers;
    keys.push_back("Data");
    EXPECT_EQ(TopLevelKeys(doc), keys) << c.data;
    // Checking the end of the document proves both the written form of the value and that nothing
    // follows it.
    EXPECT_TRUE(doc.endsWith(",\"Data\":" + QByteArray(c.expected) + "}")) << doc.toStdString();
  }
}

TEST(FcmSend, ARegionNameThatLooksLikeJsonArrivesAsOneDocumentWithItsOwnMembers) {
  // The handler fills these two before it answers. Once the callback has set the status they
  // belong to the current message and can be read.
  std::vector<std::string> keys;
  nlohmann::json received;
  THttpTestServer server([&](const THttpTestServer::TRequest& req) {
    keys = TopLevelKeys(req.Body);
    received = nlohmann::json::parse(req.Body.toStdString(), nullptr, false);
    return THttpTestServer::TResponse{};
  });
  // The body template began with %Epicenter%.
  const QString body = QStringLiteral("{\"x\":1},\"to\":\"T\" で地震 M6.8");
  TPushSender sender;
  // Both ways of addressing are tried, since the first member is built differently for a device
  // and for a topic.
  for (const QString& recipient : {QStringLiteral("DEVICE"), QString()}) {
    SCOPED_TRACE(recipient.toStdString());
    int status = -1;
    sender.Send(recipient, QStringLiteral("緊急地震速報"), [&](const QString&, int s) { status = s; }, {}, body,
                   Fcm(server.BaseUrl() + QStringLiteral("/fcm/send")), TNetSettings{});
    ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
    ASSERT_TRUE(received.is_object());
    std::vector<std::string> expected = kToMembers;
    if (recipient.isEmpty()) expected[0] = "condition";
    EXPECT_EQ(keys, expected);
    if (!recipient.isEmpty()) {
      EXPECT_EQ(received["to"], "DEVICE");
    }
    EXPECT_EQ(QString::fromStdString(received["notification"]["body"].get<std::string>()), body);
  }
  sender.StopAll();
}

TEST(FcmSend, ClosingWaitsForTheMessagesInFlightAndCallsNoOneBack) {
  TTempAppFolder folder;
  THttpTestServer server([](const THttpTestServer::TRequest&) {
    THttpTestServer::TResponse r;
    // The delay keeps both answers outstanding while InFlight is read and StopAll is called.
    r.DelayMs = 300;
    return r;
  });
  TPushSender sender;
  bool called = false;
  for (int i = 0; i < 2; ++i)
    sender.Send(QStringLiteral("T"), QStringLiteral("t"), [&](const QString&, int) { called = true; }, {}, QStringLiteral("b"),
                   Fcm(server.BaseUrl() + QStringLiteral("/fcm/send")), TNetSettings{});
  EXPECT_EQ(sender.InFlight(), 2);
  // Waits until both requests have reached the server, so that StopAll meets sends waiting for an
  // answer and not ones that have yet to connect.
  ASSERT_TRUE(WaitUntil([&] { return server.RequestCount() == 2; }));
  sender.StopAll();
  // Both threads are gone, each after its answer; nothing was queued for the window.
  EXPECT_EQ(sender.InFlight(), 0);
  // Lets the user-interface thread handle whatever might have been queued; only then does an unset
  // flag show that no callback was left behind.
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_FALSE(called);
  // Nor does a message start once the sender is stopped.
  sender.Send(QStringLiteral("T"), QStringLiteral("t"), {}, {}, QStringLiteral("b"), Fcm(server.BaseUrl()), TNetSettings{});
  // Checked directly after Send returns: a stopped sender does not even start a thread.
  EXPECT_EQ(sender.InFlight(), 0);
  EXPECT_EQ(server.RequestCount(), 2);
}

TEST(FcmSend, FinishedThreadsAreJoinedWhenTheNextMessageStarts) {
  THttpTestServer server([](const THttpTestServer::TRequest&) { return THttpTestServer::TResponse{}; });
  TPushSender sender;
  // The sends run one after another, each waiting for its answer. If finished threads were kept
  // until StopAll, the count would reach 20.
  for (int i = 0; i < 20; ++i) {
    int status = -1;
    sender.Send(QStringLiteral("T"), QStringLiteral("t"), [&](const QString&, int s) { status = s; }, {}, QStringLiteral("b"),
                   Fcm(server.BaseUrl()), TNetSettings{});
    ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
  }
  // Each send joined the threads that had answered before it: at most the last one
  // and the one before it (if it had not yet returned from its callback hand-over) remain.
  EXPECT_LE(sender.InFlight(), 2);
  sender.StopAll();
  EXPECT_EQ(sender.InFlight(), 0);
}

// A message without a recipient goes to the topic of the settings; a topic that
// is no topic name sends nothing rather than change the condition or reach the
// default topic's phones.
TEST(FcmSend, AMessageWithoutRecipientGoesToTheTopicOfTheSettings) {
  TTempAppFolder folder;
  QList<QByteArray> bodies;
  THttpTestServer server([&](const THttpTestServer::TRequest& req) {
    bodies << req.Body;
    return THttpTestServer::TResponse{};
  });
  // Blanks around a topic are trimmed, and an empty topic means the default one. The fourth name
  // holds quotes that would turn the condition into two topics, and the fifth uses characters that
  // a topic name may not have.
  const struct {
    const char* topic;
    const char* condition;  // null: nothing is sent
  } cases[] = {
      {"KelvorDrill", "'KelvorDrill' in topics"},
      {"  eew.test-1~%  ", "'eew.test-1~%' in topics"},
      {"", "'KelvorEEW' in topics"},
      {"a' in topics || 'b", nullptr},
      {"東京", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topic);
    bodies.clear();
    // The log starts afresh for each case, so its first line belongs to the topic being tried.
    QFile::remove(folder.FilePath(QStringLiteral("KelvorError.log")));
    TFcmSettings s = Fcm(server.BaseUrl() + QStringLiteral("/fcm/send"));
    s.Topic = QString::fromUtf8(c.topic);
    int status = -1;
    // Each case needs its own sender, because one that has been stopped sends nothing more.
    TPushSender sender;
    sender.Send({}, QStringLiteral("t"), [&](const QString&, int st) { status = st; }, {}, QStringLiteral("b"), s,
                   TNetSettings{});
    if (!c.condition) {
      // No callback will come for a refused topic, so StopAll takes the place of the wait. After
      // it no send is running, and an empty list of bodies is final.
      sender.StopAll();
      EXPECT_TRUE(bodies.isEmpty());
      EXPECT_TRUE(ReadLines(folder.FilePath(QStringLiteral("KelvorError.log")))
                      .value(0)
                      .mid(20)
                      .startsWith(QStringLiteral("CommonUnit.SendFcmMessage:Notification.Topic is not a topic name")));
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return status != -1; }));
    ASSERT_EQ(bodies.size(), 1);
    const nlohmann::json o = nlohmann::json::parse(bodies[0].toStdString());
    // The condition is compared after parsing, so the quotes around the topic are those the
    // service would read.
    EXPECT_EQ(o["condition"], c.condition);
    EXPECT_FALSE(o.contains("to"));
  }
}
