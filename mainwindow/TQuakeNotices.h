#pragma once

#include "KelvorTypes.h"
#include "P2PMessage.h"

#include <QSet>
#include <QString>

#include <deque>
#include <optional>

// A desktop notification of a quake report.
struct TQuakeNotice {
  QString Title;  // "地震情報（震度5弱）"
  QString Body;   // the report, the hypocentre or the areas, the origin time, the source
};

// Which quake reports (551) relayed by P2P地震情報 are worth a notification: those whose
// maximum intensity reaches the user's threshold, once per event and report (the relay
// sends some reports twice, the history brings them again after every reconnect), and
// none for reports from the history that the relay had before the program started.
class TQuakeNotices {
 public:
  // `startedAt`: when the program began to listen, on its clock.
  explicit TQuakeNotices(TDateTime startedAt) : FStartedAt(startedAt) {}

  // JMA's intensity code from which reports are notified (10 … 70).
  void SetThreshold(int scaleCode) { FThreshold = scaleCode; }
  int Threshold() const { return FThreshold; }

  // The notification for a 551 message, or nothing.
  std::optional<TQuakeNotice> Take(const TP2PMessage& message, bool fromHistory);

  // The report's title as JMA's list shows it ("震度速報", "震源・震度情報", …); empty
  // for a kind the list does not show.
  static QString ReportTitle(const TP2PQuake& quake);
  static TQuakeNotice NoticeOf(const TP2PQuake& quake);

  static constexpr size_t kKept = 512;

 private:
  TDateTime FStartedAt;
  int FThreshold = 40;
  QSet<QString> FSeen;
  std::deque<QString> FSeenOrder;
};
