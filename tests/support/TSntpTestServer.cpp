/*
 * Answers SNTP requests on a loopback UDP socket from a thread of its own. The constructor learns
 * its port from the bound socket before that thread starts, and the destructor joins the thread
 * before closing the socket. The test's thread and the answering thread share the script and the
 * gate under FLock, and the offset, flags and request count as atomics.
 */
#include "TSntpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Seconds from 1900, where NTP time starts, to 1970, where Unix time starts.
constexpr uint64_t kNtpUnixDelta = 2208988800ULL;

// Writes 32 bits of seconds and 32 bits of fraction, high byte first: 0.5 gives 2208988800 and
// 2147483648 (half of 2^32).
void PutTimestamp(unsigned char* p, double unixSeconds) {
  const double ntp = unixSeconds + double(kNtpUnixDelta);
  const uint32_t secs = uint32_t(uint64_t(std::floor(ntp)));  // from 2036 on, the next era
  const uint32_t frac = uint32_t((ntp - std::floor(ntp)) * 4294967296.0);
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(secs >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) p[4 + i] = uint8_t(frac >> (24 - 8 * i));
}

double UnixNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

TSntpTestServer::TSntpTestServer(double offsetSeconds) : FOffset(offsetSeconds) {
  FFd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The port stays 0, so the system picks a free one and getsockname tells which.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(FFd, reinterpret_cast<sockaddr*>(&addr), &len);
  FPort = ntohs(addr.sin_port);
  FThread = std::thread([this] { Loop(); });
}

TSntpTestServer::~TSntpTestServer() {
  FStopping = true;
  if (FThread.joinable()) FThread.join();
  ::close(FFd);
}

void TSntpTestServer::Script(const std::vector<TAnswer>& answers) {
  std::lock_guard lock(FLock);
  FScript.assign(answers.begin(), answers.end());
}

void TSntpTestServer::SetAnswerGate(std::function<bool()> gate) {
  std::lock_guard lock(FLock);
  FGate = std::move(gate);
}

void TSntpTestServer::Loop() {
  while (!FStopping) {
    pollfd p{FFd, POLLIN, 0};
    // The 50 ms limit lets the loop notice FStopping when no request comes.
    if (::poll(&p, 1, 50) <= 0) continue;
    unsigned char req[512];
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const ssize_t n = ::recvfrom(FFd, req, sizeof req, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 48) continue;
    // Counted before the silent check, so RequestCount includes unanswered requests.
    ++FRequests;
    if (FSilent) continue;
    const double received = UnixNow();
    TAnswer a;
    a.OffsetSeconds = FOffset;
    std::function<bool()> gate;
    {
      std::lock_guard lock(FLock);
      if (!FScript.empty()) {
        // A scripted answer replaces the plain one whole, its offset included; FOffset is not
        // added.
        a = FScript.front();
        FScript.pop_front();
      }
      // Copied so that it runs outside the lock and may take its time without blocking Script.
      gate = FGate;
    }
    if (gate)
      for (int i = 0; i < 1000 && !FStopping && !gate(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    unsigned char resp[48] = {};
    // Leap takes the top two bits, version three, mode three: a request starting 0x23 (version 4,
    // client) gets 0x24 by default.
    resp[0] = uint8_t(((a.Leap & 3) << 6) | (((req[0] >> 3) & 7) << 3) | (a.Mode & 7));  // client's version
    resp[1] = uint8_t(a.Stratum);
    resp[2] = req[2];
    resp[3] = uint8_t(-20);
    std::memcpy(resp + 12, "LOCL", 4);
    PutTimestamp(resp + 16, received + a.OffsetSeconds);  // reference
    std::memcpy(resp + 24, req + 40, 8);                  // originate = client's transmit
    if (a.StaleOrigin) resp[28] ^= 0x40;                  // a quarter of a second off
    const double transmit = UnixNow() + a.OffsetSeconds;
    PutTimestamp(resp + 32, a.ReceiveAfterTransmit ? transmit + 1.0 : received + a.OffsetSeconds);
    if (a.ZeroReceive) std::memset(resp + 32, 0, 8);
    PutTimestamp(resp + 40, transmit);
    ::sendto(FFd, resp, sizeof resp, 0, reinterpret_cast<sockaddr*>(&from), fromLen);
  }
}
