/*
 * Holds one WebSocket to the relay and merges its pushed messages with those of an HTTP history
 * read into one stream of Received signals. Start opens the socket; each successful connect also
 * starts a history read on a worker thread, whose result is posted back to the application's
 * thread. Both paths end in Take, which filters by code and drops ids already seen. A lost socket,
 * or a silence found by Watch, leads through ScheduleReconnect and the retry timer back to
 * Connect. FRunning gates this loop, so after Stop no new attempt is made.
 */
#include "TP2PClient.h"

#include "THttpClient.h"
#include "TLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace {

// Bounds the memory of ids: the 4097th new id pushes out the oldest, which would then count as new
// if it came again.
constexpr size_t kSeenKept = 4096;

}  // namespace

TP2PClient::TP2PClient(const TClock& clock, const TClosing& closing, QObject* parent)
    : QObject(parent), FClock(clock), FClosing(closing) {
  FRetry = new QTimer(this);
  FRetry->setSingleShot(true);
  connect(FRetry, &QTimer::timeout, this, &TP2PClient::Connect);
  FWatch = new QTimer(this);
  connect(FWatch, &QTimer::timeout, this, &TP2PClient::Watch);
}

TP2PClient::~TP2PClient() {
  Stop();
  // Stop leaves a history read running, so it is ended here; the stop request is seen by the
  // read's abort check and keeps it from posting a result.
  if (FHistory.joinable()) {
    FHistory.request_stop();
    FHistory.join();
  }
}

// With the default timing, attempt 3 and jitter 0.5 give 1000 * 8 * 1.0 = 8000 ms. Attempt 6 is
// capped from 64000 to 60000 before the jitter, so it gives 48000 at jitter 0 and, after the final
// clamp, 60000 at jitter 1.
int TP2PClient::WaitBefore(int attempt, double jitter, const TTiming& timing) {
  const double base = std::min(double(timing.MaxWaitMs), timing.FirstWaitMs * std::pow(2.0, std::clamp(attempt, 0, 30)));
  const double factor = 0.8 + 0.4 * std::clamp(jitter, 0.0, 1.0);
  return int(std::clamp(base * factor, double(timing.FirstWaitMs) * 0.8, double(timing.MaxWaitMs)));
}

void TP2PClient::Start(const TP2PSettings& settings, const TNetSettings& net) {
  Stop();
  FSettings = settings;
  FNet = net.For(QStringLiteral("P2PQuake"), TBodyCap::JmaPage);
  if (!FSettings.Enabled || FClosing.Requested()) return;
  FRunning = true;
  FAttempt = 0;
  FWatch->start(std::max(50, FTiming.PingMs));
  Connect();
}

void TP2PClient::Stop() {
  FRunning = false;
  FRetry->stop();
  FWatch->stop();
  DropSocket();
}

void TP2PClient::DropSocket() {
  if (FSocket) {
    // Cutting the signals first keeps abort from reaching the disconnected handler, which would
    // schedule a reconnect. The object is deleted later because this may run inside one of its own
    // signals.
    FSocket->disconnect(this);
    FSocket->abort();
    FSocket.release()->deleteLater();
  }
  if (FConnected) {
    FConnected = false;
    Q_EMIT ConnectionChanged(false);
  }
}

void TP2PClient::Connect() {
  if (!FRunning || FClosing.Requested()) return;
  DropSocket();
  FSocket = std::make_unique<QWebSocket>();
  FSocket->setMaxAllowedIncomingMessageSize(quint64(kMaxMessage));
  connect(FSocket.get(), &QWebSocket::connected, this, [this] {
    FConnected = true;
    FAttempt = 0;
    AddLog(ltInfo, QStringLiteral("TP2PClient"), QStringLiteral("connected to ") + FSettings.SocketUrl);
    Q_EMIT ConnectionChanged(true);
    NoteHeard();
    ReadHistory();
  });
  connect(FSocket.get(), &QWebSocket::disconnected, this, [this] {
    const bool was = FConnected;
    FConnected = false;
    // An attempt that never connected changes no state to report, but it still needs the retry
    // below.
    if (was) Q_EMIT ConnectionChanged(false);
    // A message over the cap makes the socket close the connection itself: said as such.
    ScheduleReconnect(FSocket && FSocket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData
                          ? QStringLiteral("message over %1 bytes refused, connection closed").arg(kMaxMessage)
                          : QStringLiteral("connection lost or refused"));
  });
  connect(FSocket.get(), &QWebSocket::textMessageReceived, this, &TP2PClient::TextArrived);
  connect(FSocket.get(), &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& data) {
    NoteHeard();
    AddLog(ltNetError, QStringLiteral("TP2PClient"), QStringLiteral("binary message of %1 bytes dropped").arg(data.size()));
  });
  connect(FSocket.get(), &QWebSocket::pong, this, &TP2PClient::NoteHeard);
  // The silence is counted from here, so an attempt that is still opening gets the full DeadMs.
  FLastHeard.restart();
  FSocket->open(QUrl(FSettings.SocketUrl));
}

void TP2PClient::ScheduleReconnect(const QString& cause) {
  // A retry already pending stands, so one failure reported twice neither restarts the wait nor
  // raises the attempt count.
  if (!FRunning || FClosing.Requested() || FRetry->isActive()) return;
  const int wait = WaitBefore(FAttempt, std::uniform_real_distribution<double>(0.0, 1.0)(FRandom), FTiming);
  ++FAttempt;
  AddLog(ltNetError, QStringLiteral("TP2PClient"),
         cause + QStringLiteral("; attempt %1 in %2 ms").arg(FAttempt).arg(wait));
  Q_EMIT Reconnecting(wait, FAttempt);
  FRetry->start(wait);
}

void TP2PClient::Watch() {
  if (!FRunning || !FSocket || FRetry->isActive()) return;
  // With the default timing the check runs every 15 s, so silence beyond 45 s is found by about 60
  // s.
  if (FLastHeard.elapsed() > FTiming.DeadMs) {
    // Silent for too long, open or still opening: taken for dead.
    AddLog(ltNetError, QStringLiteral("TP2PClient"), QStringLiteral("no answer for %1 ms").arg(FLastHeard.elapsed()));
    DropSocket();
    ScheduleReconnect();
    return;
  }
  if (FConnected) FSocket->ping();
}

void TP2PClient::NoteHeard() {
  FLastHeard.restart();
  Q_EMIT Heard();
}

void TP2PClient::TextArrived(const QString& text) {
  NoteHeard();
  // The limit is in bytes, so the UTF-8 form is measured, not the count of QString characters.
  const QByteArray bytes = text.toUtf8();
  if (bytes.size() > kMaxMessage) {
    AddLog(ltNetError, QStringLiteral("TP2PClient"), QStringLiteral("message of %1 bytes dropped").arg(bytes.size()));
    return;
  }
  Take(ReadP2PMessages(bytes), false);
}

void TP2PClient::Take(const TP2PReadResult& read, bool fromHistory) {
  for (const QString& problem : read.Problems) AddLog(ltNetError, QStringLiteral("TP2PClient"), problem);
  const TDateTime arrived = FClock.Now();
  // The history gives the newest first; they are handed on in the order they were received.
  std::vector<const TP2PMessage*> order;
  for (const TP2PMessage& m : read.Messages) order.push_back(&m);
  if (fromHistory)
    std::stable_sort(order.begin(), order.end(), [](const TP2PMessage* a, const TP2PMessage* b) { return a->Time < b->Time; });
  for (const TP2PMessage* m : order) {
    if (!FSettings.Codes.contains(m->Code) || FSeen.contains(m->Id)) continue;
    FSeen.insert(m->Id);
    FSeenOrder.push_back(m->Id);
    if (FSeenOrder.size() > kSeenKept) {
      FSeen.remove(FSeenOrder.front());
      FSeenOrder.pop_front();
    }
    Q_EMIT Received(*m, arrived, fromHistory);
  }
}

void TP2PClient::ReadHistory() {
  // The thread stays joinable until HistoryArrived joins it, so this also holds when the download
  // is done but its result is still queued.
  if (FHistory.joinable()) {
    // A read still running finishes first; then the history is read once more.
    FHistoryAgain = true;
    return;
  }
  QUrl url(FSettings.HistoryUrl);
  // Starting from the URL keeps a query it already has; the default settings add
  // codes=551&codes=552&codes=556&limit=50.
  QUrlQuery query(url);
  for (int code : FSettings.Codes) query.addQueryItem(QStringLiteral("codes"), QString::number(code));
  query.addQueryItem(QStringLiteral("limit"), QString::number(FSettings.HistoryLimit));
  url.setQuery(query);
  QPointer<TP2PClient> self(this);
  // The thread works on copies and touches no member; `self` is only looked at in the queued call,
  // where a destroyed client reads as null.
  FHistory = std::jthread([self, url, net = FNet, closing = FClosing.Token()](std::stop_token stop) {
    THttpClient http(net);
    http.SetAbortCheck([&] { return stop.stop_requested() || closing.stop_requested(); });
    const THttpResult result = http.Get(url.toString(QUrl::FullyEncoded));
    const bool ok = result.IsOk();
    const QByteArray body = ok ? result.Body : QByteArray();
    const QString error = ok ? QString() : QStringLiteral("%1 %2").arg(result.Status).arg(result.Error);
    if (stop.stop_requested() || closing.stop_requested()) return;
    QMetaObject::invokeMethod(
        qApp, [self, body, ok, error] { if (self) self->HistoryArrived(body, ok, error); }, Qt::QueuedConnection);
  });
}

void TP2PClient::HistoryArrived(const QByteArray& body, bool ok, const QString& error) {
  // Posting this call was the thread's last act, so the join is short, and it frees FHistory for
  // the next read.
  if (FHistory.joinable()) FHistory.join();
  if (!ok) {
    FHistoryAgain = false;
    AddLog(ltNetError, QStringLiteral("TP2PClient"), QStringLiteral("history not read: ") + error);
    Q_EMIT HistoryRead(false);
    return;
  }
  Q_EMIT Heard();
  Take(ReadP2PMessages(body), true);
  Q_EMIT HistoryRead(true);
  if (FHistoryAgain && FConnected) {
    FHistoryAgain = false;
    ReadHistory();
  }
}
