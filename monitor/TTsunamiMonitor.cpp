/*
 * Holds the tsunami warnings in force and turns each telegram into coasts, panel rows and at most
 * one alarm. Take applies a telegram to the warnings, drops it if it has already expired, rebuilds
 * both views and then decides on the alarm; Tick ends the warnings once their expiry passes. Both
 * views are rebuilt together from the same warnings, so the map and the panel agree. Warnings and
 * regions do not exist before the first telegram, which InForce allows for.
 */
#include "TTsunamiMonitor.h"

#include "DateTimeUtils.h"

#include <QStringList>

#include <cmath>

TTsunamiMonitor::TTsunamiMonitor(TDateTime startedAt, TTsunamiStyle style, bool drill)
    : FStartedAt(startedAt), FStyle(style), FDrill(drill) {
  FCoasts.Style = FStyle;
}

TTsunamiMonitor::TOutcome TTsunamiMonitor::Take(const TP2PTsunami& telegram, TDateTime now, bool fromHistory) {
  TOutcome outcome;
  if (!FWarnings) {
    // The warnings are built on *FRegions, so the regions have to exist first.
    FRegions = std::make_unique<TTsunamiRegions>();
    FWarnings = std::make_unique<TTsunamiWarnings>(*FRegions);
  }
  const TTsunamiWarnings::TChange change = FWarnings->Apply(telegram);
  if (!change.Applied) return outcome;  // older than the one in force
  FExpire = telegram.Cancelled ? 0 : telegram.Expire;
  // Read late (from the history at start) after it had already ended: it only
  // moves the time of the newest telegram on, so nothing older comes back.
  const bool expired = FExpire != 0 && FExpire <= now;
  // Clear zeroes FExpire, so the alarm test below needs the result kept in `expired`.
  if (expired) Clear();
  // Clear leaves FPanel alone, so this is still the panel last shown, even for an expired
  // telegram.
  const TTsunamiPanelState before = FPanel;
  Summarise();
  outcome.Changed = !(FPanel == before);
  // With a start at 12:00, a history telegram issued at 11:50 raises no alarm and one issued at
  // 12:05 does; one without an issue time stays silent.
  const bool news = !fromHistory || (telegram.IssueTime != 0 && telegram.IssueTime >= FStartedAt);
  if (!expired && news && !change.Raised.empty()) {
    // One alarm for the regions this telegram raised, under the highest grade it raised them to.
    TTsunamiWarnings::TGrade highest = TTsunamiWarnings::TGrade::Unknown;
    // Relies on the grades comparing in order of severity, with Unknown lowest.
    for (const TTsunamiWarnings::TArea& area : change.Raised) highest = std::max(highest, area.Grade);
    QStringList names;
    for (const TTsunamiWarnings::TArea& area : change.Raised)
      if (area.Grade == highest) names << area.Name;
    QStringList others;
    for (const TTsunamiWarnings::TArea& area : change.Raised)
      if (area.Grade != highest) others << area.Name + QStringLiteral("（") + TTsunamiWarnings::GradeText(area.Grade) + QStringLiteral("）");
    TAlarm alarm;
    alarm.Title = TTsunamiWarnings::GradeText(highest);
    // Regions A and B raised to 津波警報 and C to 津波注意報 give "A、Bに津波警報。C（津波注意報）". The body takes the
    // title before the drill mark goes on, so only the title carries the mark.
    alarm.Body = names.join(QStringLiteral("、")) + QStringLiteral("に") + alarm.Title;
    if (!others.isEmpty()) alarm.Body += QStringLiteral("。") + others.join(QStringLiteral("、"));
    if (FDrill) alarm.Title = QString::fromUtf8(DrillMark) + alarm.Title;
    outcome.Alarm = std::move(alarm);
  }
  return outcome;
}

TTsunamiMonitor::TOutcome TTsunamiMonitor::Tick(TDateTime now) {
  TOutcome outcome;
  // Without an expiry the warnings stay until a later telegram changes them. InForce also keeps
  // Clear from running before FWarnings exists.
  if (!InForce() || FExpire == 0 || now < FExpire) return outcome;
  Clear();
  Summarise();
  outcome.Changed = true;
  return outcome;
}

void TTsunamiMonitor::Clear() {
  FExpire = 0;
  TP2PTsunami lift;  // no issue time: it lifts whatever is in force and leaves the newest time as it is
  lift.Cancelled = true;
  FWarnings->Apply(lift);
}

void TTsunamiMonitor::Summarise() {
  FCoasts = TTsunamiLayer::Summarise(*FWarnings, *FRegions, FStyle);
  FPanel = PanelOf(*FWarnings, FStyle);
  // PanelOf returns a new panel each time, so the mark is never added twice.
  if (FDrill && FPanel.Visible) {
    // Never taken for a warning in force: the header says drill, the rows keep their grades' colours.
    FPanel.Title = QString::fromUtf8(DrillMark) + FPanel.Title;
    FPanel.TitleColor = DrillColor;
  }
}

QString TTsunamiMonitor::FirstWaveText(const TTsunamiWarnings::TArea& area, TDateTime issued) {
  if (!area.FirstCondition.isEmpty()) return area.FirstCondition;
  if (area.FirstArrival > 0) {
    const TDateTimeParts at = DecodeDateTime(area.FirstArrival);
    // The whole part of a time is its day. A wave at 00:20 on the 10th, issued on the 9th, reads
    // "10日 00:20 到達予想"; without an issue time the day is written too.
    const bool sameDay = issued > 0 && std::floor(issued) == std::floor(area.FirstArrival);
    QString text = sameDay ? QString() : QString::number(at.Day) + QStringLiteral("日 ");
    return text + FormatDateTime(QStringLiteral("hh:nn"), area.FirstArrival) + QStringLiteral(" 到達予想");
  }
  if (area.Immediate) return QStringLiteral("ただちに津波来襲と予測");
  return QStringLiteral("—");
}

TTsunamiPanelState TTsunamiMonitor::PanelOf(const TTsunamiWarnings& warnings, const TTsunamiStyle& style) {
  TTsunamiPanelState panel;
  panel.Source = P2PAttribution();
  if (warnings.Empty()) return panel;
  panel.Visible = true;
  QStringList grades;
  for (const TTsunamiWarnings::TArea& area : warnings.Areas()) {
    const QString grade = TTsunamiWarnings::GradeText(area.Grade);
    // The areas come highest grade first, so the order of first appearance is the title's order.
    if (!grades.contains(grade)) grades << grade;
    TTsunamiPanelRow row;
    row.Grade = grade;
    row.Color = style.ColorOf(area.Grade);
    // ColorOf gives 0, fully transparent, for a grade without a colour.
    if (row.Color == 0) row.Color = UnknownColor;
    row.Name = area.Name;
    row.FirstWave = FirstWaveText(area, warnings.IssueTime());
    row.MaxHeight = area.MaxHeight.isEmpty() ? QStringLiteral("—") : area.MaxHeight;
    row.OnMap = area.Code != 0;
    panel.Rows.push_back(std::move(row));
  }
  panel.Title = grades.join(QStringLiteral("・"));
  panel.TitleColor = style.ColorOf(warnings.Highest());
  if (panel.TitleColor == 0) panel.TitleColor = UnknownColor;
  if (warnings.IssueTime() > 0)
    panel.Issued = FormatDateTime(QStringLiteral("mm/dd hh:nn"), warnings.IssueTime()) + QStringLiteral(" 発表");
  return panel;
}
