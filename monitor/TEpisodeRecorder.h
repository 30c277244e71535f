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
  // One processed document: its feed second, its text as fetched, whether a real
  // (not training) episode is running with it, and the id of the site list it was
  // decoded on. Each file holds documents of one site list, whose id it names: a
  // replay needs that list to put the intensities on the right sites.
  void Add(TDateTime second, const QByteArray& body, bool inEpisode, int64_t siteListId);

  // One message of P2P地震情報 at its arrival, on the documents' time base (the
  // clock less the feed's lag): kept with the documents around it, in the same file. A message that starts an episode
  // (JMA's warning before the feed has one) starts its file.
  void AddMessage(TDateTime arrived, const QByteArray& text, bool inEpisode);
  bool Recording() const { return FFile != nullptr; }
  QString Folder() const { return FFolder; }
  // Drops the oldest recordings (never the one being written) until the folder fits the cap.
  void EnforceCap();

 private:
  void Begin(TDateTime second);
  // Opens the file with what waits in memory, documents and messages.
  void BeginWithBuffer(TDateTime now);
  // One finished record (a document's or a message's); on failure the file is given up, logged.
  void Write(const QByteArray& record);
  // Forgets what waits in memory from more than SecondsBefore before `now`.
  void DropOlderThanBefore(TDateTime now);
  void Finish();

  QString FFolder;
  bool FEnabled = true;
  qint64 FCapBytes = 200LL * 1024 * 1024;
  std::deque<TRecordedDocument> FBuffer;
  std::deque<TRecordedMessage> FMessageBuffer;
  std::unique_ptr<QFile> FFile;
  TDateTime FLastInEpisode = 0;
  int64_t FSiteListID = 0;  // of the documents buffered or being written
};
