/*
 * Serves prepared responses by name through a THttpTestServer. The server's workers look names up
 * in FDocuments while the test may be changing it, so both sides take FLock. A change applies from
 * the next lookup.
 */
#include "TJmaLocalServer.h"

#include <QDir>
#include <QFile>

// FServer is declared last, so the map and its lock exist before its threads start and outlive
// them at destruction.
TJmaLocalServer::TJmaLocalServer() : FServer([this](const THttpTestServer::TRequest& r) { return Answer(r); }) {}

TJmaLocalServer::TJmaLocalServer(const QString& folder) : TJmaLocalServer() {
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files)) {
    QFile file(dir.filePath(name));
    // The server is already running here; a file that cannot be opened is left out and answers
    // 404.
    if (file.open(QIODevice::ReadOnly)) SetDocument(name, file.readAll());
  }
}

void TJmaLocalServer::SetDocument(const QString& name, const QByteArray& body) {
  THttpTestServer::TResponse response;
  response.Body = body;
  SetResponse(name, response);
}

void TJmaLocalServer::SetResponse(const QString& name, const THttpTestServer::TResponse& response) {
  std::lock_guard lock(FLock);
  FDocuments[name] = response;
}

THttpTestServer::TResponse TJmaLocalServer::Answer(int status, const QByteArray& contentType, const QByteArray& body) {
  THttpTestServer::TResponse response;
  response.Status = status;
  response.ContentType = contentType;
  response.Body = body;
  return response;
}

void TJmaLocalServer::Remove(const QString& name) {
  std::lock_guard lock(FLock);
  FDocuments.remove(name);
}

int TJmaLocalServer::RequestsOf(const QString& name) const {
  const QByteArray path = QByteArray(DataPath) + name.toUtf8();
  int n = 0;
  for (const THttpTestServer::TRequest& r : FServer.Requests())
    if (r.Path == path) ++n;
  return n;
}

THttpTestServer::TResponse TJmaLocalServer::Answer(const THttpTestServer::TRequest& request) {
  THttpTestServer::TResponse notFound;
  notFound.Status = 404;
  notFound.ContentType = "text/html";
  notFound.Body = "<html><body>404 Not Found</body></html>";
  if (!request.Path.startsWith(DataPath)) return notFound;
  // "/bosai/quake/data/list.json" leaves "list.json", which must match a key exactly.
  const QString name = QString::fromUtf8(request.Path.mid(qsizetype(qstrlen(DataPath))));
  std::lock_guard lock(FLock);
  const auto it = FDocuments.constFind(name);
  return it == FDocuments.constEnd() ? notFound : *it;
}
