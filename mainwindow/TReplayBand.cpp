/*
 * Formats the replay's recorded time and speed into one line and lays it over the foot of the map.
 * Show handles text and visibility, Place the geometry; neither calls the other.
 */
#include "TReplayBand.h"

#include "DateTimeUtils.h"

#include <QFontMetrics>

TReplayBand::TReplayBand(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("ReplayBand"));
  // The drill's colour of the EEW panel's header, so the two read as one.
  setStyleSheet(QStringLiteral("#ReplayBand { background: rgba(57, 73, 171, 220); color: white; padding: 1px 4px; }"));
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setBold(true);
  setFont(f);
  // Clicks and drags go through to the map beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

QString TReplayBand::Text(const TReplayStatus& status) {
  return QStringLiteral("再生中 %1 の記録 ×%2")
      .arg(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), status.RecordedTime), QString::number(status.Speed));
}

void TReplayBand::Show(const std::optional<TReplayStatus>& status) {
  if (!status) {
    hide();
    return;
  }
  const QString text = Text(*status);
  if (text != QLabel::text()) setText(text);
  // Raised just when it appears, so later updates leave the stacking order alone.
  if (!isVisible()) {
    show();
    raise();
  }
}

void TReplayBand::Place(int width, int bottom) {
  // With a font height of 16 and bottom at 400, the band is 20 high and starts at 380.
  const int height = fontMetrics().height() + 4;
  setGeometry(0, bottom - height, width, height);
}
