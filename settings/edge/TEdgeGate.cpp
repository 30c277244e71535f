/*
 * Turns text messages from a web page into calls on a receiver, and runs scripts in the page with
 * at most one answer awaited. CheckURL decodes and filters a message, which then either ends the
 * wait with its "return=" text or goes on the bus with the gate's tag behind it. The gate with
 * that tag parses it, converts the arguments by the operation's parameter kinds and queues the
 * operation on the event loop.
 */
#include "TEdgeGate.h"

#include "FcmSender.h"
#include "TEdgeBus.h"
#include "TLog.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace {

constexpr double kRepeatWindowDays = 2.0 / 86400.0;

QString TrimEnd(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1].isSpace()) --n;
  return s.left(n);
}

// Removes one pair of enclosing quotes; a doubled quote inside stands for one.
QString Unquote(const QString& s, QChar quote) {
  // The length check keeps a lone quote from counting as both ends of a pair. With single quotes,
  // 'it''s' becomes it's.
  if (s.size() >= 2 && s.front() == quote && s.back() == quote) {
    QString inner = s.mid(1, s.size() - 2);
    inner.replace(QString(2, quote), QString(quote));
    return inner;
  }
  return s;
}

}  // namespace

TEdgeGate::TEdgeGate(TEdgeBus& bus, const TClock& clock, const TClosing& closing, TEdgeReceiver* receiver,
                     TEdgeBrowser* browser, const QString& scheme, int tag, QObject* parent)
    : QObject(parent), FBus(bus), FClock(clock), FClosing(closing), FReceiver(receiver), FWebBrowser(browser), FScheme(scheme.toLower()), FTag(tag) {
  if (FWebBrowser) FWebBrowser->SetMessageHandler([this](const QString& m) { WebMessageReceived(m); });
  FBusConnection = connect(&FBus, &TEdgeBus::Message, this, &TEdgeGate::BusMessage);
}

TEdgeGate::~TEdgeGate() {
  disconnect(FBusConnection);
  if (FWebBrowser) FWebBrowser->SetMessageHandler({});
}

bool TEdgeGate::CheckURL(QString& text) {
  try {
    text = QUrl::fromPercentEncoding(text.toUtf8());
    const QString prefix = FScheme + u':';
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) return false;
    const TDateTime now = FClock.Now();
    // A repeat is the same decoded text, ignoring case, within two seconds of the last one
    // accepted. A dropped repeat does not renew the window: of equal messages at 0, 1.5 and 3
    // seconds, the first and third pass. After the clock is set back, the message passes too.
    if (now - FLastReturnTime < kRepeatWindowDays && now >= FLastReturnTime &&
        text.compare(FLastReturnString, Qt::CaseInsensitive) == 0)
      return false;
    FLastReturnString = text;
    FLastReturnTime = now;
    text = text.mid(prefix.size());
    return true;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TEdgeGate.CheckURL"), e);
    return false;
  }
}

void TEdgeGate::WebMessageReceived(const QString& message) {
  try {
    QString text = message;
    if (!CheckURL(text) || text.isEmpty()) return;
    static const QString kReturn = QStringLiteral("return=");
    if (text.startsWith(kReturn, Qt::CaseInsensitive)) {
      if (!FResultProc) return;
      // The callback leaves its slot before it runs, so it may itself use CallScript to wait for a
      // new answer. The slot is reset explicitly because a moved-from std::function is in an
      // unspecified state.
      const TResultProc proc = std::move(FResultProc);
      FResultProc = nullptr;
      proc(text.mid(kReturn.size()));
      return;
    }
    if (!FScriptLoaded && text.startsWith(QStringLiteral("ScriptLoaded"), Qt::CaseInsensitive)) {
      FScriptLoaded = true;
      FBus.Post(QStringLiteral("ScriptLoaded_") + QString::number(FTag));
      return;
    }
    FBus.Post(text + u'_' + QString::number(FTag));
  } catch (...) {
    // A page message that cannot be handled is dropped without a word to the page.
  }
}

void TEdgeGate::BusMessage(const QString& text) {
  if (FClosing.Requested()) return;
  const QString tag = QString::number(FTag);
  // This test comes first because the load notice also ends in the gate's tag and would otherwise
  // be taken for an operation call.
  if (text.compare(QStringLiteral("ScriptLoaded_") + tag, Qt::CaseInsensitive) == 0) {
    FScriptLoaded = true;
  } else if (text.endsWith(u'_' + tag)) {
    CallEvent(text.left(text.size() - 2));
  }
}

TEdgeGate::TCall TEdgeGate::ParseCall(const QString& text) {
  TCall call;
  const qsizetype open = text.indexOf(u'(');
  call.Name = (open < 0 ? text : text.left(open)).trimmed();
  QString rest = open < 0 ? QString() : text.mid(open + 1);
  // A statement's closing ";" after the call is not an argument.
  rest = TrimEnd(rest);
  if (rest.endsWith(u';')) rest = TrimEnd(rest.chopped(1));
  // The closing bracket is a separator here, so it never reaches an argument. "Move(3, 'a');"
  // gives the name Move and the arguments 3 and a; "Move()" and "Move" both give no arguments.
  for (const QString& piece : rest.split(QRegularExpression(QStringLiteral("[,)]")), Qt::SkipEmptyParts))
    call.Args << CleanArgument(piece);
  return call;
}

QString TEdgeGate::CleanArgument(QString arg) {
  arg = TrimEnd(arg);
  if (arg.endsWith(u';')) arg = TrimEnd(arg.chopped(1));
  if (arg.endsWith(u')')) arg.chop(1);
  arg = arg.trimmed();
  arg = Unquote(arg, u'\'');
  arg = Unquote(arg, u'"');
  return arg;
}

// Text that is no number becomes 0 for an integer parameter, while Boolean and Float yield
// nothing, which makes CallEvent give up the call. Boolean takes a whole number, nonzero being
// true, or the words true and false in any case.
std::optional<QVariant> TEdgeGate::ConvertArgument(const QString& arg, TEdgeParamKind kind) {
  bool ok = false;
  switch (kind) {
    case TEdgeParamKind::Integer: {
      const int v = arg.toInt(&ok);
      return QVariant(ok ? v : 0);
    }
    case TEdgeParamKind::Boolean: {
      const qlonglong v = arg.toLongLong(&ok);
      if (ok) return QVariant(v != 0);
      if (arg.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return QVariant(true);
      if (arg.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return QVariant(false);
      return std::nullopt;
    }
    case TEdgeParamKind::Float: {
      const double v = arg.toDouble(&ok);
      if (!ok) return std::nullopt;
      return QVariant(v);
    }
    case TEdgeParamKind::Text:
      return QVariant(arg);
  }
  return std::nullopt;
}

void TEdgeGate::CallEvent(const QString& text) {
  if (FClosing.Requested() || !FReceiver) return;
  try {
    const TCall call = ParseCall(text);
    for (const TEdgeOperation& op : FReceiver->EdgeOperations()) {
      if (op.Name.compare(call.Name, Qt::CaseInsensitive) != 0) continue;
      // The first operation with a matching name decides: a different argument count ends the call
      // without trying later operations of that name.
      if (qsizetype(op.Params.size()) != call.Args.size()) return;
      QVariantList args;
      for (qsizetype i = 0; i < call.Args.size(); ++i) {
        const std::optional<QVariant> v = ConvertArgument(call.Args[i], op.Params[size_t(i)]);
        if (!v) return;
        args << *v;
      }
      // The operation runs after the current event, never from inside the page's callback.
      QTimer::singleShot(0, this, [this, run = op.Run, args] {
        if (FClosing.Requested()) return;
        try {
          run(args);
        } catch (...) {
          // A failing operation is the receiver's business; the page learns nothing.
        }
      });
      return;
    }
  } catch (...) {
  }
}

void TEdgeGate::CallScript(const QString& script, TResultProc resultProc) {
  if (FClosing.Requested()) return;
  FResultProc = std::move(resultProc);
  // With the gate as the timer's context, a queued script is dropped if the gate is destroyed
  // first.
  QTimer::singleShot(0, this, [this, script] {
    if (FClosing.Requested() || !FWebBrowser) return;
    try {
      FWebBrowser->ExecuteScript(script);
    } catch (...) {
    }
  });
}

QString TEdgeGate::ScriptString(const QString& value) {
  QString body = JsonEscape(value);
  // Line and paragraph separators are valid in JSON but ended a script string in older engines.
  body.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
  return u'"' + body + u'"';
}

// Only the arguments are escaped; the name goes into the script as it stands.
QString TEdgeGate::ScriptCall(const QString& name, const QStringList& args) {
  QStringList literals;
  for (const QString& a : args) literals << ScriptString(a);
  return name + u'(' + literals.join(u',') + u')';
}
