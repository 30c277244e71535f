#pragma once

#include "KelvorTypes.h"
#include "TEpisodeRecording.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <deque>
#include <memory>

// Keeps the feed documents of every real EEW episode on disk: the last minute
// of documents waits in memory, and when an episode starts it goes into a new
// file in the records folder together with every following document, until two
// minutes after the episode ended. Nothing outside an episode reaches the disk.
// After each file the folder is held under its size cap, oldest files first.
// Runs on the monitor's thread, one document at a time.
class TEpisodeRecorder {
 public:
  static constexpr int SecondsBefore = 60;
  static constexpr int SecondsAfter = 120;

  explicit TEpisodeRecorder(const QString& folder);
  ~TEpisodeRecorder();
  TEpisodeRecorder(const TEpisodeRecorder&) = delete;
  TEpisodeRecorder& operator=(const TEpisodeRecorder&) = delete;

  // Off: the file being written is closed and the buffer dropped.
  void SetOptions(bool enabled, qint64 capBytes);
  // One processed document: its feed second, its text as fetched, and whether
  // a real (not training) episode is running with it.
  void Add(TDateTime second, const QByteArray& body, bool inEpisode);

  bool Recording() const { return FFile != nullptr; }
  QString Folder() const { return FFolder; }
  // Drops the oldest recordings (never the one being written) until the folder fits the cap.
  void EnforceCap();

 private:
  void Begin(TDateTime second);
  void Write(TDateTime second, const QByteArray& body);
  void Finish();

  QString FFolder;
  bool FEnabled = true;
  qint64 FCapBytes = 200LL * 1024 * 1024;
  std::deque<TRecordedDocument> FBuffer;
  std::unique_ptr<QFile> FFile;
  TDateTime FLastInEpisode = 0;
};
