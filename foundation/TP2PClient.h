#pragma once

#include "KelvorTypes.h"
#include "NetSettings.h"
#include "P2PMessage.h"
#include "TClock.h"
#include "TClosing.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <memory>
#include <random>
#include <thread>

class QTimer;
class QWebSocket;

// Where P2PQuake is reached and what is taken from it.
struct TP2PSettings {
  bool Enabled = true;
  QString SocketUrl = QStringLiteral("wss://api.p2pquake.net/v2/ws");
  QString HistoryUrl = QStringLiteral("https://api.p2pquake.net/v2/history");
  QList<int> Codes{551, 552, 556};
  int HistoryLimit = 50;  // messages asked of the history
};

// The client of P2PQuake's relay of JMA's telegrams: its WebSocket, which pushes
// each message as it comes, and its history, read at the start and after every
// reconnect to fill the gap. Every message is handed on once (by its id), with the
// time it arrived on the program's clock; a message too big, not JSON or without
// what it needs is logged once and dropped. A connection that ends, fails or falls
// silent is made again after a wait that grows from 1 s to 60 s with some jitter; a
// ping every 15 s, with nothing heard for 45 s, marks a connection (or an attempt)
// as dead, so a dead one is noticed within a minute.
// Lives on the user-interface thread; the history is read on a thread of its own.
class TP2PClient : public QObject {
  Q_OBJECT

 public:
  struct TTiming {
    int FirstWaitMs = 1000;
    int MaxWaitMs = 60000;
    int PingMs = 15000;
    int DeadMs = 45000;
  };
  // The largest message taken from the WebSocket.
  static constexpr qint64 kMaxMessage = 2 * 1024 * 1024;

  // `clock` stamps arrivals; `closing` stops the client and a history read in
  // flight. Both outlive it.
  TP2PClient(const TClock& clock, const TClosing& closing, QObject* parent = nullptr);
  ~TP2PClient() override;

  void Start(const TP2PSettings& settings, const TNetSettings& net);
  void Stop();
  // For tests: shorter waits.
  void SetTiming(const TTiming& timing) { FTiming = timing; }
  bool Connected() const { return FConnected; }
  int Attempts() const { return FAttempt; }

  // The wait before connection attempt `attempt` (0 the first retry): 1 s doubling
  // up to 60 s, each within ±20 % (`jitter` in 0 … 1, 0.5 for none).
  static int WaitBefore(int attempt, double jitter, const TTiming& timing);

 Q_SIGNALS:
  // A new message; `fromHistory` when the history brought it.
  void Received(const TP2PMessage& message, TDateTime arrived, bool fromHistory);
  void ConnectionChanged(bool connected);
  // The relay answered: a connection made, a message, a pong or a history read.
  void Heard();
  // A new attempt is due in `waitMs`.
  void Reconnecting(int waitMs, int attempt);
  // The history was read (ok) or could not be.
  void HistoryRead(bool ok);

 private:
  void Connect();
  // Ends the connection or attempt without a reconnect of its own.
  void DropSocket();
  void ScheduleReconnect(const QString& cause = QStringLiteral("connection lost or refused"));
  // Anything from the relay over the socket: alive, and said so.
  void NoteHeard();
  void TextArrived(const QString& text);
  void Take(const TP2PReadResult& read, bool fromHistory);
  void ReadHistory();
  void HistoryArrived(const QByteArray& body, bool ok, const QString& error);
  void Watch();

  const TClock& FClock;
  const TClosing& FClosing;
  TP2PSettings FSettings;
  TNetSettings FNet;
  TTiming FTiming;
  std::unique_ptr<QWebSocket> FSocket;
  QTimer* FRetry = nullptr;
  QTimer* FWatch = nullptr;
  QElapsedTimer FLastHeard;
  bool FRunning = false;
  bool FConnected = false;
  int FAttempt = 0;
  std::mt19937 FRandom{std::random_device{}()};
  // The ids already handed on, the oldest first; a bounded memory.
  QSet<QString> FSeen;
  std::deque<QString> FSeenOrder;
  std::jthread FHistory;
  bool FHistoryAgain = false;
};
