#pragma once

#include "KelvorTypes.h"

#include <QString>

#include <deque>
#include <optional>

// How late one source's items reach the program: the delay between each item's
// issue time and its arrival on the program's clock, the last one and the median of
// the recent ones, and whether the source is live (heard from within its allowed
// silence). A source is heard from whenever it answers, with or without a new item.
class TSourceDelay {
 public:
  // `silentAfterSec`: how long the source may say nothing before it counts as silent.
  TSourceDelay(QString name, double silentAfterSec) : FName(std::move(name)), FSilentAfterSec(silentAfterSec) {}

  // One item issued at `issued` arrived at `arrived` (the source is heard too).
  void Arrived(TDateTime issued, TDateTime arrived);
  void Heard(TDateTime at);
  // A new allowed silence (a source read at another interval); infinity: never silent once heard.
  void SetSilentAfter(double seconds) { FSilentAfterSec = seconds; }

  const QString& Name() const { return FName; }
  std::optional<double> LastSec() const;
  // The median of the last kKept delays.
  std::optional<double> MedianSec() const;
  // Heard from within the allowed silence before `now`.
  bool Live(TDateTime now) const;
  TDateTime LastHeard() const { return FLastHeard; }
  // "12.3秒" style text of a delay; "—" for none.
  static QString Text(std::optional<double> seconds);

  static constexpr size_t kKept = 60;

 private:
  QString FName;
  double FSilentAfterSec;
  std::deque<double> FDelays;
  TDateTime FLastHeard = 0;
};
