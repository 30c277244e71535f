#pragma once

#include "TEpisodeRecording.h"
#include "TLockedQueue.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

// The recorded EEW episodes beside the catalogue: the recordings of the Records
// folder, newest first, with play, pause, stop, speed and seek. Playing is the
// monitor's business; the main window wires these callbacks to it. The seek
// bar follows the replay; a click on it, a key or the wheel moves the replay at
// once, a drag when the handle is let go.
//
// The rows appear at once, one per file, and fill in as a reader thread reads
// each file's records (no body is kept). While the list is open it is read again
// every few seconds, only the files that changed, so a recording still being
// written shows all it holds; once the list is closed or the page left, the rows
// are dropped.
class TRecordingsPanel : public QWidget {
  Q_OBJECT

 public:
  struct TControl {
    std::function<void(std::vector<TRecording>, double speed)> Play;
    std::function<void()> Stop;
    std::function<void(bool paused)> Pause;
    std::function<void(double seconds)> Seek;
    // Seconds into the recording the replay has reached; negative while none plays.
    std::function<double()> Position;
  };

  static constexpr int RefreshMs = 2000;
  // How often the seek bar follows the replay.
  static constexpr int FollowMs = 250;

  TRecordingsPanel(const QString& folder, QWidget* parent = nullptr);
  ~TRecordingsPanel() override;
  void SetControl(TControl control) { FControl = std::move(control); }

  // Reads the folder again, every file afresh.
  void Reload();
  // Reads the files that are new or changed since they were read.
  void Refresh();
  // True while rows wait for their file to be read.
  bool Loading() const { return FDrain.isActive(); }
  // One line of the list: start time, documents, duration, and a damaged mark.
  static QString LineText(const TRecording& recording);

  // The user's actions.
  void PlayClick();
  void PauseClick();
  void StopClick();
  void SeekTo(int seconds);

  const std::vector<TRecording>& Recordings() const { return FRecordings; }
  QListWidget* List() const { return FList; }
  QComboBox* SpeedBox() const { return FSpeed; }
  QPushButton* PlayButton() const { return FPlay; }
  QPushButton* PauseButton() const { return FPause; }
  QPushButton* StopButton() const { return FStop; }
  QSlider* SeekSlider() const { return FSeek; }
  bool Paused() const { return FPaused; }
  // Whether the seek bar is following a replay now.
  bool Following() const { return FFollow.isActive(); }
  QToolButton* Toggle() const { return FToggle; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct TListed {
    quint64 Generation = 0;
    size_t Row = 0;
    qint64 Size = 0;  // the file's size when it was read
    TRecording Recording;
  };
  struct TToRead {
    size_t Row;
    QString FileName;
    qint64 ReadSize;  // -1: never read
  };
  bool Open() const;
  // Reads the folder's files (`afresh`: all of them, else those new or changed) in the background.
  void List(bool afresh);
  // Rows for `names`, keeping (unless `afresh`) what was read of files still there; adds what to read.
  void RebuildRows(const QStringList& names, bool afresh, std::vector<TToRead>& toRead);
  void StopReading();
  void TakeListed();
  void Clear();
  void Selected();
  // Moves the seek bar's handle to where the replay is, without seeking.
  void Follow();
  void SetSeekValue(int seconds);

  QString FFolder;
  TControl FControl;
  std::vector<TRecording> FRecordings;  // in the list's order
  std::vector<qint64> FReadSizes;       // per row, the file size read; -1 while not read
  quint64 FGeneration = 0;              // of the rows; older reader results are dropped
  TLockedQueue<TListed> FListed;
  std::atomic<bool> FReading = false;
  QTimer FDrain;    // takes the reader's results onto the rows
  QTimer FRefresh;  // reads changed files again while the list is open
  QTimer FFollow;   // moves the seek bar with the replay while one plays and the panel shows
  std::jthread FReader;
  bool FPaused = false;
  bool FPlaying = false;
  int FValueAtPress = 0;  // of the seek bar, when its handle was taken
  bool FFollowed = false;  // the replay played has been followed (it has begun)
  QToolButton* FToggle = nullptr;
  QWidget* FBody = nullptr;
  QListWidget* FList = nullptr;
  QComboBox* FSpeed = nullptr;
  QPushButton* FPlay = nullptr;
  QPushButton* FPause = nullptr;
  QPushButton* FStop = nullptr;
  QSlider* FSeek = nullptr;
};
