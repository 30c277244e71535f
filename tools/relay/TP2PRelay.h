#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QWebSocketServer>

#include <functional>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;

// One message the relay sends: when it is due, its code and its text (with its id,
// code and time).
struct TRelayMessage {
  TDateTime Due = 0;
  int Code = 0;
  QByteArray Json;
};

// P2P地震情報 on 127.0.0.1, for the developer tools: ws://127.0.0.1:PORT/v2/ws pushes
// each message when it falls due, and http://127.0.0.1:PORT/v2/history returns those
// due so far, newest first (with the relay's `limit` and `codes` query). Every other
// GET goes to `Other`, or is answered 404.
class TP2PRelay {
 public:
  // The messages due by `now`, oldest first.
  using TDue = std::function<std::vector<TRelayMessage>(TDateTime now)>;
  struct TAnswer {
    QByteArray Status = "200 OK";
    QByteArray Body;
  };
  // The answer to a GET request of another path (its whole text), or none for 404.
  using TOther = std::function<std::optional<TAnswer>(const QByteArray& request)>;

  TP2PRelay(TDue due, TOther other = {});
  ~TP2PRelay();
  TP2PRelay(const TP2PRelay&) = delete;
  TP2PRelay& operator=(const TP2PRelay&) = delete;

  bool Listen(quint16 port);
  quint16 Port() const;
  // Called when a WebSocket connection opens (before anything is pushed to it).
  std::function<void()> Connected;
  // Messages due longer ago than this when first seen are history, not news: not pushed.
  double PushWithinSec = 5.0;
  QByteArray History(const QByteArray& query) const;

 private:
  void Request(QTcpSocket* socket);
  void Push();

  TDue FDue;
  TOther FOther;
  QTcpServer* FHttp;
  QWebSocketServer FSockets;
  QList<QWebSocket*> FOpen;
  QTimer FTimer;
  QSet<QByteArray> FSent;
};
