#include "TSntpClient.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kNtpUnixDelta = 2208988800.0;

double UnixNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

uint64_t ToNtp(double unixSeconds) {
  const double ntp = unixSeconds + kNtpUnixDelta;
  const uint64_t secs = uint64_t(std::floor(ntp));
  const uint64_t frac = uint64_t((ntp - std::floor(ntp)) * 4294967296.0);
  return (secs << 32) | (frac & 0xFFFFFFFFu);
}

uint64_t ReadU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

// NTP time stamp to Unix seconds; era 0 is assumed for stamps from 1968 on and era 1 before
// (so the rollover in 2036 is handled).
double FromNtp(uint64_t stamp) {
  const uint32_t secs = uint32_t(stamp >> 32);
  const double frac = double(uint32_t(stamp)) / 4294967296.0;
  const double era = (secs & 0x80000000u) ? 0.0 : 4294967296.0;
  return double(secs) + era + frac - kNtpUnixDelta;
}

// Why an answer is not a well-formed reply to the request sent at `t1` with the
// stamp `sent` and received at `t4` (machine times), or empty when it is one.
QString Malformed(const unsigned char* resp, uint64_t sent, double t1, double t4) {
  const int leap = resp[0] >> 6, mode = resp[0] & 7, stratum = resp[1];
  if (mode != 4) return QStringLiteral("answer refused: mode %1 is not a server's reply").arg(mode);
  if (stratum == 0)
    return QStringLiteral("the server refused the request (kiss code %1)")
        .arg(QString::fromLatin1(reinterpret_cast<const char*>(resp + 12), 4));
  if (stratum > 15) return QStringLiteral("answer refused: stratum %1").arg(stratum);
  if (leap == 3) return QStringLiteral("answer refused: the server's clock is not synchronised (leap indicator 3)");
  if (ReadU64(resp + 24) != sent) return QStringLiteral("answer refused: its originate time is not our request's");
  const uint64_t rx = ReadU64(resp + 32), tx = ReadU64(resp + 40);
  if (tx == 0) return QStringLiteral("the server sent no time");
  if (rx == 0) return QStringLiteral("answer refused: no receive time");
  // The server held the request no longer than the whole exchange lasted.
  const double held = FromNtp(tx) - FromNtp(rx);
  if (held < 0 || held > (t4 - t1) + 0.5)
    return QStringLiteral("answer refused: receive and transmit times out of order (%1 s apart)").arg(held, 0, 'f', 3);
  return {};
}

struct TSocket {
  int Fd = -1;
  ~TSocket() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

bool TSntpClient::Exchange(double& offsetSeconds, QString& error) const {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const QByteArray host = Host.toUtf8();
  const QByteArray port = QByteArray::number(Port);
  if (const int rc = ::getaddrinfo(host.constData(), port.constData(), &hints, &found); rc != 0 || !found) {
    error = QStringLiteral("cannot resolve %1: %2").arg(Host, QString::fromUtf8(gai_strerror(rc)));
    return false;
  }
  TSocket sock;
  sock.Fd = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
  const bool connected = sock.Fd >= 0 && ::connect(sock.Fd, found->ai_addr, found->ai_addrlen) == 0;
  ::freeaddrinfo(found);
  if (!connected) {
    error = QStringLiteral("cannot open a socket to %1: %2").arg(Host, QString::fromUtf8(std::strerror(errno)));
    return false;
  }

  unsigned char req[48] = {};
  req[0] = (0 << 6) | (4 << 3) | 3;  // no leap warning, version 4, client
  const double t1 = UnixNow();
  const uint64_t sent = ToNtp(t1);
  for (int i = 0; i < 8; ++i) req[40 + i] = uint8_t(sent >> (56 - 8 * i));
  if (::send(sock.Fd, req, sizeof req, 0) != sizeof req) {
    error = QStringLiteral("send failed: %1").arg(QString::fromUtf8(std::strerror(errno)));
    return false;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReceiveTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      error = QStringLiteral("no answer from %1:%2 within %3 ms").arg(Host).arg(Port).arg(ReceiveTimeoutMs);
      return false;
    }
    if (Abort && Abort()) {
      error = QStringLiteral("given up: the program is closing");
      return false;
    }
    pollfd p{sock.Fd, POLLIN, 0};
    if (::poll(&p, 1, int(std::min<int64_t>(left.count(), 100))) <= 0) continue;
    unsigned char resp[512];
    const ssize_t n = ::recv(sock.Fd, resp, sizeof resp, 0);
    const double t4 = UnixNow();
    if (n < 0) {
      error = QStringLiteral("receive failed: %1").arg(QString::fromUtf8(std::strerror(errno)));
      return false;
    }
    // A datagram too short for an SNTP packet is no answer at all; anything
    // else from the server is its answer, and used only when it is well-formed.
    if (n < 48) continue;
    error = Malformed(resp, sent, t1, t4);
    if (!error.isEmpty()) return false;
    const uint64_t rx = ReadU64(resp + 32), tx = ReadU64(resp + 40);
    const double t2 = FromNtp(rx), t3 = FromNtp(tx);
    offsetSeconds = ((t2 - t1) + (t3 - t4)) / 2.0;
    return true;
  }
}
