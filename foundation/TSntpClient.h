#pragma once

#include <QString>

#include <functional>

// One SNTP exchange with a time server over UDP.
class TSntpClient {
 public:
  QString Host;
  int Port = 123;
  int ReceiveTimeoutMs = 8000;
  // Looked at every 100 ms while the answer is awaited; when it holds, the exchange is given up.
  std::function<bool()> Abort;

  // Asks the server once. On success `offsetSeconds` is the server's time minus
  // this machine's, from the four time stamps of the exchange. An answer that is
  // not a well-formed reply to this request (a server's mode, stratum 1 to 15, no
  // alarm in the leap indicator, our own transmit time as its originate time,
  // receive and transmit times set and in order) fails with the reason.
  bool Exchange(double& offsetSeconds, QString& error) const;
};
