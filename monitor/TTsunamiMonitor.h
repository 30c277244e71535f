#pragma once

#include "KelvorTypes.h"
#include "P2PMessage.h"
#include "TTsunamiLayer.h"
#include "TTsunamiPanelState.h"
#include "TTsunamiRegions.h"
#include "TTsunamiWarnings.h"

#include <QString>

#include <memory>
#include <optional>

// The tsunami warnings the monitor keeps: JMA's telegrams (P2P地震情報 code 552)
// in, the coasts for the picture, the rows for the panel and the alarms out. No
// widget and no clock: the monitor hands in the time. The built-in regions are
// read at the first telegram, so a run without one never reads them.
class TTsunamiMonitor {
 public:
  struct TAlarm {
    QString Title;  // "津波注意報"
    QString Body;   // "伊豆諸島、小笠原諸島に津波注意報"
  };
  // What one telegram (or the time passing) changed.
  struct TOutcome {
    bool Changed = false;  // the coasts or the panel are not what they were
    std::optional<TAlarm> Alarm;
  };

  // Telegrams issued before `startedAt` (read from the relay's history when the
  // program starts) restore what was in force and raise no alarm. `drill`: the
  // warnings of a replay, marked as a drill in the panel and the alarms the way
  // a training EEW is ("【訓練】", the drill's colour).
  explicit TTsunamiMonitor(TDateTime startedAt, TTsunamiStyle style = {}, bool drill = false);

  // `fromHistory`: read from the relay's history rather than pushed; such a
  // telegram alarms only when it was issued after the start (missed while the
  // connection was down). `now` decides whether it has already expired.
  TOutcome Take(const TP2PTsunami& telegram, TDateTime now, bool fromHistory);
  // Ends the warnings in force once their expiry (when the relay gave one) has passed.
  TOutcome Tick(TDateTime now);

  const TTsunamiCoasts& Coasts() const { return FCoasts; }
  const TTsunamiPanelState& Panel() const { return FPanel; }
  bool InForce() const { return FWarnings && !FWarnings->Empty(); }
  bool Drill() const { return FDrill; }

  // The panel of a set of warnings (`style` gives the grades' colours).
  static TTsunamiPanelState PanelOf(const TTsunamiWarnings& warnings, const TTsunamiStyle& style);
  // The first wave as the panel writes it: JMA's condition, or the expected time
  // ("15:30 到達予想"; with the day when it is not the day of issue).
  static QString FirstWaveText(const TTsunamiWarnings::TArea& area, TDateTime issued);
  // The panel's colour of a grade the map has none for (a grade JMA added later).
  static constexpr uint32_t UnknownColor = 0xFF808080u;
  // A drill's panel header: the colour of the EEW panel's drill header.
  static constexpr uint32_t DrillColor = 0xFF3949ABu;
  static constexpr const char* DrillMark = "【訓練】";

 private:
  void Summarise();
  void Clear();

  TDateTime FStartedAt;
  TTsunamiStyle FStyle;
  bool FDrill = false;
  std::unique_ptr<TTsunamiRegions> FRegions;
  std::unique_ptr<TTsunamiWarnings> FWarnings;
  TDateTime FExpire = 0;  // of the telegram in force; 0 when it gave none
  TTsunamiCoasts FCoasts;
  TTsunamiPanelState FPanel;
};
