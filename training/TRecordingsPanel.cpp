#include "TRecordingsPanel.h"

#include "DateTimeUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TRecordingsPanel::TRecordingsPanel(const QString& folder, QWidget* parent) : QWidget(parent), FFolder(folder) {
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  FToggle = new QToolButton(this);
  FToggle->setText(QStringLiteral("EEWの記録"));
  FToggle->setCheckable(true);
  FToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FToggle->setArrowType(Qt::RightArrow);
  v->addWidget(FToggle);
  FBody = new QWidget(this);
  auto* b = new QVBoxLayout(FBody);
  b->setContentsMargins(0, 0, 0, 0);
  FList = new QListWidget(FBody);
  FList->setMinimumHeight(80);
  b->addWidget(FList, 1);
  auto* buttons = new QHBoxLayout;
  FPlay = new QPushButton(QStringLiteral("再生"), FBody);
  FPause = new QPushButton(QStringLiteral("一時停止"), FBody);
  FStop = new QPushButton(QStringLiteral("停止"), FBody);
  FSpeed = new QComboBox(FBody);
  for (const auto& [caption, speed] : {std::pair{QStringLiteral("等速"), 1.0}, std::pair{QStringLiteral("2倍速"), 2.0},
                                       std::pair{QStringLiteral("4倍速"), 4.0}, std::pair{QStringLiteral("8倍速"), 8.0}})
    FSpeed->addItem(caption, speed);
  for (QWidget* w : {static_cast<QWidget*>(FPlay), static_cast<QWidget*>(FPause), static_cast<QWidget*>(FStop)})
    buttons->addWidget(w);
  b->addLayout(buttons);
  // The speed sits beside the seek bar: the three buttons alone fill the narrow window.
  auto* seekRow = new QHBoxLayout;
  FSeek = new QSlider(Qt::Horizontal, FBody);
  seekRow->addWidget(FSeek, 1);
  seekRow->addWidget(FSpeed);
  b->addLayout(seekRow);
  v->addWidget(FBody, 1);
  FBody->hide();
  connect(FToggle, &QToolButton::toggled, this, [this](bool open) {
    FToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    if (open) Reload();
    FBody->setVisible(open);
  });
  connect(FPlay, &QPushButton::clicked, this, &TRecordingsPanel::PlayClick);
  connect(FPause, &QPushButton::clicked, this, &TRecordingsPanel::PauseClick);
  connect(FStop, &QPushButton::clicked, this, &TRecordingsPanel::StopClick);
  connect(FList, &QListWidget::currentRowChanged, this, &TRecordingsPanel::Selected);
  connect(FSeek, &QSlider::sliderReleased, this, [this] { SeekTo(FSeek->value()); });
  Selected();
}

QString TRecordingsPanel::LineText(const TRecording& r) {
  QString text = r.FileName;
  if (!r.Documents.empty()) {
    const int d = r.DurationSeconds();
    text = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), r.Start()) +
           QStringLiteral("  %1件  %2分%3秒").arg(r.Documents.size()).arg(d / 60).arg(d % 60, 2, 10, QChar(u'0'));
  }
  if (r.Damaged) text += QStringLiteral("  （破損）");
  return text;
}

void TRecordingsPanel::Reload() {
  FRecordings = EpisodeRecording::List(FFolder);
  std::reverse(FRecordings.begin(), FRecordings.end());  // newest first
  FList->clear();
  for (const TRecording& r : FRecordings) FList->addItem(LineText(r));
  Selected();
}

void TRecordingsPanel::Selected() {
  const int row = FList->currentRow();
  const bool playable = row >= 0 && row < int(FRecordings.size()) && !FRecordings[size_t(row)].Documents.empty();
  FPlay->setEnabled(playable);
  FSeek->setRange(0, playable ? FRecordings[size_t(row)].DurationSeconds() : 0);
}

void TRecordingsPanel::PlayClick() {
  const int row = FList->currentRow();
  if (row < 0 || row >= int(FRecordings.size()) || FRecordings[size_t(row)].Documents.empty()) return;
  FPaused = false;
  FPlaying = true;
  FPause->setText(QStringLiteral("一時停止"));
  FSeek->setValue(0);
  if (FControl.Play) FControl.Play({FRecordings[size_t(row)]}, FSpeed->currentData().toDouble());
}

void TRecordingsPanel::PauseClick() {
  if (!FPlaying) return;
  FPaused = !FPaused;
  FPause->setText(FPaused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
  if (FControl.Pause) FControl.Pause(FPaused);
}

void TRecordingsPanel::StopClick() {
  FPlaying = false;
  FPaused = false;
  FPause->setText(QStringLiteral("一時停止"));
  if (FControl.Stop) FControl.Stop();
}

void TRecordingsPanel::SeekTo(int seconds) {
  if (FPlaying && FControl.Seek) FControl.Seek(double(seconds));
}
