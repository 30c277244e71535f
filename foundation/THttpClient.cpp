#include "THttpClient.h"

#include "ParseHelpers.h"
#include "TLog.h"

#include <QStringDecoder>

#include <curl/curl.h>
#include <zlib.h>

#include <exception>
#include <mutex>

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  const QByteArray line(data, qsizetype(size * count));
  QByteArray& encoding = *static_cast<QByteArray*>(user);
  // A new status line starts the headers of the next answer (after a redirect).
  if (line.startsWith("HTTP/")) encoding.clear();
  else if (line.toLower().startsWith("content-encoding:")) encoding = line.mid(17).trimmed().toLower();
  return size * count;
}

// Inflates a gzip (windowBits 31), zlib (15) or raw deflate (-15) stream; false when it is broken.
bool Inflate(const QByteArray& in, int windowBits, QByteArray& out) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  zs.avail_in = uInt(in.size());
  QByteArray result;
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    result.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // input ended early
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  out = std::move(result);
  return true;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
  return size * count;
}

const char* kAccept =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8,"
    "application/signed-exchange;v=b3;q=0.9";
const char* kAcceptLanguage = "Accept-Language: ja,en-US;q=0.9,en;q=0.8";

}  // namespace

struct THttpClient::TImpl {
  CURL* Curl = nullptr;
  TNetSettings Settings;
};

THttpClient::THttpClient(const TNetSettings& settings) : FImpl(std::make_unique<TImpl>()) {
  GlobalInit();
  FImpl->Curl = curl_easy_init();
  if (FImpl->Curl) {
    // An empty cookie file switches the cookie engine on without reading a file.
    curl_easy_setopt(FImpl->Curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(FImpl->Curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(FImpl->Curl, CURLOPT_HEADERFUNCTION, &WriteHeader);
  }
  Apply(settings);
}

THttpClient::~THttpClient() {
  if (FImpl->Curl) curl_easy_cleanup(FImpl->Curl);
}

void THttpClient::Apply(const TNetSettings& settings) {
  FImpl->Settings = settings;
  CURL* c = FImpl->Curl;
  if (!c) return;
  curl_easy_setopt(c, CURLOPT_USERAGENT, settings.UserAgent.toUtf8().constData());
  // The header is sent exactly as written (below) and the body is decoded here,
  // only for the encodings the setting names.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);
  curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings.TimeOutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings.TimeOutMs));
}

THttpResult THttpClient::Get(const QString& url) { return Perform(url, nullptr, {}); }

THttpResult THttpClient::Post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                              const QList<QPair<QByteArray, QByteArray>>& extraHeaders) {
  QList<QByteArray> headers{"Content-Type: " + contentType};
  for (const auto& h : extraHeaders) headers << h.first + ": " + h.second;
  return Perform(url, &body, headers);
}

THttpResult THttpClient::Perform(const QString& url, const QByteArray* postBody,
                                 const QList<QByteArray>& extraHeaders) {
  THttpResult result;
  CURL* c = FImpl->Curl;
  if (!c) {
    result.Error = QStringLiteral("HTTP client not available");
    return result;
  }
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, kAccept);
  headers = curl_slist_append(headers, kAcceptLanguage);
  const QByteArray encoding = "Accept-Encoding: " + FImpl->Settings.AcceptEncoding.toUtf8();
  headers = curl_slist_append(headers, FImpl->Settings.AcceptEncoding.isEmpty() ? "Accept-Encoding:" : encoding.constData());
  for (const QByteArray& h : extraHeaders) headers = curl_slist_append(headers, h.constData());
  // Without this libcurl would wait for a "100 Continue" before sending larger bodies.
  headers = curl_slist_append(headers, "Expect:");

  const QByteArray urlBytes = url.toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.Body);
  QByteArray contentEncoding;
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &contentEncoding);
  if (postBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.Status = int(status);
    const QString accepted = FImpl->Settings.AcceptEncoding;
    const bool gzip = contentEncoding == "gzip" && accepted.contains(u"gzip", Qt::CaseInsensitive);
    const bool deflate = contentEncoding == "deflate" && accepted.contains(u"deflate", Qt::CaseInsensitive);
    if (gzip || deflate) {
      QByteArray decoded;
      const bool ok = gzip ? Inflate(result.Body, 15 + 16, decoded)
                           : Inflate(result.Body, 15, decoded) || Inflate(result.Body, -15, decoded);
      if (ok) {
        result.Body = std::move(decoded);
      } else {
        result.Status = 0;
        result.Body.clear();
        result.Error = QStringLiteral("the compressed body is damaged");
      }
    }
  } else {
    result.Error = QString::fromUtf8(curl_easy_strerror(rc));
    result.Body.clear();
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
  curl_slist_free_all(headers);
  return result;
}

std::unique_ptr<THttpClient> NewHTTPClient(const TNetSettings& settings) {
  return std::make_unique<THttpClient>(settings);
}

QString GetText(const QString& url, const TNetSettings& settings, const QString& encoding) {
  try {
    THttpClient client(settings);
    const THttpResult r = client.Get(url);
    if (!r.IsOk()) return {};
    QStringDecoder decoder(encoding.toUtf8().constData());
    QString text = decoder.isValid() ? decoder.decode(r.Body) : QString::fromUtf8(r.Body);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
  } catch (...) {
    return {};
  }
}

QString MeshInfoUrl(const QString& baseUrl, int version, float latitude, float longitude) {
  return QStringLiteral("%1/map/api/sstrct/V%2/meshinfo.gml?position=%3,%4&epsg=4326")
      .arg(baseUrl)
      .arg(version)
      .arg(ShortestText(longitude), ShortestText(latitude));
}

QString GetMeshInfo(int version, float latitude, float longitude, const TNetSettings& settings,
                    const QString& baseUrl) {
  QString result = QStringLiteral("1");
  try {
    if (!(latitude >= 20.0f && latitude <= 46.0f && longitude >= 122.0f && longitude <= 154.0f && version >= 1 &&
          version <= 3))
      return result;
    const QString text = GetText(MeshInfoUrl(baseUrl, version, latitude, longitude), settings);
    const QString open = QStringLiteral("<jshis:ARV>"), close = QStringLiteral("</jshis:ARV>");
    const qsizetype a = text.indexOf(open);
    const qsizetype b = text.indexOf(close);
    if (a >= 0 && b >= 0 && b >= a + open.size()) result = text.mid(a + open.size(), b - a - open.size());
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("CommonUnit.GetMeshInfo"), QString::fromUtf8(e.what()));
  }
  return result;
}
