#pragma once

#include "TEpisodeRecording.h"

#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;

// The recorded EEW episodes beside the catalogue: the recordings of the Records
// folder, newest first, with play, pause, stop, speed and seek. Playing is the
// monitor's business; the main window wires these callbacks to it.
class TRecordingsPanel : public QWidget {
  Q_OBJECT

 public:
  struct TControl {
    std::function<void(std::vector<TRecording>, double speed)> Play;
    std::function<void()> Stop;
    std::function<void(bool paused)> Pause;
    std::function<void(double seconds)> Seek;
  };

  TRecordingsPanel(const QString& folder, QWidget* parent = nullptr);
  void SetControl(TControl control) { FControl = std::move(control); }

  // Reads the folder again.
  void Reload();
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
  QSlider* SeekSlider() const { return FSeek; }
  bool Paused() const { return FPaused; }

 private:
  void Selected();

  QString FFolder;
  TControl FControl;
  std::vector<TRecording> FRecordings;  // in the list's order
  bool FPaused = false;
  bool FPlaying = false;
  QToolButton* FToggle = nullptr;
  QWidget* FBody = nullptr;
  QListWidget* FList = nullptr;
  QComboBox* FSpeed = nullptr;
  QPushButton* FPlay = nullptr;
  QPushButton* FPause = nullptr;
  QPushButton* FStop = nullptr;
  QSlider* FSeek = nullptr;
};
