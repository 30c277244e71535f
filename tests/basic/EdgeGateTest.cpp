#include "TEdgeBus.h"
#include "TEdgeGate.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

// The script gate without a web view: a browser stand-in records the scripts it
// is given and plays the page by posting messages to the gate's handler.

namespace {

class TRecordingBrowser : public TEdgeBrowser {
 public:
  void ExecuteScript(const QString& script) override { Scripts << script; }
  void SetMessageHandler(std::function<void(const QString&)> handler) override { Handler = std::move(handler); }
  void Post(const QString& message) {
    if (Handler) Handler(message);
  }
  QStringList Scripts;
  std::function<void(const QString&)> Handler;
};

// The receiver of the location page: what each operation was called with.
class TRecordingReceiver : public TEdgeReceiver {
 public:
  std::vector<TEdgeOperation> EdgeOperations() override {
    auto record = [this](const QString& name) {
      return [this, name](const QVariantList& args) {
        QStringList texts;
        for (const QVariant& a : args) texts << a.toString();
        Calls << name + u'(' + texts.join(u'|') + u')';
      };
    };
    return {{QStringLiteral("PosChanged"), {TEdgeParamKind::Text, TEdgeParamKind::Text}, record("PosChanged")},
            {QStringLiteral("MapLoaded"), {}, record("MapLoaded")},
            {QStringLiteral("ScriptLoaded"), {}, record("ScriptLoaded")},
            {QStringLiteral("Zoom"), {TEdgeParamKind::Integer}, record("Zoom")},
            {QStringLiteral("Show"), {TEdgeParamKind::Boolean}, record("Show")},
            {QStringLiteral("Scale"), {TEdgeParamKind::Float}, record("Scale")},
            {QStringLiteral("Fail"), {}, [](const QVariantList&) { throw std::runtime_error("inside"); }}};
  }
  QStringList Calls;
};

class EdgeGateTest : public ::testing::Test {
 protected:
  // Lets the deferred calls run.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  QStringList Handle(const QString& message) {
    FBrowser.Post(message);
    Settle();
    QStringList calls = FReceiver.Calls;
    FReceiver.Calls.clear();
    return calls;
  }
  // Moves the program's clock on instead of sleeping.
  void AdvanceSeconds(double seconds) { FFolder.Clock().SetOffset(FFolder.Clock().Offset() + seconds / 86400.0); }

  TTempAppFolder FFolder;  // the clock (offset restored afterwards) and the closing request
  TEdgeBus FBus;
  TRecordingBrowser FBrowser;
  TRecordingReceiver FReceiver;
  TEdgeGate FGate{FBus, FFolder.Clock(), FFolder.Closing(), &FReceiver, &FBrowser, QStringLiteral("VANTOR"), 0};
};

struct TMessageCase {
  const char* message;
  const char* calls;  // "|"-joined arguments, calls joined by ";"; empty: nothing called
};

class EdgeGateMessageTest : public EdgeGateTest, public ::testing::WithParamInterface<TMessageCase> {};

}  // namespace

TEST_P(EdgeGateMessageTest, MessageCallsTheOperationWithCleanedArguments) {
  const TMessageCase& c = GetParam();
  EXPECT_EQ(Handle(QString::fromUtf8(c.message)).join(u';'), QString::fromUtf8(c.calls)) << c.message;
}

INSTANTIATE_TEST_SUITE_P(
    Messages, EdgeGateMessageTest,
    ::testing::Values(
        TMessageCase{"vantor:PosChanged(35.6896, 139.6922)", "PosChanged(35.6896|139.6922)"},
        TMessageCase{"VANTOR:maploaded()", "MapLoaded()"}, TMessageCase{"vantor:MapLoaded", "MapLoaded()"},
        TMessageCase{"vantor:PosChanged('35.6', \"139.7\");", "PosChanged(35.6|139.7)"},
        TMessageCase{"vantor:PosChanged(  '35.6'  ,  \"139.7\" ) ; ", "PosChanged(35.6|139.7)"},
        TMessageCase{"vantor:PosChanged('It''s', \"say \"\"hi\"\"\")", "PosChanged(It's|say \"hi\")"},
        // Percent-encoded as a URL would carry it.
        TMessageCase{"vantor%3APosChanged(35.1%2C139.2)", "PosChanged(35.1|139.2)"},
        TMessageCase{"vantor:PosChanged(%E6%9D%B1%E4%BA%AC,x)", "PosChanged(東京|x)"},
        // Wrong arity, an unknown name, no prefix, an empty payload.
        TMessageCase{"vantor:PosChanged(35.6)", ""}, TMessageCase{"vantor:PosChanged(1,2,3)", ""},
        TMessageCase{"vantor:Nothing(1)", ""}, TMessageCase{"PosChanged(1,2)", ""},
        TMessageCase{"vantorPosChanged(1,2)", ""}, TMessageCase{"vantor:", ""},
        // An argument with a comma arrives split in two.
        TMessageCase{"vantor:PosChanged('a,b')", "PosChanged('a|b')"}, TMessageCase{"vantor:PosChanged('a,b',c)", ""},
        // Conversion by parameter kind.
        TMessageCase{"vantor:Zoom(12)", "Zoom(12)"}, TMessageCase{"vantor:Zoom(abc)", "Zoom(0)"},
        TMessageCase{"vantor:Show(0)", "Show(false)"}, TMessageCase{"vantor:Show(7)", "Show(true)"},
        TMessageCase{"vantor:Show(TRUE)", "Show(true)"}, TMessageCase{"vantor:Show(False)", "Show(false)"},
        TMessageCase{"vantor:Show(maybe)", ""}, TMessageCase{"vantor:Scale(1.25)", "Scale(1.25)"},
        TMessageCase{"vantor:Scale(1,25)", ""}, TMessageCase{"vantor:Scale(x1)", ""},
        // The operation's own failure is swallowed.
        TMessageCase{"vantor:Fail()", ""}));

TEST_F(EdgeGateTest, TheSameMessageWithinTwoSecondsIsARepeatButNotAfterThree) {
  EXPECT_EQ(Handle(QStringLiteral("vantor:MapLoaded()")).size(), 1);
  AdvanceSeconds(1.0);
  EXPECT_EQ(Handle(QStringLiteral("VANTOR:MAPLOADED()")).size(), 0);  // letter case does not make it new
  AdvanceSeconds(3.0);
  EXPECT_EQ(Handle(QStringLiteral("vantor:MapLoaded()")).size(), 1);
  // Two different messages in quick succession are both handled, and then the first again.
  EXPECT_EQ(Handle(QStringLiteral("vantor:PosChanged(1,2)")).size(), 1);
  EXPECT_EQ(Handle(QStringLiteral("vantor:PosChanged(1,3)")).size(), 1);
  EXPECT_EQ(Handle(QStringLiteral("vantor:PosChanged(1,2)")).size(), 1);
}

TEST_F(EdgeGateTest, ARefusedMessageDoesNotResetTheRepeatFilter) {
  EXPECT_EQ(Handle(QStringLiteral("vantor:MapLoaded()")).size(), 1);
  Handle(QStringLiteral("MapLoaded()"));  // no prefix: not accepted, not remembered
  EXPECT_EQ(Handle(QStringLiteral("vantor:MapLoaded()")).size(), 0);
}

TEST_F(EdgeGateTest, ReturnAnswerGoesToTheWaitingCallbackOnlyOnce) {
  QStringList answers;
  FGate.CallScript(QStringLiteral("codeLatLng()"), [&](const QString& a) { answers << a; });
  Settle();
  EXPECT_EQ(FBrowser.Scripts, QStringList{QStringLiteral("codeLatLng()")});
  EXPECT_TRUE(FGate.AwaitingAnswer());
  Handle(QStringLiteral("vantor:return=東京都新宿区"));
  EXPECT_EQ(answers, QStringList{QStringLiteral("東京都新宿区")});
  EXPECT_FALSE(FGate.AwaitingAnswer());
  // A second answer finds no callback; nor is it taken for an operation call.
  Handle(QStringLiteral("vantor:RETURN=東京都葛飾区"));
  EXPECT_EQ(answers.size(), 1);
  EXPECT_TRUE(FReceiver.Calls.isEmpty());
}

TEST_F(EdgeGateTest, ANewScriptCallForgetsTheAnswerAwaitedBefore) {
  QStringList first, second;
  FGate.CallScript(QStringLiteral("a()"), [&](const QString& a) { first << a; });
  FGate.CallScript(QStringLiteral("b()"));
  Handle(QStringLiteral("vantor:return=x"));
  EXPECT_TRUE(first.isEmpty());
  FGate.CallScript(QStringLiteral("c()"), [&](const QString& a) { second << a; });
  Handle(QStringLiteral("vantor:return="));
  EXPECT_EQ(second, QStringList{QString()});
  EXPECT_EQ(FBrowser.Scripts, (QStringList{QStringLiteral("a()"), QStringLiteral("b()"), QStringLiteral("c()")}));
}

TEST_F(EdgeGateTest, ScriptRunsAfterTheCurrentEventNotInsideTheCall) {
  FGate.CallScript(QStringLiteral("centerMarker()"));
  EXPECT_TRUE(FBrowser.Scripts.isEmpty());
  Settle();
  EXPECT_EQ(FBrowser.Scripts, QStringList{QStringLiteral("centerMarker()")});
}

TEST_F(EdgeGateTest, FirstScriptLoadedOnlyMarksTheGateLaterOnesCallTheReceiver) {
  EXPECT_FALSE(FGate.Loaded());
  EXPECT_TRUE(Handle(QStringLiteral("vantor:ScriptLoaded")).isEmpty());
  EXPECT_TRUE(FGate.Loaded());
  AdvanceSeconds(3.0);
  EXPECT_EQ(Handle(QStringLiteral("vantor:ScriptLoaded()")), QStringList{QStringLiteral("ScriptLoaded()")});
  EXPECT_TRUE(FGate.Loaded());
}

TEST_F(EdgeGateTest, GatesShareTheBusButEachRunsOnlyItsOwnCalls) {
  TRecordingBrowser otherBrowser;
  TRecordingReceiver otherReceiver;
  TEdgeGate other(FBus, FFolder.Clock(), FFolder.Closing(), &otherReceiver, &otherBrowser, QStringLiteral("vantor"), 3);
  otherBrowser.Post(QStringLiteral("vantor:ScriptLoaded"));
  EXPECT_TRUE(other.Loaded());
  EXPECT_FALSE(FGate.Loaded());
  Handle(QStringLiteral("vantor:PosChanged(1,2)"));
  otherBrowser.Post(QStringLiteral("vantor:MapLoaded()"));
  Settle();
  EXPECT_EQ(otherReceiver.Calls, QStringList{QStringLiteral("MapLoaded()")});
  EXPECT_TRUE(FReceiver.Calls.isEmpty());
  // A bus message for tag 0 from anywhere reaches this gate; loaded by the bus alone.
  // A gate with the same tag on another owner's bus hears none of it.
  TEdgeBus elsewhere;
  TRecordingBrowser elsewhereBrowser;
  TRecordingReceiver elsewhereReceiver;
  TEdgeGate apart(elsewhere, FFolder.Clock(), FFolder.Closing(), &elsewhereReceiver, &elsewhereBrowser,
                  QStringLiteral("vantor"), 0);
  FBus.Post(QStringLiteral("scriptloaded_0"));
  EXPECT_TRUE(FGate.Loaded());
  FBus.Post(QStringLiteral("PosChanged(5,6)_0"));
  Settle();
  EXPECT_EQ(FReceiver.Calls, QStringList{QStringLiteral("PosChanged(5|6)")});
  EXPECT_EQ(otherReceiver.Calls.size(), 1);
  EXPECT_FALSE(apart.Loaded());
  EXPECT_TRUE(elsewhereReceiver.Calls.isEmpty());
}

TEST_F(EdgeGateTest, NothingRunsOnceTheProgramIsClosing) {
  FGate.CallScript(QStringLiteral("x()"));
  FBrowser.Post(QStringLiteral("vantor:MapLoaded()"));
  FFolder.Closing().Request();  // the calls already queued see it too
  Settle();
  EXPECT_TRUE(FBrowser.Scripts.isEmpty());
  EXPECT_TRUE(FReceiver.Calls.isEmpty());
}

TEST_F(EdgeGateTest, DestroyedGateReleasesTheBrowsersMessageEvent) {
  TRecordingBrowser browser;
  {
    TEdgeGate gate(FBus, FFolder.Clock(), FFolder.Closing(), &FReceiver, &browser, QStringLiteral("vantor"), 5);
    EXPECT_TRUE(bool(browser.Handler));
  }
  EXPECT_FALSE(bool(browser.Handler));
  FBus.Post(QStringLiteral("MapLoaded_5"));  // no gate with that tag is left to hear it
  Settle();
  EXPECT_TRUE(FReceiver.Calls.isEmpty());
}

TEST(EdgeGateScriptTextTest, ValuesBecomeStringLiteralsWhateverTheyHold) {
  const struct {
    const char *value, *literal;
  } cases[] = {{"東京都新宿区", "\"東京都新宿区\""},
               {"\");alert(1);(\"", "\"\\\");alert(1);(\\\"\""},
               {"a\\b", "\"a\\\\b\""},
               {"line\nbreak", "\"line\\nbreak\""},
               {"'single'", "\"'single'\""}};
  for (const auto& c : cases)
    EXPECT_EQ(TEdgeGate::ScriptString(QString::fromUtf8(c.value)), QString::fromUtf8(c.literal)) << c.value;
  EXPECT_EQ(TEdgeGate::ScriptString(QString(QChar(0x2028))), QStringLiteral("\"\\u2028\""));
  EXPECT_EQ(TEdgeGate::ScriptCall(QStringLiteral("gotoHere"), {QStringLiteral("35.6896"), QStringLiteral("139.6922")}),
            QStringLiteral("gotoHere(\"35.6896\",\"139.6922\")"));
  EXPECT_EQ(TEdgeGate::ScriptCall(QStringLiteral("codeLatLng")), QStringLiteral("codeLatLng()"));
}
