#pragma once

#include "OptionsTypes.h"
#include "P2PMessage.h"
#include "SharedRecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TOptions;

// The EEW panel's colours, copied from the settings group "InfoPanel".
struct TInfoPanelColors {
  TAlphaColor BackColorNormal = 0;
  TAlphaColor BackColorEEW = 0;
  TAlphaColor BackColorAlert = 0;
  std::array<TAlphaColor, 8> Magnitude{};  // Magnitude0 .. Magnitude7
  TAlphaColor YuyoLongerThan120 = 0;
  TAlphaColor YuyoLongerThan10 = 0;
  TAlphaColor YuyoShorterThan9 = 0;
  TAlphaColor YuyoReached = 0;

  static TInfoPanelColors FromOptions(const TOptions& options);
};

// One tile of the panel. An empty optional leaves that part as it was.
struct TEEWTileView {
  std::optional<bool> Enabled;
  std::optional<bool> CaptionEnabled;
  std::optional<QString> Text;
  TAlphaColor TextColor = 0xFF000000u;
  int Glyph = 0;  // entry of the intensity glyphs; 0 = no value
};

// One row of the history grid.
struct TEEWHistoryRow {
  QString No, Time, Epicenter, Scale;
  QString Hint;  // the epicentre's coordinates and the event's id
  bool operator==(const TEEWHistoryRow& o) const {
    return No == o.No && Time == o.Time && Epicenter == o.Epicenter && Scale == o.Scale;
  }
};

// Everything the EEW panel shows for one call of SetInfoPanel.
struct TEEWPanelView {
  QString Title;
  TAlphaColor HeaderColor = 0;
  std::optional<QString> Detail;  // empty optional: the detail line keeps its text
  TAlphaColor DetailColor = 0xFF000000u;
  TEEWTileView Magnitude, MaxShindo, CountDown, Current, Estimated;
  QString CurrentHint;  // hover text of the current-intensity tile
  std::optional<TEEWHistoryRow> NewRow;
};

// The EEW panel's rules, apart from any widget: what a report (or its absence)
// and the user's site look like on the panel at a given time.
class TEEWPanelModel {
 public:
  static constexpr TAlphaColor Grey = 0xFF808080u;
  static constexpr TAlphaColor Black = 0xFF000000u;
  static constexpr TAlphaColor White = 0xFFFFFFFFu;
  // A drill's header: a colour no real warning has, so that neither the panel
  // nor a screenshot of it can be taken for the real thing.
  static constexpr TAlphaColor Training = 0xFF3949ABu;

  static TEEWPanelView Make(const TSiteRec* site, const TEEWRec* report, const TInfoPanelColors& colors,
                            TDateTime now);

  // The colour of a magnitude: rounded to the nearest whole number (halves to
  // the even one), clamped to 0..7.
  static TAlphaColor MagnitudeColor(float magnitude, const TInfoPanelColors& colors);
  // The countdown tile of a report.
  static TEEWTileView CountDown(const TEEWRec& report, const TInfoPanelColors& colors, TDateTime now);
  // "あと N 秒": the whole seconds left until the S wave reaches the user.
  static QString CountDownText(int64_t seconds);
  // The epicentre as "37.5N 137.2E".
  static QString LatLonText(const TEEWRec& report);
  // The magnitude with one decimal, or "-" when the feed gave none.
  static QString MagnitudeText(const TEEWRec& report);
  static TEEWHistoryRow HistoryRow(const TEEWRec& report);
  static QString DetailLine(const TEEWRec& report);
  // The areas under JMA's warning, one line each: name, forecast intensity range,
  // and the expected arrival of the main shaking or that it has arrived.
  static QStringList WarningAreaLines(const std::vector<TP2PEEWArea>& areas);
};
