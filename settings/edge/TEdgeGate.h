#pragma once

#include "KelvorTypes.h"
#include "TClock.h"
#include "TClosing.h"
#include "TEdgeReceiver.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Carries calls between the program and the script of one embedded web page.
// Page to program: the page posts "<scheme>:Name(arg,...)"; the gate filters and
// decodes it, passes it over the bus to the gate with its tag, which converts the
// arguments and runs the receiver's operation on the user-interface thread.
// Program to page: CallScript runs a script after the current event; a page function
// that answers posts "<scheme>:return=<answer>".
class TEdgeBus;

class TEdgeGate : public QObject {
  Q_OBJECT

 public:
  using TResultProc = std::function<void(const QString&)>;

  // The gate hears and posts on `bus`, filters repeats by `clock` and stays quiet
  // once `closing` is requested; all three outlive it.
  TEdgeGate(TEdgeBus& bus, const TClock& clock, const TClosing& closing, TEdgeReceiver* receiver,
            TEdgeBrowser* browser, const QString& scheme, int tag, QObject* parent = nullptr);
  ~TEdgeGate() override;

  // The browser's message event.
  void WebMessageReceived(const QString& message);
  // Runs `script` in the page after the current event; `resultProc` (may be empty)
  // takes the page's next "return=" answer. An earlier awaited answer is forgotten.
  void CallScript(const QString& script, TResultProc resultProc = {});
  // Decodes, filters and strips one incoming message in place; true when it is to be handled.
  bool CheckURL(QString& text);
  // Runs one operation call ("Name(args)") of the receiver after the current event.
  void CallEvent(const QString& text);
  bool Loaded() const { return FScriptLoaded; }
  bool AwaitingAnswer() const { return bool(FResultProc); }

  // The parsing of a call, without a receiver: name and cleaned arguments.
  struct TCall {
    QString Name;
    QStringList Args;
  };
  static TCall ParseCall(const QString& text);
  static QString CleanArgument(QString arg);
  // The argument as the parameter kind wants it; nothing when it does not convert.
  static std::optional<QVariant> ConvertArgument(const QString& arg, TEdgeParamKind kind);

  // A value as a script string literal: whatever it holds, it stays text in the page.
  static QString ScriptString(const QString& value);
  // "name(\"a\",\"b\")" with every argument a string literal.
  static QString ScriptCall(const QString& name, const QStringList& args = {});

 private:
  void BusMessage(const QString& text);

  TEdgeBus& FBus;
  const TClock& FClock;
  const TClosing& FClosing;
  TEdgeReceiver* FReceiver;
  TEdgeBrowser* FWebBrowser;
  QString FScheme;
  int FTag;
  TResultProc FResultProc;
  TDateTime FLastReturnTime = 0.0;
  QString FLastReturnString;
  bool FScriptLoaded = false;
  QMetaObject::Connection FBusConnection;
};
