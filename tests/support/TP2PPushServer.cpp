#include "TP2PPushServer.h"

#include <QWebSocket>

TP2PPushServer::TP2PPushServer() : FServer(QStringLiteral("p2p"), QWebSocketServer::NonSecureMode) {
  QObject::connect(&FServer, &QWebSocketServer::newConnection, [this] {
    while (QWebSocket* socket = FServer.nextPendingConnection()) {
      ++Connections;
      FSockets.push_back(socket);
      for (const QByteArray& m : Greeting) socket->sendTextMessage(QString::fromUtf8(m));
    }
  });
}

TP2PPushServer::~TP2PPushServer() { DropAll(); }

bool TP2PPushServer::Listen(quint16 port) { return FServer.listen(QHostAddress::LocalHost, port); }

QString TP2PPushServer::Url() const { return QStringLiteral("ws://127.0.0.1:%1/v2/ws").arg(FPort ? FPort : Port()); }

void TP2PPushServer::Send(const QByteArray& message) {
  for (QWebSocket* s : FSockets)
    if (s->isValid()) s->sendTextMessage(QString::fromUtf8(message));
}

void TP2PPushServer::DropAll() {
  for (QWebSocket* s : FSockets) {
    s->abort();
    s->deleteLater();
  }
  FSockets.clear();
}

int TP2PPushServer::OpenCount() const {
  int n = 0;
  for (QWebSocket* s : FSockets)
    if (s->isValid()) ++n;
  return n;
}
