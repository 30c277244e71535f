/*
 * Turns an EEW report, the user's site and a time into texts, colours and glyph numbers, without
 * touching a widget or reading a clock. Make covers the whole panel and chooses between three
 * states: cancelled, active and idle. It takes its parts from DetailLine, CountDown,
 * MagnitudeColor and HistoryRow, while WarningAreaLines stands apart and formats JMA's areas.
 * Optional fields that a view leaves unset tell the panel to keep what it shows.
 */
#include "TEEWPanelModel.h"
#include "EEWMagnitudeText.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TEEWEventTracker.h"
#include "TOptions.h"

#include <algorithm>
#include <cmath>

// Copies the colours, so the model needs no settings object afterwards. The position in Magnitude
// is the rounded magnitude that MagnitudeColor looks up, so the order must stay 0 to 7.
TInfoPanelColors TInfoPanelColors::FromOptions(const TOptions& options) {
  const TOptionsInfoPanel& o = options.InfoPanel();
  TInfoPanelColors c;
  c.BackColorNormal = o.BackColorNormal();
  c.BackColorEEW = o.BackColorEEW();
  c.BackColorAlert = o.BackColorAlert();
  c.Magnitude = {o.Magnitude0(), o.Magnitude1(), o.Magnitude2(), o.Magnitude3(),
                 o.Magnitude4(), o.Magnitude5(), o.Magnitude6(), o.Magnitude7()};
  c.YuyoLongerThan120 = o.YuyoLongerThan120();
  c.YuyoLongerThan10 = o.YuyoLongerThan10();
  c.YuyoShorterThan9 = o.YuyoShorterThan9();
  c.YuyoReached = o.YuyoReached();
  return c;
}

TAlphaColor TEEWPanelModel::MagnitudeColor(float magnitude, const TInfoPanelColors& colors) {
  // std::nearbyint rounds halves to the even neighbour in the default mode.
  const double rounded = std::nearbyint(double(magnitude));
  // 5.5 and 6.5 both give 6, 7.8 rounds to 8 and is held at 7, and a negative magnitude takes
  // colour 0.
  const int index = int(std::clamp(rounded, 0.0, 7.0));
  return colors.Magnitude[size_t(index)];
}

TEEWTileView TEEWPanelModel::CountDown(const TEEWRec& report, const TInfoPanelColors& colors, TDateTime now) {
  TEEWTileView tile;
  // A depth of exactly 150 already counts as deep.
  if (report.DepthInt >= 150 || report.ArrivalTime < 0) {
    // Deep quakes give no useful countdown; a negative time means it is switched off.
    tile.Enabled = false;
    tile.Text = QStringLiteral("-");
    tile.TextColor = Grey;
    return tile;
  }
  tile.Enabled = true;
  // An arrival time of 0 skips this branch and shows as reached, like a moment already past.
  if (report.ArrivalTime > 0 && now < report.ArrivalTime) {
    // Whole seconds of the millisecond difference, so 120 s that the floating
    // point arithmetic makes 119.9999 still count as 120.
    const int64_t ms = std::llround((report.ArrivalTime - now) * MSecsPerDay);
    // Cut, not rounded: 9999 ms reads 9 s, and the last second before the arrival reads 0.
    const int64_t seconds = ms / 1000;
    tile.Text = CountDownText(seconds);
    // Exactly 120 s still takes the long colour, 119 down to 10 the middle one, and 9 or less the
    // short one.
    tile.TextColor = seconds >= 120  ? colors.YuyoLongerThan120
                     : seconds < 10 ? colors.YuyoShorterThan9
                                     : colors.YuyoLongerThan10;
    return tile;
  }
  tile.Text = QStringLiteral("到達");
  tile.TextColor = colors.YuyoReached;
  return tile;
}

QString TEEWPanelModel::CountDownText(int64_t seconds) { return QStringLiteral("あと %1 秒").arg(seconds); }

// Y is the latitude and X the longitude: 35.68 and 139.77 read "35.7N 139.8E".
QString TEEWPanelModel::LatLonText(const TEEWRec& report) {
  return QString::number(report.Epicenter.Y, 'f', 1) + QStringLiteral("N ") + QString::number(report.Epicenter.X, 'f', 1) +
         u'E';
}

QString TEEWPanelModel::MagnitudeText(const TEEWRec& report) {
  return EEWMagnitudeText(report);
}

TEEWHistoryRow TEEWPanelModel::HistoryRow(const TEEWRec& report) {
  TEEWHistoryRow row;
  // A cancel outranks the final mark. The final third report of a drill reads "訓3(終)", followed by
  // two blanks.
  const QString mark = report.IsCancel ? QStringLiteral("(取消)") : report.IsFinal ? QStringLiteral("(終)") : QString();
  row.No = (report.IsTraining ? QStringLiteral("訓") : QString()) + QString::number(report.ReportNo) + mark +
           QStringLiteral("  ");
  row.Time = FormatDateTime(QStringLiteral("hh:nn:ss"), report.ReportTime);
  // Each row names its event, so two quakes at once stay apart in the history.
  row.Epicenter = report.EpicenterName + u' ' + report.Depth;
  row.Hint = LatLonText(report) + u' ' + report.Depth + QStringLiteral("  ID ") + report.ReportID;
  // An unknown magnitude reads "M -", never a made-up M0.0.
  const QString magnitude = report.MagnitudeKnown ? MagnitudeText(report) : QStringLiteral(" -");
  row.Scale = report.IsCancel ? QStringLiteral("取消")
                              : u'M' + magnitude + QStringLiteral(" 最大") +
                                    TEEWEventTracker::ClassText(ShindoTextToValue(report.MaxShindo));
  return row;
}

// Ranks cancel before final as the history does; a final fifth report starts with "(5報終)".
QString TEEWPanelModel::DetailLine(const TEEWRec& report) {
  const QString number = QString::number(report.ReportNo);
  const QString head = report.IsCancel  ? u'(' + number + QStringLiteral("報 取消)  ")
                       : report.IsFinal ? u'(' + number + QStringLiteral("報終)  ")
                                        : u'(' + number + QStringLiteral("報)  ");
  return head + report.EpicenterName + u' ' + LatLonText(report) + QStringLiteral("　") + report.Depth;
}

TEEWPanelView TEEWPanelModel::Make(const TSiteRec* site, const TEEWRec* report, const TInfoPanelColors& colors,
                                   TDateTime now) {
  TEEWPanelView v;
  if (report && report->IsCancel) {
    // A cancel is news, not a warning: neutral, and nothing left to count down.
    v.Title = (report->IsTraining ? QStringLiteral("【訓練】") : QString()) + QStringLiteral("緊急地震速報（取消）");
    v.HeaderColor = colors.BackColorNormal;
    v.DetailColor = Black;
    v.Detail = DetailLine(*report);
    // The captions stay on while the values are switched off, which sets a cancel apart from the
    // idle state, where both are off.
    for (TEEWTileView* t : {&v.Magnitude, &v.MaxShindo, &v.Estimated}) {
      t->Enabled = false;
      t->CaptionEnabled = true;
    }
    v.Magnitude.Text = QStringLiteral("-");
    v.Magnitude.TextColor = Grey;
    v.CountDown.Enabled = false;
    v.CountDown.Text = QStringLiteral("-");
    v.CountDown.TextColor = Grey;
    if (report->IsNewReport) v.NewRow = HistoryRow(*report);
  } else if (report) {
    // A drill says so in its title, whatever its colours.
    // An event under JMA's warning says so.
    v.Title = (report->IsTraining ? QStringLiteral("【訓練】") : QString()) +
              (report->IsAlert ? QStringLiteral("緊急地震速報（警報）") : QStringLiteral("緊急地震速報"));
    // The negated comparison makes a NaN magnitude count as a warning too; 6.0 is one by itself,
    // 5.9 needs IsAlert.
    const bool warning = !(report->Magnitude < 6.0f) || report->IsAlert;
    // Training is tested first, so a drill keeps its own colour even when it carries a warning.
    v.HeaderColor = report->IsTraining ? Training : warning ? colors.BackColorAlert : colors.BackColorEEW;
    v.DetailColor = warning || report->IsTraining ? White : Black;
    v.Detail = DetailLine(*report);

    v.Magnitude.Enabled = true;
    v.Magnitude.CaptionEnabled = true;
    v.Magnitude.Text = MagnitudeText(*report);
    v.Magnitude.TextColor = report->MagnitudeKnown ? MagnitudeColor(report->Magnitude, colors) : Grey;

    v.MaxShindo.Enabled = true;
    v.MaxShindo.CaptionEnabled = true;
    v.MaxShindo.Glyph = ShindoToIconIndex(ShindoTextToValue(report->MaxShindo));

    v.CountDown = CountDown(*report, colors, now);

    v.Estimated.CaptionEnabled = true;
    // Only a positive estimate switches the tile on and picks its glyph; otherwise both stay at
    // the view's defaults.
    if (report->EstShindo > 0) {
      v.Estimated.Enabled = true;
      v.Estimated.Glyph = ShindoToIconIndex(report->EstShindo);
    }
    if (report->IsNewReport) v.NewRow = HistoryRow(*report);
  } else {
    v.Title = QStringLiteral("現在地のリアルタイム震度");
    v.HeaderColor = colors.BackColorNormal;
    v.DetailColor = Black;
    for (TEEWTileView* t : {&v.Magnitude, &v.MaxShindo, &v.Estimated, &v.CountDown}) {
      t->Enabled = false;
      t->CaptionEnabled = false;
    }
    // Empty strings, not unset fields: ApplyTile then wipes the magnitude and countdown of the
    // last event.
    v.Magnitude.Text = QString();
    v.CountDown.Text = QString();
  }
  // Independent of the report: the intensity at the site is filled in for all three states, and
  // without a site the glyph and hint keep their defaults.
  if (site) {
    v.Current.Glyph = ShindoToIconIndex(site->Shindo);
    v.CurrentHint = site->CityName + QStringLiteral("の震度: ") + QString::number(site->Shindo, 'f', 1);
  }
  return v;
}

QStringList TEEWPanelModel::WarningAreaLines(const std::vector<TP2PEEWArea>& areas) {
  QStringList lines;
  for (const TP2PEEWArea& area : areas) {
    QString arrival;
    // The kind code is tested before the time, so an area of kind 11 or 19 shows its phrase even
    // if it has an arrival time.
    if (area.KindCode == u"11")
      arrival = QStringLiteral("既に主要動到達と推測");
    else if (area.KindCode == u"19")
      arrival = QStringLiteral("主要動の到達予想なし");
    else if (area.ArrivalTime > 0)
      arrival = FormatDateTime(QStringLiteral("hh:nn:ss"), area.ArrivalTime) + QStringLiteral(" 到達予想");
    else
      arrival = QStringLiteral("到達時刻不明");
    const QString range = P2PScaleRangeText(area.ScaleFrom, area.ScaleTo);
    // Name, intensity and arrival are joined by full-width spaces, and a missing range gets its
    // own wording, so a line has all three parts.
    lines << area.Name + QStringLiteral("　") + (range.isEmpty() ? QStringLiteral("震度不明") : range) +
                 QStringLiteral("　") + arrival;
  }
  return lines;
}
