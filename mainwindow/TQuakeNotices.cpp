/*
 * Turns relayed quake reports into notification texts and decides which of them the user gets to
 * see. Take filters a message by kind, repetition, age and intensity, in that order, and hands
 * what is left to NoticeOf. ReportTitle serves both, as part of the key that recognises a repeated
 * report and as the first line of the body.
 */
#include "TQuakeNotices.h"

#include "DateTimeUtils.h"
#include "TJmaEqList.h"

#include <QStringList>

namespace {

bool KnownPosition(const TP2PQuake& q) {
  // A NaN coordinate fails these comparisons too and so counts as unknown.
  return q.Latitude >= -90.0 && q.Latitude <= 90.0 && q.Longitude >= -180.0 && q.Longitude <= 180.0;
}

}  // namespace

QString TQuakeNotices::ReportTitle(const TP2PQuake& quake) {
  // The list's own name of the report, so that a notice and the row it stands for agree.
  const std::unique_ptr<TJmaRec> rec = JmaEqList::RecordOfRelayedReport(quake);
  return rec ? rec->Title : QString();
}

TQuakeNotice TQuakeNotices::NoticeOf(const TP2PQuake& q) {
  TQuakeNotice notice;
  notice.Title = QStringLiteral("地震情報（%1）").arg(P2PScaleText(q.MaxScale));
  QStringList lines;
  QString head = ReportTitle(q);
  if (q.Time > 0) head += QStringLiteral(" ") + FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), q.Time) + QStringLiteral("頃");
  // With an empty title the line would begin with the blank before the time; trimming removes it.
  lines << head.trimmed();
  if (!q.HypocenterName.isEmpty() && KnownPosition(q)) {
    QString where = QStringLiteral("震源 ") + q.HypocenterName;
    if (q.Magnitude > 0) where += QStringLiteral(" M") + QString::number(q.Magnitude, 'f', 1);
    // Depth 0 means very shallow, and a negative depth adds nothing to the line.
    if (q.Depth == 0) where += QStringLiteral(" ごく浅い");
    else if (q.Depth > 0) where += QStringLiteral(" 深さ%1km").arg(q.Depth);
    lines << where;
  } else {
    // 震度速報: no hypocentre yet, the areas of the strongest shaking instead.
    QStringList areas;
    for (const TP2PQuakePoint& p : q.Points)
      if (p.Scale == q.MaxScale && !p.Addr.isEmpty() && areas.size() < 5) areas << p.Addr;
    if (!areas.isEmpty()) lines << P2PScaleText(q.MaxScale) + QStringLiteral("：") + areas.join(QStringLiteral("、"));
  }
  lines << P2PAttribution();
  notice.Body = lines.join(u'\n');
  return notice;
}

std::optional<TQuakeNotice> TQuakeNotices::Take(const TP2PMessage& message, bool fromHistory) {
  const auto* quake = std::get_if<TP2PQuake>(&message.Body);
  if (!quake || message.Code != 551) return std::nullopt;
  const QString title = ReportTitle(*quake);
  if (title.isEmpty()) return std::nullopt;
  // One event (its origin time) and one report of it (its kind and issue time).
  const QString key = QString::number(quake->Time, 'f', 8) + u'|' + title + u'|' + QString::number(quake->IssueTime, 'f', 8);
  if (FSeen.contains(key)) return std::nullopt;
  // Remembered before the age and intensity tests, so a report rejected by them stays rejected
  // when it comes again, even if the threshold has been lowered since.
  FSeen.insert(key);
  FSeenOrder.push_back(key);
  // The set finds a key, the deque knows its age; both must lose the same one. The 513th key
  // pushes out the first.
  if (FSeenOrder.size() > kKept) {
    FSeen.remove(FSeenOrder.front());
    FSeenOrder.pop_front();
  }
  const TDateTime relayed = message.Time > 0 ? message.Time : quake->IssueTime;
  if (fromHistory && relayed < FStartedAt) return std::nullopt;
  // The threshold itself is enough: at the default of 40, a report of 40 passes and one of 30 does
  // not. Codes outside 10 to 70 are refused whatever the threshold.
  if (quake->MaxScale < 10 || quake->MaxScale > 70 || quake->MaxScale < FThreshold) return std::nullopt;
  return NoticeOf(*quake);
}
