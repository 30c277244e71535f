#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The file format of a recorded EEW episode: the feed documents exactly as
// fetched, one record per document, each compressed on its own so a file cut
// off mid-write (power loss, full disk) keeps every record before the cut.
//
//   KELVOR-EPISODE 1\n                      header line: magic and version
//   yyyymmddhhnnss LENGTH\n                  one record: the feed second and the
//   LENGTH bytes                             size of what follows, qCompress'd body
//   ...
//
// File names are the first document's second: yyyymmdd-hhnnss.kvrec, so the
// oldest file sorts first.
struct TRecordedDocument {
  TDateTime Second = 0;
  QByteArray Body;  // the JSON text as fetched
};

struct TRecording {
  QString FileName;  // without folder
  std::vector<TRecordedDocument> Documents;  // every intact record, in file order
  bool Damaged = false;                      // cut off or corrupt after the intact records
  QString Problem;                           // why, for the log and the list
  TDateTime Start() const { return Documents.empty() ? 0 : Documents.front().Second; }
  TDateTime End() const { return Documents.empty() ? 0 : Documents.back().Second; }
  int DurationSeconds() const;
};

namespace EpisodeRecording {

inline constexpr const char* Extension = ".kvrec";
// A body larger than this is not a feed document; its record is refused.
inline constexpr qsizetype MaxBodyBytes = 16 * 1024 * 1024;

QByteArray Header();
QByteArray Record(TDateTime second, const QByteArray& body);
QString FileNameFor(TDateTime firstSecond);
// The Records folder of an application folder; empty without one.
QString FolderOf(const QString& appFolder);
// Every intact record; anything after the first bad one marks the recording damaged.
TRecording Parse(const QByteArray& data);
TRecording Load(const QString& path);
// The recordings of a folder, oldest first; unreadable ones are listed as damaged.
std::vector<TRecording> List(const QString& folder);
// Writes a whole recording at once; false (and logged) when it cannot.
bool Save(const QString& path, const std::vector<TRecordedDocument>& documents);

}  // namespace EpisodeRecording
