/*
 * Shows up to three text lines on a half-transparent ground at the map's top-left corner. Layout()
 * derives fonts and measures from the settings and keeps the measures, so Arrange() can place the
 * lines again without the settings. The measures start at zero, so Layout() has to run before the
 * panel has a useful size. The index name and its colour are stored apart from the label, which
 * lets the stop notice replace them and later give way to them.
 */
#include "TKyoshinInfoPanel.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "TElidedLabel.h"
#include "TOptionsKyoshinBasic.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
void SetTextColor(QLabel* label, QColor color) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, color);
  label->setPalette(pal);
}
}  // namespace

TKyoshinInfoPanel::TKyoshinInfoPanel(QWidget* parent) : QWidget(parent) {
  FIndex = new TElidedLabel(this);
  FTime = new TElidedLabel(this);
  FRecorded = new TElidedLabel(this);
  FRecorded->hide();
  for (QLabel* l : {FIndex, FTime, FRecorded}) {
    SetTextColor(l, Qt::white);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TKyoshinInfoPanel::Layout(double mapWidth, const TOptionsKyoshinBasic& o, TDateTime now) {
  const double width = mapWidth / 2;
  const int margin = o.KMInfoPanelMargin();
  const QString sample = QStringLiteral("2023-12-26 23:12:34");
  FBack = QColor::fromRgba(o.KMInfoPanelColor());
  // The opacity setting replaces whatever alpha the configured colour carries.
  FBack.setAlphaF(std::clamp(double(o.KMInfoPanelOpacity()), 0.0, 1.0));

  QFont timeFont(o.TimeFontName());
  timeFont.setBold(o.IsTimeFontBold());
  // Fitted on the font as the label resolves it against the application's
  // font, which is the one it is drawn in when the named font is missing.
  FTime->setFont(timeFont);
  timeFont = FTime->font();
  // The margin comes off both sides: a map 320 wide gives a panel of 160, and a margin of 4 leaves
  // 152 for the text.
  const double timeSize = FitFontSize(sample, timeFont, width - 2.0 * margin);
  timeFont.setPointSizeF(timeSize);
  FTime->setFont(timeFont);
  SetTextColor(FTime, QColor::fromRgba(o.TimeFontColor()));

  QFont indexFont(o.IndexFontName());
  indexFont.setBold(o.IsIndexFontBold());
  // Only the proportion of the configured sizes counts: index 16 and time 8 give 2, so a time
  // fitted at 10 points makes the index 20. A time size of zero or less falls back to equal sizes.
  const double ratio = o.TimeFontSize() > 0 ? o.IndexFontSize() / o.TimeFontSize() : 1.0;
  indexFont.setPointSizeF(std::max(1.0, timeSize * ratio));
  FIndex->setFont(indexFont);
  FIndexColor = QColor::fromRgba(o.IndexFontColor());
  // While stopped, the notice keeps its warning colour; the new colour waits in FIndexColor.
  if (!FStopped) SetTextColor(FIndex, FIndexColor);

  FTime->setText(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), now));

  // The recorded time of a replay, in the time's colour, fitted with its word.
  QFont recordedFont = timeFont;
  recordedFont.setPointSizeF(FitFontSize(QStringLiteral("記録 ") + sample, timeFont, width - 2.0 * margin));
  FRecorded->setFont(recordedFont);
  SetTextColor(FRecorded, QColor::fromRgba(o.TimeFontColor()));

  FIndexHeight = int(std::ceil(QFontMetricsF(indexFont).height()));
  FTimeHeight = int(std::ceil(QFontMetricsF(timeFont).height()));
  FWidth = int(std::round(width));
  FMargin = margin;
  Arrange();
}

void TKyoshinInfoPanel::Arrange() {
  const int width = FWidth, margin = FMargin;
  // One margin lies above, between and below the two lines: margin 4 with heights 20 and 24 gives
  // 56.
  const int height = 3 * margin + FIndexHeight + FTimeHeight;
  const int recorded = FRecorded->isVisibleTo(this) ? int(std::ceil(QFontMetricsF(FRecorded->font()).height())) : 0;
  setGeometry(0, 0, width, height + recorded);
  FIndex->setGeometry(margin, margin, width - 2 * margin, FIndexHeight);
  // The time takes whatever is left under the index name.
  FTime->setGeometry(margin, 2 * margin + FIndexHeight, width - 2 * margin, height - 2 * margin - FIndexHeight);
  // Starting one margin above the two-line height leaves that margin free below the recorded line.
  FRecorded->setGeometry(margin, height - margin, width - 2 * margin, recorded);
}

void TKyoshinInfoPanel::SetRecordedText(const QString& text) {
  const bool show = !text.isEmpty();
  if (text != FRecorded->text()) FRecorded->SetText(text);
  // isVisibleTo() ignores whether the panel itself is on screen yet. The panel is arranged again
  // only when the line comes or goes, and after setVisible(), because Arrange() reads that state.
  if (show == FRecorded->isVisibleTo(this)) return;
  FRecorded->setVisible(show);
  Arrange();
}

QString TKyoshinInfoPanel::RecordedText() const { return FRecorded->text(); }
bool TKyoshinInfoPanel::RecordedVisible() const { return FRecorded->isVisibleTo(this); }

void TKyoshinInfoPanel::SetIndexText(const QString& text) {
  // Stored even while stopped, so the latest name appears when the feed resumes.
  FIndexText = text;
  if (!FStopped) FIndex->SetText(text);
}

void TKyoshinInfoPanel::SetFeedStopped(bool stopped, const QString& lastSecond) {
  FStopped = stopped;
  if (stopped) {
    SetTextColor(FIndex, QColor(0xFF, 0xD0, 0x00));
    // Short enough for the panel: the time line below still shows the last second in full.
    FIndex->SetText(QStringLiteral("受信停止 %1").arg(lastSecond));
  } else {
    SetTextColor(FIndex, FIndexColor);
    FIndex->SetText(FIndexText);
  }
}

QString TKyoshinInfoPanel::ShownIndexText() const { return FIndex->text(); }
void TKyoshinInfoPanel::SetTimeText(const QString& text) { FTime->SetText(text); }
QString TKyoshinInfoPanel::IndexText() const { return FIndexText; }
QString TKyoshinInfoPanel::TimeText() const { return FTime->text(); }
QFont TKyoshinInfoPanel::TimeFont() const { return FTime->font(); }

void TKyoshinInfoPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FBack);
}
