/*
 * Shows the delay rows in three fixed blocks of labels and refills them from the row source given
 * to the constructor. A one-second timer drives Refresh; showEvent starts it and hideEvent stops
 * it, so the timer leaves a hidden page alone. The labels are built once, and later refreshes
 * change their texts and, when the flag turns, their colour.
 */
#include "TDelayView.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TDelayView::TDelayView(TRowsSource rows, QWidget* parent) : QWidget(parent), FSource(std::move(rows)) {
  setObjectName(QStringLiteral("DelayView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 8);
  layout->setSpacing(2);
  auto* intro = new QLabel(QStringLiteral("発表（強震モニタはデータの時刻）から受信までの時間。直近の値と中央値です。"), this);
  intro->setWordWrap(true);
  intro->setStyleSheet(QStringLiteral("color: #555555;"));
  layout->addWidget(intro);
  for (int i = 0; i < 3; ++i) {
    TRowLabels labels;
    labels.Name = new QLabel(this);
    QFont bold = labels.Name->font();
    bold.setBold(true);
    labels.Name->setFont(bold);
    labels.Delay = new QLabel(this);
    labels.State = new QLabel(this);
    layout->addSpacing(8);
    layout->addWidget(labels.Name);
    layout->addWidget(labels.Delay);
    layout->addWidget(labels.State);
    FRows.push_back(labels);
  }
  layout->addStretch(1);
  FTimer = new QTimer(this);
  FTimer->setInterval(1000);
  connect(FTimer, &QTimer::timeout, this, &TDelayView::Refresh);
  // Fills the labels before the page is first shown, so the text getters have values at once.
  Refresh();
}

QString TDelayView::DelayLine(const TDelayRow& row) {
  return QStringLiteral("遅れ %1（中央値 %2）").arg(TSourceDelay::Text(row.LastSec), TSourceDelay::Text(row.MedianSec));
}

void TDelayView::Refresh() {
  const std::vector<TDelayRow> rows = FSource ? FSource() : std::vector<TDelayRow>{};
  for (size_t i = 0; i < FRows.size(); ++i) {
    TRowLabels& labels = FRows[i];
    // With fewer rows than blocks the rest are blanked; rows beyond the third are ignored.
    if (i >= rows.size()) {
      labels.Name->clear();
      labels.Delay->clear();
      labels.State->clear();
      continue;
    }
    const TDelayRow& row = rows[i];
    labels.Name->setText(row.Name);
    labels.Delay->setText(DelayLine(row));
    labels.State->setText(row.State);
    const bool flagged = row.Used && !row.Live;
    // The style is set when the flag turns. The empty-sheet test covers the first fill, where a
    // live row equals the initial false and would otherwise stay uncoloured.
    if (flagged != labels.Flagged || labels.State->styleSheet().isEmpty()) {
      labels.Flagged = flagged;
      labels.State->setStyleSheet(flagged ? QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(FlagColor))
                                          : QStringLiteral("color: #1B5E20;"));
    }
  }
}

// In these getters at() throws std::out_of_range for a bad row; a negative one becomes a huge
// size_t and fails the same way.
QString TDelayView::NameText(int row) const { return FRows.at(size_t(row)).Name->text(); }
QString TDelayView::DelayText(int row) const { return FRows.at(size_t(row)).Delay->text(); }
QString TDelayView::StateText(int row) const { return FRows.at(size_t(row)).State->text(); }
bool TDelayView::Flagged(int row) const { return FRows.at(size_t(row)).Flagged; }

void TDelayView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first timeout comes a second after the start, so the page is brought up to date here.
  Refresh();
  FTimer->start();
}

void TDelayView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FTimer->stop();
}
