/*
 * Runs one P2P client and deals out what it receives. Apply compares new settings with the current
 * ones and starts, restarts or stops the client; the client's signals then lead to Take, which
 * chooses a route by message code. FRunning links the two halves: Take drops whatever comes in
 * while it is false. Each route may be left empty and is tested before it is called.
 */
#include "TP2PReceiver.h"

#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"

#include <exception>

TP2PReceiver::TP2PReceiver(const TClock& clock, const TClosing& closing, TP2PRoutes routes, QObject* parent)
    : QObject(parent), FClock(clock), FRoutes(std::move(routes)), FClient(std::make_unique<TP2PClient>(clock, closing)) {
  // Connected once, here: restarts reuse the same client object, so the connections stay.
  connect(FClient.get(), &TP2PClient::Received, this, &TP2PReceiver::Take);
  connect(FClient.get(), &TP2PClient::Heard, this, [this] {
    if (FRoutes.Heard) FRoutes.Heard();
  });
  connect(FClient.get(), &TP2PClient::ConnectionChanged, this, [this](bool connected) {
    if (FRoutes.Connected) FRoutes.Connected(connected);
  });
}

TP2PReceiver::~TP2PReceiver() { Stop(); }

void TP2PReceiver::Apply(const TP2PReceiverSettings& settings) {
  // Must be worked out before FSettings is overwritten below. The notification threshold is left
  // out on purpose of the comparison: changing it from 40 to 50 takes effect at once and keeps the
  // connection.
  const bool same = FRunning && settings.Client.Enabled && settings.Client.SocketUrl == FSettings.Client.SocketUrl &&
                    settings.Client.HistoryUrl == FSettings.Client.HistoryUrl &&
                    settings.Client.Codes == FSettings.Client.Codes && settings.Net == FSettings.Net;
  FSettings = settings;
  // Reports from the history older than the first start are not notified, whatever restarts follow.
  if (!FNotices) FNotices = std::make_unique<TQuakeNotices>(FClock.Now());
  FNotices->SetThreshold(settings.NotifyScaleCode);
  if (same) return;
  if (!settings.Client.Enabled || settings.Client.Codes.isEmpty()) {
    if (FRunning) AddLog(ltInfo, QStringLiteral("TP2PReceiver"), QStringLiteral("P2P地震情報 stopped"));
    Stop();
    return;
  }
  FRunning = true;
  ++FStarts;
  FClient->Start(settings.Client, settings.Net);
}

void TP2PReceiver::Stop() {
  // Cleared before the client is stopped, so a message signalled during the stop is dropped by
  // Take.
  FRunning = false;
  FClient->Stop();
}

TDateTime TP2PReceiver::IssueTimeOf(const TP2PMessage& message) {
  // Compiles only while every body type in the variant has an IssueTime member.
  return std::visit([](const auto& body) { return body.IssueTime; }, message.Body);
}

void TP2PReceiver::Take(const TP2PMessage& message, TDateTime arrived, bool fromHistory) {
  try {
    if (!FRunning) return;
    if (FRoutes.Arrived) FRoutes.Arrived(IssueTimeOf(message), arrived, fromHistory);
    switch (message.Code) {
      case 556:
      case 552:
        if (FRoutes.Monitor) FRoutes.Monitor(message, arrived, fromHistory);
        break;
      case 551:
        if (const auto* quake = std::get_if<TP2PQuake>(&message.Body)) {
          if (FRoutes.JmaList) FRoutes.JmaList(*quake);
          // FNotices exists here because Apply makes it before it sets FRunning. It takes the
          // report even when no Notify route is set.
          if (const std::optional<TQuakeNotice> notice = FNotices->Take(message, fromHistory); notice && FRoutes.Notify)
            FRoutes.Notify(notice->Title, notice->Body);
        }
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    // Take is called from a signal, so an exception from a route is logged here instead of
    // escaping into Qt's event loop.
    LogException(QStringLiteral("TP2PReceiver.Take"), e);
  }
}
