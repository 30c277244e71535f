/*
 * Shows a folder's recordings as a list that fills in the background, and turns the user's clicks
 * into calls on FControl. List rebuilds or keeps the rows, then starts a reader thread that loads
 * files and pushes the results to FListed; TakeListed, run by FDrain on the window's thread, moves
 * them onto the rows. The reader touches only FListed and FReading, so FRecordings, FReadSizes and
 * the widgets need no lock. Row i means the same file in FRecordings, FReadSizes and FList, so the
 * three must change together. StopReading must come before a new reader starts.
 */
#include "TRecordingsPanel.h"

#include "DateTimeUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

constexpr int kDrainMs = 20;      // how often the rows take what the reader has read
constexpr int kRowsPerDrain = 32;  // so the window keeps answering while a long list fills

// A click on the seek bar's groove puts the handle where it was clicked, as a
// player's bar does, rather than a page towards it.
class TSeekBarStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Qt asks the style which mouse buttons jump straight to the clicked place; other hints go to
    // the base style.
    if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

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
  // The factor travels as the item's data, a double that PlayClick reads back; the caption is for
  // display alone.
  for (const auto& [caption, speed] : {std::pair{QStringLiteral("等速"), 1.0}, std::pair{QStringLiteral("2倍速"), 2.0},
                                       std::pair{QStringLiteral("4倍速"), 4.0}, std::pair{QStringLiteral("8倍速"), 8.0}})
    FSpeed->addItem(caption, speed);
  for (QWidget* w : {static_cast<QWidget*>(FPlay), static_cast<QWidget*>(FPause), static_cast<QWidget*>(FStop)})
    buttons->addWidget(w);
  b->addLayout(buttons);
  // The speed sits beside the seek bar: the three buttons alone fill the narrow window.
  auto* seekRow = new QHBoxLayout;
  FSeek = new QSlider(Qt::Horizontal, FBody);
  auto* seekStyle = new TSeekBarStyle;
  // setStyle does not take ownership, so the slider is made the parent and deletes the style with
  // itself.
  seekStyle->setParent(FSeek);
  FSeek->setStyle(seekStyle);
  FSeek->setPageStep(10);
  seekRow->addWidget(FSeek, 1);
  seekRow->addWidget(FSpeed);
  b->addLayout(seekRow);
  v->addWidget(FBody, 1);
  FBody->hide();
  FDrain.setInterval(kDrainMs);
  connect(&FDrain, &QTimer::timeout, this, &TRecordingsPanel::TakeListed);
  FRefresh.setInterval(RefreshMs);
  // List stops a running reader, so a refresh during a read lasting over RefreshMs would start it
  // over each time; the tick is skipped instead.
  connect(&FRefresh, &QTimer::timeout, this, [this] {
    if (!FReading) Refresh();
  });
  connect(FToggle, &QToolButton::toggled, this, [this](bool open) {
    FToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    if (open) {
      Reload();
    } else {
      Clear();
    }
    FBody->setVisible(open);
  });
  connect(FPlay, &QPushButton::clicked, this, &TRecordingsPanel::PlayClick);
  connect(FPause, &QPushButton::clicked, this, &TRecordingsPanel::PauseClick);
  connect(FStop, &QPushButton::clicked, this, &TRecordingsPanel::StopClick);
  connect(FList, &QListWidget::currentRowChanged, this, &TRecordingsPanel::Selected);
  // A drag seeks once, when the handle is let go (a click has sought already, as
  // it puts the handle down); any other move of the user's seeks at once.
  connect(FSeek, &QSlider::sliderPressed, this, [this] { FValueAtPress = FSeek->value(); });
  // A click at 40 changes the value before the handle counts as down, so valueChanged seeks to 40
  // and the press then stores 40. Letting go at 40 seeks no more; letting go at 55 after a drag
  // seeks once, to 55.
  connect(FSeek, &QSlider::sliderReleased, this, [this] {
    if (FSeek->value() != FValueAtPress) SeekTo(FSeek->value());
  });
  connect(FSeek, &QSlider::valueChanged, this, [this](int seconds) {
    if (!FSeek->isSliderDown()) SeekTo(seconds);
  });
  FFollow.setInterval(FollowMs);
  connect(&FFollow, &QTimer::timeout, this, &TRecordingsPanel::Follow);
  Selected();
}

// Minutes are not split into hours: 125 seconds give 2分05秒, 3700 give 61分40秒. Without documents
// there is no start time to show, so the file name stands in.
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

// The reader's lambda holds this, so the thread has to end before the members it uses are
// destroyed.
TRecordingsPanel::~TRecordingsPanel() { StopReading(); }

bool TRecordingsPanel::Open() const { return FToggle->isChecked() && isVisible(); }

void TRecordingsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (FPlaying) FFollow.start();
  // The page shown again: its open list is read again.
  if (FToggle->isChecked() && FRecordings.empty()) Reload();
  if (FToggle->isChecked()) FRefresh.start();
}

// FPlaying stays as it is: hiding the page does not stop a replay, and showEvent starts following
// it again.
void TRecordingsPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  FFollow.stop();
  // Leaving the page gives back what the list held.
  Clear();
}

void TRecordingsPanel::Reload() { List(true); }

void TRecordingsPanel::Refresh() { List(false); }

// Blocks until the reader has seen the stop request, which it checks between files and passes on
// to Load. Only after the join is the queue emptied, since until then the reader could still push.
void TRecordingsPanel::StopReading() {
  if (FReader.joinable()) {
    FReader.request_stop();
    FReader.join();
  }
  FReading = false;
  while (FListed.Pop()) {
  }
}

void TRecordingsPanel::Clear() {
  StopReading();
  FDrain.stop();
  FRefresh.stop();
  ++FGeneration;
  FList->clear();
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<TRecording>().swap(FRecordings);
  std::vector<qint64>().swap(FReadSizes);
  Selected();
}

void TRecordingsPanel::List(bool afresh) {
  StopReading();
  ++FGeneration;
  QStringList names = EpisodeRecording::FileNames(FFolder);
  std::reverse(names.begin(), names.end());  // newest first
  std::vector<TToRead> toRead;
  // Only an equal list of names in equal order keeps the rows; one file added or removed rebuilds
  // them all.
  bool same = !afresh && names.size() == qsizetype(FRecordings.size());
  for (size_t i = 0; same && i < FRecordings.size(); ++i) same = FRecordings[i].FileName == names[qsizetype(i)];
  if (same) {
    // The same files: the rows stay as they are (scrolled, chosen); changed files are read again.
    for (size_t i = 0; i < FRecordings.size(); ++i) toRead.push_back({i, FRecordings[i].FileName, FReadSizes[i]});
  } else {
    RebuildRows(names, afresh, toRead);
  }
  Selected();
  if (Open()) FRefresh.start();
  if (toRead.empty()) return;
  // Set before the thread starts: a drain tick that found it false with an empty queue would stop
  // FDrain before the first result came.
  FReading = true;
  FDrain.start();
  const quint64 generation = FGeneration;
  FReader = std::jthread([this, folder = FFolder, toRead = std::move(toRead), generation](std::stop_token stop) {
    for (const TToRead& file : toRead) {
      if (stop.stop_requested()) break;
      const QString path = QDir(folder).filePath(file.FileName);
      // The size is taken before the reading. Should the file grow meanwhile, the next refresh
      // finds a different size and reads it again.
      const qint64 size = QFileInfo(path).size();
      // Size alone decides whether a file changed. A file never read has -1, which no size equals,
      // so even an empty file is loaded once.
      if (size == file.ReadSize) continue;  // unchanged since it was read
      auto listed = std::make_unique<TListed>();
      listed->Generation = generation;
      listed->Row = file.Row;
      listed->Size = size;
      listed->Recording = EpisodeRecording::Load(path, [&stop] { return stop.stop_requested(); });
      // A load that was told to stop may hold only part of the records, so it is dropped rather
      // than shown.
      if (stop.stop_requested()) break;
      FListed.Push(std::move(listed));
    }
    // Cleared after the last push, which TakeListed relies on when it decides that nothing more
    // will come.
    FReading = false;
  });
}

void TRecordingsPanel::RebuildRows(const QStringList& names, bool afresh, std::vector<TToRead>& toRead) {
  // What was read of files still there stays until they are read again.
  std::map<QString, std::pair<TRecording, qint64>> known;
  if (!afresh)
    for (size_t i = 0; i < FRecordings.size(); ++i)
      if (FReadSizes[i] >= 0) known[FRecordings[i].FileName] = {std::move(FRecordings[i]), FReadSizes[i]};
  const int was = FList->currentRow();
  const QString chosen = was >= 0 && was < int(FRecordings.size()) ? FRecordings[size_t(was)].FileName : QString();
  FRecordings.clear();
  FReadSizes.clear();
  for (const QString& name : names) {
    auto it = known.find(name);
    if (it != known.end()) {
      FRecordings.push_back(std::move(it->second.first));
      FReadSizes.push_back(it->second.second);
    } else {
      TRecording placeholder;
      placeholder.FileName = name;
      FRecordings.push_back(std::move(placeholder));
      // The -1 marks the row as unread, which gives it the 読込中 caption and makes the reader load
      // it.
      FReadSizes.push_back(-1);
    }
    toRead.push_back({FRecordings.size() - 1, name, FReadSizes.back()});
  }
  // Clearing and refilling the list would call Selected in the middle of the rebuild; List calls
  // it once when the rows are complete.
  const QSignalBlocker block(FList);
  FList->clear();
  for (size_t i = 0; i < FRecordings.size(); ++i)
    FList->addItem(FReadSizes[i] >= 0 ? LineText(FRecordings[i]) : FRecordings[i].FileName + QStringLiteral("  （読込中）"));
  FList->setCurrentRow(chosen.isEmpty() ? -1 : int(names.indexOf(chosen)));
}

void TRecordingsPanel::TakeListed() {
  const bool finished = !FReading;  // read before taking, so nothing pushed after it is left behind
  int taken = 0;
  while (taken < kRowsPerDrain) {
    std::unique_ptr<TListed> listed = FListed.Pop();
    if (!listed) break;
    // A result from earlier rows is thrown away without counting, as its row number may now belong
    // to another file.
    if (listed->Generation != FGeneration) continue;
    ++taken;
    // The rows are those of its generation: its row is where it was asked for.
    const size_t i = listed->Row;
    FRecordings[i] = std::move(listed->Recording);
    FReadSizes[i] = listed->Size;
    FList->item(int(i))->setText(LineText(FRecordings[i]));
  }
  // Fewer than the limit means the queue ran empty. With the reader done and 40 results waiting,
  // one tick takes 32 and keeps the timer, the next takes 8 and stops it.
  if (finished && taken < kRowsPerDrain) FDrain.stop();
  // The chosen row may just have received its documents, so the play button and the seek range are
  // worked out again.
  if (taken > 0) Selected();
}

void TRecordingsPanel::Selected() {
  const int row = FList->currentRow();
  // A row still waiting for its file has no documents yet, so it cannot be played until TakeListed
  // fills it.
  const bool playable = row >= 0 && row < int(FRecordings.size()) && !FRecordings[size_t(row)].Documents.empty();
  FPlay->setEnabled(playable);
  const QSignalBlocker quiet(FSeek);  // a new range is no seek of the user's
  FSeek->setRange(0, playable ? FRecordings[size_t(row)].DurationSeconds() : 0);
}

// Without the blocker, valueChanged would reach SeekTo and each following step would seek the
// replay to where it already is.
void TRecordingsPanel::SetSeekValue(int seconds) {
  const QSignalBlocker quiet(FSeek);
  FSeek->setValue(seconds);
}

void TRecordingsPanel::Follow() {
  if (!FPlaying || !FControl.Position) {
    FFollow.stop();
    return;
  }
  // While the user holds the handle, the replay must not pull it away.
  if (FSeek->isSliderDown()) return;
  const double position = FControl.Position();
  if (position >= 0) {
    FFollowed = true;
    // Fractions are cut off, so 12.9 seconds shows as 12.
    SetSeekValue(int(position));
  } else if (FFollowed) {
    FFollow.stop();  // the replay has ended by itself (before its start there is none yet)
  }
}

void TRecordingsPanel::PlayClick() {
  const int row = FList->currentRow();
  // Checked here too, as the method is public and can be called without the button.
  if (row < 0 || row >= int(FRecordings.size()) || FRecordings[size_t(row)].Documents.empty()) return;
  FPaused = false;
  FPlaying = true;
  FPause->setText(QStringLiteral("一時停止"));
  SetSeekValue(0);
  FFollowed = false;
  // Play gets a vector holding a copy of the recording, so the replay keeps its data when Clear
  // drops the rows.
  if (FControl.Play) FControl.Play({FRecordings[size_t(row)]}, FSpeed->currentData().toDouble());
  FFollow.start();
}

void TRecordingsPanel::PauseClick() {
  if (!FPlaying) return;
  FPaused = !FPaused;
  // The caption names what the next click does, not the present state.
  FPause->setText(FPaused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
  if (FControl.Pause) FControl.Pause(FPaused);
}

void TRecordingsPanel::StopClick() {
  FPlaying = false;
  FPaused = false;
  FPause->setText(QStringLiteral("一時停止"));
  FFollow.stop();
  if (FControl.Stop) FControl.Stop();
}

void TRecordingsPanel::SeekTo(int seconds) {
  // With nothing playing, moving the handle has no effect on the replay; PlayClick puts it back to
  // 0.
  if (FPlaying && FControl.Seek) FControl.Seek(double(seconds));
}
