/*
 * Holds the tsunami areas now in force and updates them from telegrams. Each accepted telegram
 * replaces the whole list, so an area it does not name is gone; the returned change tells which
 * areas rose in grade or whether a cancellation ended a list that was not empty.
 */
#include "TTsunamiWarnings.h"

#include "TLog.h"

#include <QHash>

#include <algorithm>

TTsunamiWarnings::TGrade TTsunamiWarnings::GradeOf(const QString& grade) {
  if (grade == QLatin1String("MajorWarning")) return TGrade::MajorWarning;
  if (grade == QLatin1String("Warning")) return TGrade::Warning;
  if (grade == QLatin1String("Watch")) return TGrade::Watch;
  // Both names give the same grade, which is too low for Apply to report as raised.
  if (grade == QLatin1String("Forecast") || grade == QLatin1String("NonEffective")) return TGrade::Forecast;
  return TGrade::Unknown;
}

QString TTsunamiWarnings::GradeText(TGrade grade) {
  switch (grade) {
    case TGrade::MajorWarning: return QStringLiteral("大津波警報");
    case TGrade::Warning: return QStringLiteral("津波警報");
    case TGrade::Watch: return QStringLiteral("津波注意報");
    case TGrade::Forecast: return QStringLiteral("津波予報");
    case TGrade::Unknown: break;
  }
  return QStringLiteral("津波情報");
}

TTsunamiWarnings::TChange TTsunamiWarnings::Apply(const TP2PTsunami& telegram) {
  TChange change;
  // A telegram older than the last one applied is ignored, while an equal time is applied again.
  // One without a time is applied but leaves FIssueTime alone.
  if (telegram.IssueTime != 0 && telegram.IssueTime < FIssueTime) return change;
  if (telegram.IssueTime != 0) FIssueTime = telegram.IssueTime;
  change.Applied = true;
  if (telegram.Cancelled) {
    change.Lifted = !FAreas.empty();
    // FIssueTime stays, so an older warning that arrives late cannot bring the areas back.
    FAreas.clear();
    return change;
  }
  QHash<QString, TGrade> before;
  for (const TArea& a : FAreas) before.insert(a.Name, a.Grade);
  std::vector<TArea> areas;
  for (const TP2PTsunamiArea& in : telegram.Areas) {
    TArea area;
    area.Name = in.Name;
    area.Grade = GradeOf(in.Grade);
    area.Immediate = in.Immediate;
    area.FirstArrival = in.FirstArrival;
    area.FirstCondition = in.FirstCondition;
    area.MaxHeight = in.MaxHeightDescription;
    if (const TTsunamiRegions::TRegion* region = FRegions.Find(in.Name)) {
      area.Code = region->Code;
    } else if (!FUnmatchedLogged.contains(in.Name)) {
      // Logged once per name; the area is kept and shown even without a region.
      FUnmatchedLogged.insert(in.Name);
      AddLog(ltNetError, QStringLiteral("TTsunamiWarnings"), QStringLiteral("no tsunami region named ") + in.Name);
    }
    const auto was = before.constFind(area.Name);
    // Relies on TGrade rising with severity. Watch to Warning is raised, as is a new Watch;
    // Warning to Watch or an unchanged Warning is not.
    if (area.Grade > TGrade::Forecast && (was == before.constEnd() || was.value() < area.Grade)) change.Raised.push_back(area);
    areas.push_back(area);
  }
  std::stable_sort(areas.begin(), areas.end(), [](const TArea& a, const TArea& b) {
    if (a.Grade != b.Grade) return a.Grade > b.Grade;
    // Within a grade, areas without a code count as 100000 and so follow those with lower codes,
    // then sort by name.
    const int ca = a.Code ? a.Code : 100000, cb = b.Code ? b.Code : 100000;
    if (ca != cb) return ca < cb;
    return a.Name < b.Name;
  });
  FAreas = std::move(areas);
  return change;
}
