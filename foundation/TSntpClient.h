#pragma once

#include <QString>

// One SNTP exchange with a time server over UDP.
class TSntpClient {
 public:
  QString Host;
  int Port = 123;
  int ReceiveTimeoutMs = 8000;

  // Asks the server once. On success `offsetSeconds` is the server's time minus
  // this machine's, from the four time stamps of the exchange.
  bool Exchange(double& offsetSeconds, QString& error) const;
};
