#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWebSocketServer>

class QWebSocket;

// A WebSocket server on 127.0.0.1 in P2P地震情報's manner: it sends each new
// connection what `Greeting` holds, and `Send` pushes a message to every open one.
class TP2PPushServer {
 public:
  TP2PPushServer();
  ~TP2PPushServer();
  TP2PPushServer(const TP2PPushServer&) = delete;
  TP2PPushServer& operator=(const TP2PPushServer&) = delete;

  bool Listen(quint16 port = 0);
  void Close() { FServer.close(); }
  quint16 Port() const { return FServer.serverPort(); }
  // ws://127.0.0.1:PORT/v2/ws (the port remembered last, once closed).
  QString Url() const;
  void RememberPort() { FPort = Port(); }
  void Send(const QByteArray& message);
  void DropAll();
  int OpenCount() const;

  QList<QByteArray> Greeting;
  int Connections = 0;

 private:
  QWebSocketServer FServer;
  QList<QWebSocket*> FSockets;
  quint16 FPort = 0;
};
