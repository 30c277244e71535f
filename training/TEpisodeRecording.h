#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QString>

#include <QStringList>

#include <functional>
#include <vector>

// The file format of a recorded EEW episode: the feed documents exactly as
// fetched, one record per document, each compressed on its own so a file cut
// off mid-write (power loss, full disk) keeps every record before the cut.
//
//   KELVOR-EPISODE 1\n                      header line: magic and version
//   SITELIST 20260123000000\n               the site-list id its documents are laid out for
//   yyyymmddhhnnss LENGTH\n                  one record: the feed second and the
//   LENGTH bytes                             size of what follows, qCompress'd body
//   P2P yyyymmddhhnnsszzz LENGTH\n           a message of P2P地震情報 (JMA's warnings): the
//   LENGTH bytes                             millisecond it arrived, its qCompress'd JSON text
//   ...
//
// Message records lie between the document records in the order things arrived;
// files without any (all those written before messages were kept) read as before.
//
// Recordings written before the site-list line existed have none; their documents
// are taken as laid out for the built-in / current site list (SiteListID 0).
//
// File names are the first document's second: yyyymmdd-hhnnss.kvrec, so the
// oldest file sorts first.
//
// Nothing in a file is trusted: a record's unpacked size is the one it states,
// at most MaxBodyBytes, its packed data no larger than zlib makes of that size,
// and unpacking stops the moment it would pass it. A file on disk is listed from
// its record lines and stated sizes alone, without unpacking anything; its
// documents are places in the file, each body unpacked when it is played
// (EpisodeRecording::Body), one at a time.
struct TRecordedDocument {
  TDateTime Second = 0;
  QByteArray Body;        // the JSON text as fetched; empty while it stays in the file
  qint64 Offset = 0;      // where its packed bytes start in the file
  qint64 PackedSize = 0;  // how many packed bytes there are
};

struct TRecordedMessage {
  TDateTime Arrived = 0;  // on the documents' time base (the clock less the feed's lag), to the millisecond
  QByteArray Text;        // the message as the relay sent it (one JSON object)
};

struct TRecording {
  QString FileName;  // without folder
  std::vector<TRecordedDocument> Documents;  // every intact record, in file order
  bool Damaged = false;                      // cut off or corrupt after the intact records
  QString Problem;                           // why, for the log and the list
  QString Path;                              // the file the bodies are read from; empty when read from memory
  int64_t SiteListID = 0;                    // the site list of its documents; 0: not recorded (an old file)
  std::vector<TRecordedMessage> Messages;    // every intact message record, in file order (always unpacked)
  TDateTime Start() const { return Documents.empty() ? 0 : Documents.front().Second; }
  TDateTime End() const { return Documents.empty() ? 0 : Documents.back().Second; }
  int DurationSeconds() const;
};

namespace EpisodeRecording {

inline constexpr const char* Extension = ".kvrec";
// A body larger than this is not a feed document (the feed takes none larger,
// TBodyCap::FeedDocument): its record is refused, and so is one that unpacks to
// more than it states.
inline constexpr qsizetype MaxBodyBytes = 1024 * 1024;

// The header, with the site-list line when `siteListId` is not 0.
QByteArray Header(int64_t siteListId = 0);
QByteArray Record(TDateTime second, const QByteArray& body);
QByteArray MessageRecord(TDateTime arrived, const QByteArray& text);
QString FileNameFor(TDateTime firstSecond);
// The Records folder of an application folder; empty without one.
QString FolderOf(const QString& appFolder);
// Every intact record with its body; anything after the first bad one marks the recording damaged.
TRecording Parse(const QByteArray& data);
// The records of a file from their lines and stated sizes, without unpacking any
// (Path is set, the bodies stay in the file): a record that does not unpack as it
// says is found when it is played. `stopped`, when given, is asked between
// records and ends the reading early.
TRecording Load(const QString& path, const std::function<bool()>& stopped = {});
// The body of document `index`: kept in memory, or unpacked from the file;
// empty (and logged) when it does not unpack within its stated size.
QByteArray Body(const TRecording& recording, size_t index);
// The recordings of a folder, oldest first; unreadable ones are listed as damaged.
std::vector<TRecording> List(const QString& folder);
// The recording file names of a folder, oldest first.
QStringList FileNames(const QString& folder);
// Writes a whole recording at once; false (and logged) when it cannot.
bool Save(const QString& path, const std::vector<TRecordedDocument>& documents, int64_t siteListId = 0);

}  // namespace EpisodeRecording
