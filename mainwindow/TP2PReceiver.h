#pragma once

#include "NetSettings.h"
#include "P2PMessage.h"
#include "TP2PClient.h"
#include "TQuakeNotices.h"

#include <QObject>

#include <functional>
#include <memory>

class TClock;
class TClosing;

// Where the relayed messages go; the window fills these in.
struct TP2PRoutes {
  // JMA's EEW warning (556) and tsunami warnings (552), for the monitor.
  std::function<void(const TP2PMessage&, TDateTime arrived, bool fromHistory)> Monitor;
  // A quake report (551), for JMA's report list.
  std::function<void(const TP2PQuake&)> JmaList;
  // A desktop notification.
  std::function<void(const QString& title, const QString& body)> Notify;
  // Every message handed on (for the relay's delay) and every sign of life.
  std::function<void(TDateTime issued, TDateTime arrived, bool fromHistory)> Arrived;
  std::function<void()> Heard;
  std::function<void(bool connected)> Connected;
};

// What the receiver takes from the settings.
struct TP2PReceiverSettings {
  TP2PSettings Client;
  TNetSettings Net;
  int NotifyScaleCode = 40;
};

// The window's end of P2P地震情報: one client, started with the monitor, taken up
// again when the settings page is applied (another address or other codes: a new
// connection; disabled: stopped), stopped at the closing request. Each message goes
// where it belongs; quake reports that reach the user's threshold are notified.
class TP2PReceiver : public QObject {
  Q_OBJECT

 public:
  TP2PReceiver(const TClock& clock, const TClosing& closing, TP2PRoutes routes, QObject* parent = nullptr);
  ~TP2PReceiver() override;

  // Starts, restarts or stops the client to match `settings`.
  void Apply(const TP2PReceiverSettings& settings);
  void Stop();
  bool Running() const { return FRunning; }
  const TP2PSettings& Settings() const { return FSettings.Client; }
  TP2PClient& Client() { return *FClient; }
  // Restarts so far (a test looks at how applied settings were taken up).
  int Starts() const { return FStarts; }

  // The issue time of a message's telegram (0 when it has none).
  static TDateTime IssueTimeOf(const TP2PMessage& message);

 private:
  void Take(const TP2PMessage& message, TDateTime arrived, bool fromHistory);

  const TClock& FClock;
  TP2PRoutes FRoutes;
  std::unique_ptr<TP2PClient> FClient;
  TP2PReceiverSettings FSettings;
  std::unique_ptr<TQuakeNotices> FNotices;
  bool FRunning = false;
  int FStarts = 0;
};
