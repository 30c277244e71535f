#pragma once

#include "THttpTestServer.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <mutex>

// JMA's earthquake documents on 127.0.0.1, laid out as on JMA's site: the list at
// /bosai/quake/data/list.json and each detail document beside it under its "json"
// name. Documents come from a folder (list.json and the detail files) or are set
// one by one; a missing one is answered 404. BaseUrl() stands in for JMA's site.
class TJmaLocalServer {
 public:
  static constexpr const char* DataPath = "/bosai/quake/data/";

  TJmaLocalServer();
  // Serves every file of `folder`; its "list.json" is the list.
  explicit TJmaLocalServer(const QString& folder);

  void SetList(const QByteArray& body) { SetDocument(QStringLiteral("list.json"), body); }
  void SetDocument(const QString& name, const QByteArray& body);
  // An answer of our own choosing for one name (a status, a stall, a huge body).
  void SetResponse(const QString& name, const THttpTestServer::TResponse& response);
  // An answer with a status, a content type and a body.
  static THttpTestServer::TResponse Answer(int status, const QByteArray& contentType, const QByteArray& body);
  void Remove(const QString& name);

  QString BaseUrl() const { return FServer.BaseUrl(); }
  int RequestCount() const { return FServer.RequestCount(); }
  // How often a name was asked for.
  int RequestsOf(const QString& name) const;
  void Stop() { FServer.Stop(); }

 private:
  THttpTestServer::TResponse Answer(const THttpTestServer::TRequest& request);

  mutable std::mutex FLock;
  QMap<QString, THttpTestServer::TResponse> FDocuments;
  THttpTestServer FServer;
};
