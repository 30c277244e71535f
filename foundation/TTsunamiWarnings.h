#pragma once

#include "KelvorTypes.h"
#include "P2PMessage.h"
#include "TTsunamiRegions.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The tsunami warnings, advisories and forecasts in force, from JMA's telegrams as
// P2PQuake relays them (code 552). Each telegram lists every region in force, so it
// replaces what came before; a lift (cancelled) clears them; a telegram older than
// the one in force (a history read late) changes nothing. Regions are found in the
// built-in tsunami regions; a name of none is kept for the list and logged once.
class TTsunamiWarnings {
 public:
  enum class TGrade { Unknown, Forecast, Watch, Warning, MajorWarning };

  struct TArea {
    QString Name;   // as the telegram writes it
    int Code = 0;   // the region's code; 0 when no region matches
    TGrade Grade = TGrade::Unknown;
    bool Immediate = false;
    TDateTime FirstArrival = 0;
    QString FirstCondition;
    QString MaxHeight;  // "１ｍ", "巨大", …
  };

  // What a telegram changed.
  struct TChange {
    bool Applied = false;  // false: older than the one in force
    bool Lifted = false;   // everything was lifted
    // The regions newly under a grade or under a higher one (for the sound and the notification).
    std::vector<TArea> Raised;
  };

  // `regions` outlives this object.
  explicit TTsunamiWarnings(const TTsunamiRegions& regions) : FRegions(regions) {}

  TChange Apply(const TP2PTsunami& telegram);
  // Areas in force, the highest grade first, then by region code (unmatched last) and name.
  const std::vector<TArea>& Areas() const { return FAreas; }
  bool Empty() const { return FAreas.empty(); }
  TDateTime IssueTime() const { return FIssueTime; }
  TGrade Highest() const { return FAreas.empty() ? TGrade::Unknown : FAreas.front().Grade; }

  static TGrade GradeOf(const QString& grade);
  // "大津波警報", "津波警報", "津波注意報", "津波予報"
  static QString GradeText(TGrade grade);

 private:
  const TTsunamiRegions& FRegions;
  std::vector<TArea> FAreas;
  TDateTime FIssueTime = 0;
  QSet<QString> FUnmatchedLogged;
};
