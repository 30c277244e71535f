/*
 * Runs as two states switched by whether a file is open. With none open, documents and messages
 * wait in two queues trimmed to the time before an episode; the first item that belongs to an
 * episode opens a file and merges both queues into it by time. With one open, items go straight to
 * it and the queues stay empty, so an episode starting soon after another has only what arrived
 * since the last file closed. Closing a file then trims the folder to its size cap.
 */
#include "TEpisodeRecorder.h"

#include "DateTimeUtils.h"
#include "TLog.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to whole seconds because differences of day fractions are inexact: 59.9999 counts as 60,
// so limits compare exactly.
int64_t SecondsBetween(TDateTime later, TDateTime earlier) { return std::llround((later - earlier) * SecsPerDay); }

}  // namespace

TEpisodeRecorder::TEpisodeRecorder(const QString& folder) : FFolder(folder) {}

TEpisodeRecorder::~TEpisodeRecorder() { Finish(); }

// The cap is stored first, so the trim that switching off triggers already uses the new one.
void TEpisodeRecorder::SetOptions(bool enabled, qint64 capBytes) {
  FEnabled = enabled;
  FCapBytes = capBytes;
  if (!enabled) {
    Finish();
    FBuffer.clear();
    FMessageBuffer.clear();
  }
}

void TEpisodeRecorder::Add(TDateTime second, const QByteArray& body, bool inEpisode, int64_t siteListId) {
  if (!FEnabled || FFolder.isEmpty() || second <= 0 || body.isEmpty()) return;
  if (body.size() > EpisodeRecording::MaxBodyBytes) {  // never a record the reader would refuse
    AddLog(ltInfo, QStringLiteral("TEpisodeRecorder.Add"), QStringLiteral("a document too large to record"));
    return;
  }
  // Queued messages stay, as only documents depend on the site list. An episode still running
  // continues in a new file, begun by the next item in it.
  if (siteListId != FSiteListID) {
    // A new site list was taken up: what came before is laid out for the old one.
    Finish();
    FBuffer.clear();
    FSiteListID = siteListId;
  }
  if (FFile) {
    Write(EpisodeRecording::Record(second, body));
    // The closing document is itself written: last in the episode at 12:00:00, the one at 12:02:00
    // goes in and ends the file.
    if (inEpisode)
      FLastInEpisode = second;
    else if (SecondsBetween(second, FLastInEpisode) >= SecondsAfter)
      Finish();
    return;
  }
  FBuffer.push_back({second, body});
  DropOlderThanBefore(second);
  if (!inEpisode) return;
  BeginWithBuffer(second);
}

void TEpisodeRecorder::AddMessage(TDateTime arrived, const QByteArray& text, bool inEpisode) {
  if (!FEnabled || FFolder.isEmpty() || arrived <= 0 || text.isEmpty()) return;
  if (text.size() > EpisodeRecording::MaxBodyBytes) {
    AddLog(ltInfo, QStringLiteral("TEpisodeRecorder.AddMessage"), QStringLiteral("a message too large to record"));
    return;
  }
  if (FFile) {
    Write(EpisodeRecording::MessageRecord(arrived, text));
    // An arrival earlier than the newest document's second must not pull the mark back. Messages
    // extend a recording but never close it.
    if (inEpisode) FLastInEpisode = std::max(FLastInEpisode, arrived);
    return;
  }
  FMessageBuffer.push_back({arrived, text});
  DropOlderThanBefore(arrived);
  if (inEpisode) BeginWithBuffer(arrived);
}

// Tests only the front of each queue, so it relies on items coming in time order. At 12:01:00 an
// item from 12:00:00 stays and one from 11:59:59 goes.
void TEpisodeRecorder::DropOlderThanBefore(TDateTime now) {
  while (!FBuffer.empty() && SecondsBetween(now, FBuffer.front().Second) > SecondsBefore) FBuffer.pop_front();
  while (!FMessageBuffer.empty() && SecondsBetween(now, FMessageBuffer.front().Arrived) > SecondsBefore)
    FMessageBuffer.pop_front();
}

void TEpisodeRecorder::BeginWithBuffer(TDateTime now) {
  // Only the last minute goes in: a message or document buffered long before (a
  // telegram an hour ago, documents before the monitoring was paused) does not.
  DropOlderThanBefore(now);
  TDateTime first = now;
  if (!FBuffer.empty()) first = std::min(first, FBuffer.front().Second);
  if (!FMessageBuffer.empty()) first = std::min(first, FMessageBuffer.front().Arrived);
  Begin(first);
  FLastInEpisode = now;
  // In the order they came: the documents and the messages between them.
  size_t m = 0;
  // Documents at 10 s and 11 s with a message at 10.4 s are written in that order; on equal times
  // the document comes first. FFile is checked before each write because a failed one resets it.
  for (const TRecordedDocument& d : FBuffer) {
    for (; m < FMessageBuffer.size() && FMessageBuffer[m].Arrived < d.Second && FFile; ++m)
      Write(EpisodeRecording::MessageRecord(FMessageBuffer[m].Arrived, FMessageBuffer[m].Text));
    if (FFile) Write(EpisodeRecording::Record(d.Second, d.Body));
  }
  for (; m < FMessageBuffer.size() && FFile; ++m)
    Write(EpisodeRecording::MessageRecord(FMessageBuffer[m].Arrived, FMessageBuffer[m].Text));
  FBuffer.clear();
  FMessageBuffer.clear();
}

void TEpisodeRecorder::Begin(TDateTime second) {
  if (!QDir().mkpath(FFolder)) {
    AddErrorLog(QStringLiteral("TEpisodeRecorder.Begin"), FFolder + QStringLiteral(": cannot create the folder"));
    return;
  }
  // Becomes FFile only once the header is written, so on failure nothing counts as recording.
  auto file = std::make_unique<QFile>(QDir(FFolder).filePath(EpisodeRecording::FileNameFor(second)));
  // A second episode starting in the same second as a kept one must not overwrite it.
  if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly) || file->write(EpisodeRecording::Header(FSiteListID)) < 0) {
    AddErrorLog(QStringLiteral("TEpisodeRecorder.Begin"), file->fileName() + QStringLiteral(": ") + file->errorString());
    return;
  }
  FFile = std::move(file);
  AddLog(ltInfo, QStringLiteral("TEpisodeRecorder"), QStringLiteral("recording ") + FFile->fileName());
}

// Needs an open file, and may leave none.
void TEpisodeRecorder::Write(const QByteArray& record) {
  // Each record reaches the disk at once, so a crash keeps what came before it.
  if (FFile->write(record) < 0 || !FFile->flush()) {
    AddErrorLog(QStringLiteral("TEpisodeRecorder.Write"), FFile->fileName() + QStringLiteral(": ") + FFile->errorString());
    FFile.reset();
  }
}

// FFile is reset before the trim, so the file just closed can be dropped too if it alone exceeds
// the cap.
void TEpisodeRecorder::Finish() {
  if (!FFile) return;
  FFile->close();
  FFile.reset();
  EnforceCap();
}

// Name order stands for age here. With a cap of 200 MB and files of 90, 80 and 70, dropping the
// first leaves 150 and the loop stops. A file that cannot be removed still counts, so the next one
// is tried.
void TEpisodeRecorder::EnforceCap() {
  const QDir dir(FFolder);
  const QFileInfoList files = dir.entryInfoList({QStringLiteral("*") + QLatin1String(EpisodeRecording::Extension)},
                                                QDir::Files, QDir::Name);
  qint64 total = 0;
  for (const QFileInfo& f : files) total += f.size();
  const QString current = FFile ? QFileInfo(FFile->fileName()).fileName() : QString();
  for (const QFileInfo& f : files) {
    if (total <= FCapBytes) break;
    if (f.fileName() == current) continue;
    if (QFile::remove(f.filePath())) {
      total -= f.size();
      AddLog(ltInfo, QStringLiteral("TEpisodeRecorder"), QStringLiteral("dropped ") + f.fileName());
    }
  }
}
