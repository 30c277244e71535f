#pragma once

#include "NetSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

struct THttpResult {
  int Status = 0;      // HTTP status; 0 when no answer arrived
  QByteArray Body;     // decoded as the client's compression settings allow
  QString Error;       // why the request failed, empty on an answer
  bool TooLarge = false;       // refused because the body passed the settings' limit
  int64_t ReceivedBytes = 0;   // bytes of body read from the connection
  int64_t DecodedBytes = 0;    // bytes of body held after decompression
  bool IsOk() const { return Status == 200; }
};

// The uses whose refused (too large) body has been logged: a broken or hostile
// server answers the same way every second, so each use is logged once. A client
// keeps its own unless its owner hands it one shared by all the owner's clients.
class THttpRefusals {
 public:
  // True the first time for `use`.
  bool First(const QString& use);

 private:
  std::mutex FLock;
  QSet<QString> FLogged;
};

// A browser-like HTTP client. One instance belongs to one thread at a time; it
// keeps its connections and its cookies for its whole life.
class THttpClient {
 public:
  explicit THttpClient(const TNetSettings& settings);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Takes new settings; cookies and connections are kept.
  void Apply(const TNetSettings& settings);
  // Asked about every 100 ms while a request runs; when it holds, the transfer is
  // given up at once. Without one a request runs until it ends or times out: the
  // owner hands in its stop (the closing request, its thread's stop token).
  using TAbortCheck = std::function<bool()>;
  void SetAbortCheck(TAbortCheck check);
  // The memory of refusals logged, shared with the owner's other clients.
  void SetRefusals(std::shared_ptr<THttpRefusals> refusals);
  THttpResult Get(const QString& url);
  THttpResult Post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                   const QList<QPair<QByteArray, QByteArray>>& extraHeaders = {});

 private:
  THttpResult Perform(const QString& url, const QByteArray* postBody,
                      const QList<QByteArray>& extraHeaders);
  int Run();  // a CURLcode

  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

std::unique_ptr<THttpClient> NewHTTPClient(const TNetSettings& settings);

// The body of a GET as text when the status is 200, its lines joined with CR LF;
// empty for any other status or any failure. `encoding` names the body's text encoding;
// a stop requested on `stop` gives the request up.
QString GetText(const QString& url, const TNetSettings& settings, const QString& encoding = QStringLiteral("UTF-8"),
                std::stop_token stop = {});

// The default J-SHIS service address.
inline const QString kJshisBaseUrl = QStringLiteral("https://www.j-shis.bosai.go.jp");
// The URL of the mesh-information query for a point.
QString MeshInfoUrl(const QString& baseUrl, int version, float latitude, float longitude);
// The ground amplification factor of the mesh at a point as text; "1" when none was found.
QString GetMeshInfo(int version, float latitude, float longitude, const TNetSettings& settings,
                    const QString& baseUrl = kJshisBaseUrl, std::stop_token stop = {});
// The same, but nothing when the service gave no answer (no connection, a status other
// than 200, an empty body), so that a caller can keep what it had and say why.
std::optional<QString> FetchMeshInfo(int version, float latitude, float longitude, const TNetSettings& settings,
                                     const QString& baseUrl = kJshisBaseUrl, std::stop_token stop = {});
