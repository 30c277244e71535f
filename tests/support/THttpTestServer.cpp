/*
 * Answers HTTP requests over loopback sockets and builds the compressed bodies a test can serve.
 * One thread accepts connections and gives each to a worker, which reads a request, records it,
 * asks the handler for a response and sends it, after a stall if one is set. The worker and
 * request lists share FLock; the stop flag and the counters are atomic. Waits for input are cut
 * into 50 ms slices, so a stop is noticed without traffic. Stopping joins the accept thread first,
 * so no worker can be added while the others are joined.
 */
#include "THttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A send may take just part of the buffer, hence the loop. MSG_NOSIGNAL turns a vanished client
// into an error return; otherwise SIGPIPE could end the whole test process.
bool SendAll(int fd, const QByteArray& data) {
  qsizetype sent = 0;
  while (sent < data.size()) {
    const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += n;
  }
  return true;
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

QByteArray GzipCompress(const QByteArray& data) {
  z_stream zs{};
  // Adding 16 to the 15 window bits asks zlib for a gzip header and trailer instead of its own
  // framing.
  deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // Sized for the worst case, so one deflate call with Z_FINISH can write everything.
  QByteArray out(int(deflateBound(&zs, uLong(data.size()))) + 32, Qt::Uninitialized);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  zs.avail_in = uInt(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

namespace {

// Raw deflate of `size` zeros, closed by a full flush so that the block needs no
// history and can be repeated; `last` ends the stream instead.
QByteArray DeflateZeros(int64_t size, bool last) {
  z_stream zs{};
  // Negative window bits give raw deflate without header or trailer, so CompressedZeros can join
  // pieces and frame them itself.
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const QByteArray zeros(qsizetype(size), '\0');
  QByteArray out(qsizetype(deflateBound(&zs, uLong(size))) + 64, Qt::Uninitialized);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
  zs.avail_in = uInt(size);
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, last ? Z_FINISH : Z_FULL_FLUSH);
  out.resize(qsizetype(zs.total_out));
  deflateEnd(&zs);
  return out;
}

void AppendLE32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray CompressedZeros(int64_t size, bool gzip) {
  // Built from one compressed megabyte repeated, so even a gigabyte takes no time.
  constexpr int64_t kBlock = 1 << 20;
  const QByteArray block = DeflateZeros(kBlock, false);
  const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(QByteArray(kBlock, '\0').constData()), uInt(kBlock));
  const uLong blockAdler =
      adler32(1, reinterpret_cast<const Bytef*>(QByteArray(kBlock, '\0').constData()), uInt(kBlock));
  // The lengths are explicit because the gzip header holds zero bytes, where a plain C string
  // would end.
  QByteArray out = gzip ? QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) : QByteArray("\x78\xda", 2);
  uLong crc = crc32(0, nullptr, 0), adler = adler32(0, nullptr, 0);
  int64_t left = size;
  for (; left >= kBlock; left -= kBlock) {
    out += block;
    // Combining needs the two checksums and the second part's length, so the repeated zeros are
    // not read again.
    crc = crc32_combine(crc, blockCrc, kBlock);
    adler = adler32_combine(adler, blockAdler, kBlock);
  }
  // Less than one block is left here: 2.5 MB gives two repeats and 524288 bytes. An exact multiple
  // leaves 0, and the call is still needed for the final block that ends the stream.
  out += DeflateZeros(left, true);
  const QByteArray tail(qsizetype(left), '\0');
  crc = crc32(crc, reinterpret_cast<const Bytef*>(tail.constData()), uInt(left));
  adler = adler32(adler, reinterpret_cast<const Bytef*>(tail.constData()), uInt(left));
  if (gzip) {
    AppendLE32(out, uint32_t(crc));
    // The gzip trailer keeps the length modulo 2^32: a size of 4 GB plus 5 is stored as 5.
    AppendLE32(out, uint32_t(size & 0xFFFFFFFF));
  } else {
    // The zlib trailer has its most significant byte first, the reverse of the gzip fields above.
    for (int i = 3; i >= 0; --i) out.append(char((adler >> (8 * i)) & 0xFF));
  }
  return out;
}

THttpTestServer::THttpTestServer(THandler handler) : FHandler(std::move(handler)) {
  FListenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(FListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back, so servers
  // running side by side don't collide.
  addr.sin_port = 0;
  ::bind(FListenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(FListenFd, 64);
  socklen_t len = sizeof addr;
  ::getsockname(FListenFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  // Started in the body, not the initialiser list: FLock, FWorkers and FRequests are declared
  // after the thread and must exist before the loop uses them.
  FAcceptThread = std::thread([this] { AcceptLoop(); });
}

THttpTestServer::~THttpTestServer() { Stop(); }

QString THttpTestServer::BaseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }

QList<THttpTestServer::TRequest> THttpTestServer::Requests() const {
  std::lock_guard lock(FLock);
  return FRequests;
}

int THttpTestServer::RequestCount() const {
  std::lock_guard lock(FLock);
  return int(FRequests.size());
}

void THttpTestServer::Stop() {
  // The first call does the work; a later one, such as the destructor's after an explicit Stop,
  // returns at once.
  if (FStopping.exchange(true)) return;
  FStopSignal.notify_all();
  // Joined before the listening socket is closed, because AcceptLoop still polls that descriptor.
  if (FAcceptThread.joinable()) FAcceptThread.join();
  ::close(FListenFd);
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(FLock);
    // Taken out under the lock but joined without it: a worker needs FLock to record its request,
    // so joining while holding it could deadlock.
    workers.swap(FWorkers);
  }
  for (auto& t : workers) t.join();
}

bool THttpTestServer::WaitStopped(int ms) {
  std::unique_lock lock(FLock);
  return FStopSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStopping.load(); });
}

// Time is checked between 50 ms slices, so a 120 ms stall takes three of them and ends near 150
// ms.
bool THttpTestServer::Stall(int fd, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (WaitStopped(50)) return false;
    // A readable socket with nothing to read: the client has hung up.
    pollfd p{fd, POLLIN, 0};
    char c;
    // MSG_PEEK leaves waiting bytes in the socket. A result of 0 means the client closed its side;
    // unread data gives 1 and the stall goes on.
    if (::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
      ++FAbandonedStalls;
      return false;
    }
  }
  return true;
}

void THttpTestServer::AcceptLoop() {
  while (!FStopping) {
    pollfd p{FListenFd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(FListenFd, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(FLock);
    // Finished workers stay in the list until Stop joins them.
    FWorkers.emplace_back([this, fd] { Serve(fd); });
  }
}

// Owns fd and closes it on each way out.
void THttpTestServer::Serve(int fd) {
  QByteArray buf;
  qsizetype headerEnd = -1;
  char chunk[8192];
  // Read until the end of the headers, then the body by its length.
  while (headerEnd < 0 && !FStopping) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
      ::close(fd);
      return;
    }
    buf.append(chunk, n);
    // The whole buffer is searched again after each read, so a blank line split over two reads is
    // still found.
    headerEnd = buf.indexOf("\r\n\r\n");
  }
  if (headerEnd < 0) {
    ::close(fd);
    return;
  }
  TRequest req;
  const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
  // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1", the path "/a" and the query "b=1". Missing
  // parts become empty arrays, as value() tolerates a short list.
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  req.Method = first.value(0);
  req.Target = first.value(1);
  const qsizetype q = req.Target.indexOf('?');
  req.Path = q < 0 ? req.Target : req.Target.left(q);
  req.Query = q < 0 ? QByteArray() : req.Target.mid(q + 1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    // Split at the first colon, so a host value keeps its port. A repeated name keeps the last
    // value.
    if (colon > 0) req.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  // A missing or unreadable length becomes 0, and no more body is waited for.
  const qsizetype length = req.Header("content-length").toLongLong();
  req.Body = buf.mid(headerEnd + 4);
  while (req.Body.size() < length && !FStopping) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    req.Body.append(chunk, n);
  }
  {
    std::lock_guard lock(FLock);
    // Recorded before the handler runs, so a client that has its answer finds the request already
    // counted.
    FRequests.push_back(req);
  }
  // Called without FLock, so a handler may ask for Requests(). Workers can call it at the same
  // time, so it must guard its own data.
  const TResponse resp = FHandler(req);
  if (resp.DelayMs > 0 && !Stall(fd, resp.DelayMs)) {
    ::close(fd);
    return;
  }
  if (!resp.CloseWithoutAnswer) {
    if (!resp.Raw.isEmpty()) {
      SendAll(fd, resp.Raw);
    } else {
      QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.Status) + ' ' + ReasonOf(resp.Status) + "\r\n";
      out += "Content-Type: " + resp.ContentType + "\r\n";
      for (const auto& h : resp.Headers) out += h.first + ": " + h.second + "\r\n";
      // The length covers the repeats: a 1000-byte body sent 3 times is announced as 3000.
      if (!resp.NoContentLength)
        out += "Content-Length: " + QByteArray::number(resp.Body.size() * resp.BodyRepeat) + "\r\n";
      out += "Connection: close\r\n\r\n";
      bool open = SendAll(fd, out);
      for (int64_t i = 0; open && i < resp.BodyRepeat && !FStopping; ++i) {
        open = SendAll(fd, resp.Body);
        // A repeat counts once it has been sent whole; one broken off midway adds nothing.
        if (open) FBodyBytesSent += resp.Body.size();
      }
    }
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}
