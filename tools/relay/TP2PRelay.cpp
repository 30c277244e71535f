/*
 * Serves WebSocket and HTTP clients on one local port. The TCP server accepts each connection, and
 * its first bytes decide whether it is handed to the WebSocket server, which never listens itself,
 * or answered once and closed. A 200 ms timer asks FDue what is due and sends what is new to the
 * open sockets, while each history request asks the same FDue, so both follow one list. All of it
 * runs from Qt's event loop.
 */
#include "TP2PRelay.h"

#include "DateTimeUtils.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

TP2PRelay::TP2PRelay(TDue due, TOther other)
    : FDue(std::move(due)), FOther(std::move(other)), FHttp(new QTcpServer),
      FSockets(QStringLiteral("kelvor-relay"), QWebSocketServer::NonSecureMode) {
  QObject::connect(&FSockets, &QWebSocketServer::newConnection, [this] {
    while (QWebSocket* socket = FSockets.nextPendingConnection()) {
      FOpen << socket;
      QObject::connect(socket, &QWebSocket::disconnected, [this, socket] {
        FOpen.removeAll(socket);
        socket->deleteLater();
      });
      if (Connected) Connected();
    }
  });
  QObject::connect(FHttp, &QTcpServer::newConnection, [this] {
    while (QTcpSocket* socket = FHttp->nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Request(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Push(); });
  FTimer.start(200);
}

TP2PRelay::~TP2PRelay() {
  for (QWebSocket* s : FOpen) s->abort();
  delete FHttp;
}

bool TP2PRelay::Listen(quint16 port) { return FHttp->listen(QHostAddress::LocalHost, port); }

quint16 TP2PRelay::Port() const { return FHttp->serverPort(); }

void TP2PRelay::Request(QTcpSocket* socket) {
  if (socket->peek(10) == "GET /v2/ws") {
    // The WebSocket server reads the handshake itself.
    socket->disconnect();
    FSockets.handleConnection(socket);
    return;
  }
  const QByteArray request = socket->readAll();
  TAnswer answer{"404 Not Found", {}};
  if (request.startsWith("GET /v2/history")) {
    // The target lies between the method and the next space: "GET /v2/history?limit=5 HTTP/1.1"
    // gives "/v2/history?limit=5".
    const QByteArray target = request.mid(4, request.indexOf(' ', 4) - 4);
    const qsizetype query = target.indexOf('?');
    answer.Body = History(query < 0 ? QByteArray() : target.mid(query + 1));
    answer.Status = "200 OK";
  } else if (FOther) {
    if (std::optional<TAnswer> other = FOther(request)) answer = std::move(*other);
  }
  socket->write("HTTP/1.1 " + answer.Status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" + answer.Body);
  socket->disconnectFromHost();
}

QByteArray TP2PRelay::History(const QByteArray& query) const {
  const QUrlQuery q{QString::fromLatin1(query)};
  const int limit = q.hasQueryItem(QStringLiteral("limit")) ? q.queryItemValue(QStringLiteral("limit")).toInt() : 10;
  const QStringList codes = q.allQueryItemValues(QStringLiteral("codes"));
  const std::vector<TRelayMessage> due = FDue(SystemNow());
  QList<QByteArray> items;
  // Walks from the newest back. The limit counts matches only, after the codes filter, and a zero,
  // negative or unreadable limit still returns one.
  for (auto it = due.rbegin(); it != due.rend() && items.size() < std::max(1, limit); ++it)
    if (codes.isEmpty() || codes.contains(QString::number(it->Code))) items << it->Json;
  return '[' + items.join(',') + ']';
}

void TP2PRelay::Push() {
  for (const TRelayMessage& m : FDue(SystemNow())) {
    if (FSent.contains(m.Json)) continue;
    // Marked before the age check and even with no socket open, so a message passed over once is
    // not pushed to a later connection.
    FSent.insert(m.Json);
    if ((SystemNow() - m.Due) * SecsPerDay > PushWithinSec) continue;
    for (QWebSocket* socket : FOpen) socket->sendTextMessage(QString::fromUtf8(m.Json));
  }
}
