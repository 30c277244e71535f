/*
 * Performs HTTP requests with libcurl and returns each outcome as a THttpResult, with failures
 * described in its Error text. Get and Post both lead to Perform, which sets the per-request
 * options, lets Run drive the transfer and then sorts the outcome. During Run the callbacks feed
 * headers and body to a TBodySink, which enforces the size limit and inflates compressed data. The
 * easy handle is reused between requests, so whatever Perform points at its own locals must be
 * cleared before it returns. GetText and the mesh functions at the end build on a client that
 * lives for one request.
 */
#include "THttpClient.h"

#include "ParseHelpers.h"
#include "TLog.h"

#include <QSet>
#include <QStringDecoder>

#include <curl/curl.h>
#include <zlib.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <exception>
#include <mutex>
#include <utility>

namespace {

// Clients may be constructed on several threads, and call_once makes the later ones wait until the
// library is set up.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives one answer's body: counts and caps what arrives, and inflates it on the
// fly when the answer is compressed in an encoding the settings accept, so neither
// the compressed nor the inflated form ever grows past the limit.
class TBodySink {
 public:
  TBodySink(QByteArray& body, int64_t cap, const QString& accepted)
      : FBody(body),
        FCap(cap),
        FAcceptGzip(accepted.contains(u"gzip", Qt::CaseInsensitive)),
        FAcceptDeflate(accepted.contains(u"deflate", Qt::CaseInsensitive)) {}
  ~TBodySink() { EndInflate(); }
  TBodySink(const TBodySink&) = delete;
  TBodySink& operator=(const TBodySink&) = delete;

  // A header line of the answer (a status line starts the headers of the next one).
  void Header(const QByteArray& line) {
    if (line.startsWith("HTTP/")) {
      // After a redirect the headers of the next answer follow, and the encoding of the earlier
      // one must not apply to its body.
      FEncoding.clear();
    } else if (line.size() > 17 && line.left(17).toLower() == "content-encoding:") {
      // The prefix "content-encoding:" is 17 characters long, so the value starts at index 17.
      // Lower case lets Start compare it directly.
      FEncoding = line.mid(17).trimmed().toLower();
    }
  }

  // False stops the transfer: the body is too large or its compression is broken.
  bool Append(const char* data, size_t size) {
    FReceived += int64_t(size);
    // This limits the bytes as they arrive; Inflate applies the same limit again to the decoded
    // size, because a small compressed body can expand greatly.
    if (FReceived > FCap) return Refuse();
    if (FDone) return true;  // bytes after the end of a compressed stream are ignored
    // The decoding mode is chosen at the first body data, when the headers that name the encoding
    // have been seen.
    if (!FStarted) Start();
    switch (FMode) {
      case TMode::Plain:
        FBody.append(data, qsizetype(size));
        return true;
      case TMode::DeflateUnknown: {
        // A zlib header or a raw deflate stream: the first two bytes tell.
        FPending.append(data, qsizetype(size));
        // A single byte is held back until the next call. If no more arrives, the mode stays
        // DeflateUnknown and Complete reports false.
        if (FPending.size() < 2) return true;
        const auto b0 = uint8_t(FPending[0]), b1 = uint8_t(FPending[1]);
        // The low four bits must be 8 and the two bytes, read as one big-endian number, divisible
        // by 31. For example 0x78 0x9C is 30876 = 31 × 996, a zlib header. Window bits 15 make
        // zlib expect that header, -15 a raw stream.
        const bool zlibHeader = (b0 & 0x0F) == 8 && ((b0 << 8) | b1) % 31 == 0;
        if (!BeginInflate(zlibHeader ? 15 : -15)) return Break();
        // The bytes used for the test are part of the stream and must be inflated as well.
        const QByteArray pending = std::exchange(FPending, QByteArray());
        return Inflate(pending.constData(), size_t(pending.size()));
      }
      case TMode::Inflating:
        return Inflate(data, size);
    }
    return Break();
  }

  // Whether a compressed body ended where its stream ends.
  bool Complete() const { return FMode == TMode::Plain || FDone; }
  bool TooLarge() const { return FTooLarge; }
  bool Broken() const { return FBroken; }
  int64_t Received() const { return FReceived; }

 private:
  enum class TMode { Plain, DeflateUnknown, Inflating };

  // An encoding that is unknown or was not accepted leaves the mode at Plain, so the body is
  // passed on as received.
  void Start() {
    FStarted = true;
    if (FEncoding == "gzip" && FAcceptGzip) {
      // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
      if (!BeginInflate(15 + 16)) FBroken = true;
    } else if (FEncoding == "deflate" && FAcceptDeflate) {
      FMode = TMode::DeflateUnknown;
    }
  }
  bool BeginInflate(int windowBits) {
    if (inflateInit2(&FStream, windowBits) != Z_OK) return false;
    FInflating = true;
    FMode = TMode::Inflating;
    return true;
  }
  // The flag allows repeated calls: the stream is released once, whether at its end, on a refusal
  // or in the destructor.
  void EndInflate() {
    if (FInflating) inflateEnd(&FStream);
    FInflating = false;
  }
  bool Inflate(const char* data, size_t size) {
    if (FBroken) return false;
    FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    FStream.avail_in = uInt(size);
    char chunk[16384];
    while (FStream.avail_in > 0) {
      FStream.next_out = reinterpret_cast<Bytef*>(chunk);
      FStream.avail_out = sizeof chunk;
      const int rc = inflate(&FStream, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Break();
      const qsizetype produced = qsizetype(sizeof chunk - FStream.avail_out);
      // Checked before appending, so the body never exceeds the limit, not even by one chunk.
      if (int64_t(FBody.size()) + produced > FCap) return Refuse();
      FBody.append(chunk, produced);
      if (rc == Z_STREAM_END) {
        // The rest of the input is dropped here, and Append ignores what still arrives apart from
        // counting it.
        FDone = true;
        EndInflate();
        return true;
      }
      // Neither input nor output can advance, so another turn would loop forever.
      if (rc == Z_BUF_ERROR && produced == 0) return Break();
    }
    return true;
  }
  // Assigning a new array gives up this reference to the data instead of keeping its capacity. The
  // false result reaches libcurl through WriteBody as a short write, which ends the transfer.
  bool Refuse() {
    FTooLarge = true;
    FBody = QByteArray();
    EndInflate();
    return false;
  }
  bool Break() {
    FBroken = true;
    FBody = QByteArray();
    EndInflate();
    return false;
  }

  // Refers to the caller's array, which must outlive the sink.
  QByteArray& FBody;
  const int64_t FCap;
  const bool FAcceptGzip, FAcceptDeflate;
  QByteArray FEncoding;
  QByteArray FPending;
  TMode FMode = TMode::Plain;
  z_stream FStream{};
  bool FStarted = false, FInflating = false, FDone = false, FTooLarge = false, FBroken = false;
  int64_t FReceived = 0;
};

size_t WriteHeader(char* data, size_t size, size_t count, void* user) {
  try {
    static_cast<TBodySink*>(user)->Header(QByteArray(data, qsizetype(size * count)));
    return size * count;
  } catch (...) {
    return 0;  // no exception may unwind through libcurl
  }
}

// Any return other than the number of bytes offered makes libcurl fail the transfer with a write
// error. Perform therefore looks at the sink's flags before the result code to learn the real
// cause.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  try {
    return static_cast<TBodySink*>(user)->Append(data, size * count) ? size * count : 0;
  } catch (...) {
    return 0;
  }
}

// A nonzero return makes libcurl abort the transfer. An exception from the check counts as a
// request to abort, and an empty check lets the transfer go on.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  try {
    const auto& check = *static_cast<const THttpClient::TAbortCheck*>(user);
    return check && check() ? 1 : 0;
  } catch (...) {
    return 1;
  }
}

// Logs the first refusal of each use only (see THttpRefusals).
void LogTooLarge(THttpRefusals& refusals, const QString& use, int64_t cap, const QString& url) {
  if (!refusals.First(use)) return;
  AddLog(ltNetError, QStringLiteral("THttpClient.Perform"),
         QStringLiteral("%1 larger than %2 bytes refused (%3); later ones are refused without a line")
             .arg(use)
             .arg(cap)
             .arg(url));
}

// Hands the pages of a large refused body back to the system at once.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

const char* kAccept =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;q=0.8,"
    "application/signed-exchange;v=b3;q=0.9";
const char* kAcceptLanguage = "Accept-Language: ja,en-US;q=0.9,en;q=0.8";

}  // namespace

struct THttpClient::TImpl {
  CURL* Curl = nullptr;
  // Requests run through a multi handle of their own, so a stalled transfer is
  // looked at (and can be given up) every 100 ms rather than about once a second.
  CURLM* Multi = nullptr;
  // A copy, so Perform can read the settings after the caller's object is gone.
  TNetSettings Settings;
  TAbortCheck Abort;
  std::shared_ptr<THttpRefusals> Refusals = std::make_shared<THttpRefusals>();
};

THttpClient::THttpClient(const TNetSettings& settings) : FImpl(std::make_unique<TImpl>()) {
  GlobalInit();
  FImpl->Curl = curl_easy_init();
  FImpl->Multi = curl_multi_init();
  if (FImpl->Curl) {
    // An empty cookie file switches the cookie engine on without reading a file.
    curl_easy_setopt(FImpl->Curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(FImpl->Curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(FImpl->Curl, CURLOPT_HEADERFUNCTION, &WriteHeader);
    curl_easy_setopt(FImpl->Curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(FImpl->Curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    // libcurl keeps this address. SetAbortCheck assigns to the same object, so a new check takes
    // effect without setting the option again.
    curl_easy_setopt(FImpl->Curl, CURLOPT_XFERINFODATA, &FImpl->Abort);
  }
  Apply(settings);
}

THttpClient::~THttpClient() {
  // The easy handle goes first; Run has already detached it from the multi handle.
  if (FImpl->Curl) curl_easy_cleanup(FImpl->Curl);
  if (FImpl->Multi) curl_multi_cleanup(FImpl->Multi);
}

void THttpClient::SetAbortCheck(TAbortCheck check) { FImpl->Abort = std::move(check); }

void THttpClient::SetRefusals(std::shared_ptr<THttpRefusals> refusals) {
  // A null pointer is ignored because Perform dereferences Refusals without a test.
  if (refusals) FImpl->Refusals = std::move(refusals);
}

bool THttpRefusals::First(const QString& use) {
  // Test and insertion share one lock, so of several threads refusing for the same use exactly one
  // gets true.
  std::lock_guard lock(FLock);
  if (FLogged.contains(use)) return false;
  FLogged.insert(use);
  return true;
}

void THttpClient::Apply(const TNetSettings& settings) {
  FImpl->Settings = settings;
  CURL* c = FImpl->Curl;
  if (!c) return;
  // libcurl copies string options such as this one, so the temporary may end with the statement.
  curl_easy_setopt(c, CURLOPT_USERAGENT, settings.UserAgent.toUtf8().constData());
  // The header is sent exactly as written (below) and the body is decoded here,
  // only for the encodings the setting names.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);
  curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // The same limit applies to connecting and to the whole request, connecting included.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings.TimeOutMs));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings.TimeOutMs));
  // An answer that announces a longer body is refused before any of it is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(settings.MaxBodyBytes));
}

THttpResult THttpClient::Get(const QString& url) { return Perform(url, nullptr, {}); }

THttpResult THttpClient::Post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                              const QList<QPair<QByteArray, QByteArray>>& extraHeaders) {
  QList<QByteArray> headers{"Content-Type: " + contentType};
  for (const auto& h : extraHeaders) headers << h.first + ": " + h.second;
  return Perform(url, &body, headers);
}

// Runs the transfer on the client's multi handle, looking at the abort check
// between turns; the result is what curl_easy_perform would have returned.
int THttpClient::Run() {
  CURL* c = FImpl->Curl;
  CURLM* m = FImpl->Multi;
  // The handle was not attached, so this exit must not go through the removal at the end.
  if (curl_multi_add_handle(m, c) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode rc = CURLE_OK;
  for (;;) {
    int running = 0;
    if (curl_multi_perform(m, &running) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      // The result code is copied out here because the message is no longer valid once the handle
      // is removed.
      while (CURLMsg* msg = curl_multi_info_read(m, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c) rc = msg->data.result;
      break;
    }
    if (FImpl->Abort && FImpl->Abort()) {
      rc = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Returns early when a socket becomes ready, so the 100 ms delay only an idle transfer and the
    // next look at the abort check.
    curl_multi_poll(m, nullptr, 0, 100, nullptr);
  }
  // Needed on every way out of the loop: it drops an unfinished transfer and lets the next request
  // add the handle again.
  curl_multi_remove_handle(m, c);
  return rc;
}

THttpResult THttpClient::Perform(const QString& url, const QByteArray* postBody,
                                 const QList<QByteArray>& extraHeaders) {
  THttpResult result;
  CURL* c = FImpl->Curl;
  if (!c || !FImpl->Multi) {
    result.Error = QStringLiteral("HTTP client not available");
    return result;
  }
  const TNetSettings& settings = FImpl->Settings;
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, kAccept);
  headers = curl_slist_append(headers, kAcceptLanguage);
  const QByteArray encoding = "Accept-Encoding: " + settings.AcceptEncoding.toUtf8();
  // A header name with nothing after the colon tells libcurl not to send that header at all.
  headers = curl_slist_append(headers, settings.AcceptEncoding.isEmpty() ? "Accept-Encoding:" : encoding.constData());
  for (const QByteArray& h : extraHeaders) headers = curl_slist_append(headers, h.constData());
  // Without this libcurl would wait for a "100 Continue" before sending larger bodies.
  headers = curl_slist_append(headers, "Expect:");

  TBodySink sink(result.Body, settings.MaxBodyBytes, settings.AcceptEncoding);
  const QByteArray urlBytes = url.toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &sink);
  if (postBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the post data. The caller's array has to stay unchanged until Run
    // returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, postBody->constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
  } else {
    // The handle may still be set up for an earlier POST, so the method is chosen anew for each
    // request.
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  const auto rc = CURLcode(Run());
  result.ReceivedBytes = sink.Received();
  // Two ways lead here: the sink counted past the limit, or libcurl refused the length the server
  // announced.
  if (sink.TooLarge() || rc == CURLE_FILESIZE_EXCEEDED) {
    result.TooLarge = true;
    result.Error = QStringLiteral("the body is larger than %1 bytes").arg(settings.MaxBodyBytes);
  } else if (sink.Broken() || (rc == CURLE_OK && !sink.Complete())) {
    result.Error = QStringLiteral("the compressed body is damaged");
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    result.Error = QStringLiteral("given up: the program is closing");
  } else if (rc != CURLE_OK) {
    result.Error = QString::fromUtf8(curl_easy_strerror(rc));
  } else {
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    result.Status = int(status);
  }
  // Status is set only in the last branch above, so a failed transfer gives out no partial body.
  // An answer such as 404 has a status and keeps its body. ReceivedBytes is left as counted in
  // both cases.
  if (result.Status == 0) result.Body = QByteArray();
  result.DecodedBytes = result.Body.size();
  // The header list and the sink end with this call while the handle lives on, so its pointers to
  // them are cleared before the list is freed.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, nullptr);
  curl_slist_free_all(headers);
  if (result.TooLarge) {
    LogTooLarge(*FImpl->Refusals, settings.Use, settings.MaxBodyBytes, url);
    ReturnFreedMemory();
  }
  return result;
}

std::unique_ptr<THttpClient> NewHTTPClient(const TNetSettings& settings) {
  return std::make_unique<THttpClient>(settings);
}

QString GetText(const QString& url, const TNetSettings& settings, const QString& encoding, std::stop_token stop) {
  try {
    THttpClient client(settings);
    // A default token can never be stopped, so no check is installed for it. The lambda holds its
    // own copy of the token.
    if (stop.stop_possible()) client.SetAbortCheck([stop] { return stop.stop_requested(); });
    const THttpResult r = client.Get(url);
    if (!r.IsOk()) return {};
    QStringDecoder decoder(encoding.toUtf8().constData());
    // An encoding name that Qt does not know falls back to UTF-8.
    QString text = decoder.isValid() ? decoder.decode(r.Body) : QString::fromUtf8(r.Body);
    // Going through plain "\n" first keeps existing pairs intact: "a\r\nb\nc" becomes "a\nb\nc"
    // and then "a\r\nb\r\nc". Replacing directly would turn "\r\n" into "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
  } catch (...) {
    return {};
  }
}

// The position takes the longitude before the latitude, the reverse of the parameter order.
QString MeshInfoUrl(const QString& baseUrl, int version, float latitude, float longitude) {
  return QStringLiteral("%1/map/api/sstrct/V%2/meshinfo.gml?position=%3,%4&epsg=4326")
      .arg(baseUrl)
      .arg(version)
      .arg(ShortestText(longitude), ShortestText(latitude));
}

std::optional<QString> FetchMeshInfo(int version, float latitude, float longitude, const TNetSettings& settings,
                                     const QString& baseUrl, std::stop_token stop) {
  QString result = QStringLiteral("1");
  try {
    // Written as a negated conjunction so that NaN, which fails every comparison, is turned away
    // too. Outside these ranges the default "1" is returned without a request.
    if (!(latitude >= 20.0f && latitude <= 46.0f && longitude >= 122.0f && longitude <= 154.0f && version >= 1 &&
          version <= 3))
      return result;
    const QString text = GetText(MeshInfoUrl(baseUrl, version, latitude, longitude), settings, QStringLiteral("UTF-8"), stop);
    // No text means the request failed or the answer was empty. This is kept apart from "1" so
    // that a caller can tell it from a usable result.
    if (text.isEmpty()) return std::nullopt;
    const QString open = QStringLiteral("<jshis:ARV>"), close = QStringLiteral("</jshis:ARV>");
    const qsizetype a = text.indexOf(open);
    const qsizetype b = text.indexOf(close);
    // The opening tag has 11 characters. For "<jshis:ARV>1.5</jshis:ARV>" a is 0 and b is 14, so 3
    // characters are taken from index 11. Without both tags in this order the default stays.
    if (a >= 0 && b >= 0 && b >= a + open.size()) result = text.mid(a + open.size(), b - a - open.size());
  } catch (const std::exception& e) {
    LogException(QStringLiteral("CommonUnit.GetMeshInfo"), e);
  }
  return result;
}

QString GetMeshInfo(int version, float latitude, float longitude, const TNetSettings& settings,
                    const QString& baseUrl, std::stop_token stop) {
  // Folds the failed request into the default, for callers that need a value in any case.
  return FetchMeshInfo(version, latitude, longitude, settings, baseUrl, stop).value_or(QStringLiteral("1"));
}
