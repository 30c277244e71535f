#include "TEpisodeRecording.h"

#include "DateTimeUtils.h"
#include "NetSettings.h"
#include "ParseHelpers.h"
#include "TLog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <memory>

#include <zlib.h>

namespace {

const QByteArray Magic = QByteArrayLiteral("KELVOR-EPISODE 1\n");
const QByteArray SiteListTag = QByteArrayLiteral("SITELIST ");
const QByteArray MessageTag = QByteArrayLiteral("P2P");
constexpr qsizetype kLineLimit = 40;   // "yyyymmddhhnnss" + " " + a length, with room to spare
constexpr qint64 kChunk = 64 * 1024;  // packed bytes read at a time

// Reads the unpacked size a record states, at the device's position, and checks
// it without unpacking: at most MaxBodyBytes, and the packed data no larger than
// zlib could ever make of that many bytes (a stream larger than that unpacks to
// more than it says). Returns the problem, empty when the size is believable.
QString ReadStatedSize(QIODevice& in, qint64 packedSize, quint32& stated) {
  uchar head[4];
  if (packedSize < 4 || in.read(reinterpret_cast<char*>(head), 4) != 4) return QStringLiteral("record cut off");
  stated = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | quint32(head[3]);
  if (stated == 0 || stated > quint32(EpisodeRecording::MaxBodyBytes))
    return QStringLiteral("record states %1 unpacked bytes").arg(stated);
  if (quint64(packedSize - 4) > compressBound(stated))
    return QStringLiteral("record of %1 packed bytes states only %2 unpacked bytes").arg(packedSize - 4).arg(stated);
  return {};
}

// Unpacks the record of `packedSize` bytes at the device's position: four bytes
// stating the unpacked size (big-endian, as qCompress writes them), then a zlib
// stream. The stated size must be believable (ReadStatedSize), and inflation never
// gets room beyond it: a stream that goes on past it is refused at the first extra
// byte. Returns the problem, empty when the record is sound.
QString Unpack(QIODevice& in, qint64 packedSize, QByteArray& body) {
  quint32 stated = 0;
  if (QString problem = ReadStatedSize(in, packedSize, stated); !problem.isEmpty()) return problem;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return QStringLiteral("record does not unpack");
  const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
  body.resize(qsizetype(stated));
  QByteArray packed(qsizetype(std::min<qint64>(kChunk, packedSize - 4)), Qt::Uninitialized);
  qint64 left = packedSize - 4;
  quint32 produced = 0;
  char spare = 0;
  for (;;) {
    if (z.avail_in == 0 && left > 0) {
      const qint64 n = in.read(packed.data(), std::min<qint64>(left, packed.size()));
      if (n <= 0) return QStringLiteral("record cut off");
      left -= n;
      z.next_in = reinterpret_cast<Bytef*>(packed.data());
      z.avail_in = uInt(n);
    }
    // Room up to the stated size; once it is reached, one spare byte notices a stream that goes on.
    const quint32 room = stated - produced;
    z.next_out = reinterpret_cast<Bytef*>(room == 0 ? &spare : body.data() + produced);
    z.avail_out = room == 0 ? 1 : room;
    const uInt offered = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    produced += offered - z.avail_out;
    if (room == 0 && z.avail_out == 0) return QStringLiteral("record unpacks to more than the %1 bytes it states").arg(stated);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && left == 0) return QStringLiteral("record cut off");
    if (rc != Z_OK && rc != Z_BUF_ERROR) return QStringLiteral("record does not unpack");
  }
  // Fewer bytes than stated were always taken (the size is only an upper bound for qUncompress).
  body.resize(qsizetype(produced));
  return produced > 0 ? QString() : QStringLiteral("record does not unpack");
}

// The records of a recording from a device standing at its start: the header,
// then record after record until the first bad one. With `unpack` every body is
// unpacked and kept; without, only the record lines and stated sizes are read.
TRecording ReadRecords(QIODevice& in, bool unpack, const std::function<bool()>& stopped) {
  TRecording r;
  if (in.read(Magic.size()) != Magic) {
    r.Damaged = true;
    r.Problem = QStringLiteral("not a recording (header)");
    return r;
  }
  // Record lines start with a digit: the site-list line cannot be taken for one.
  if (in.peek(SiteListTag.size()) == SiteListTag) {
    const QByteArray line = in.readLine(kLineLimit + 2);
    bool ok = line.endsWith('\n');
    const qlonglong id = ok ? line.mid(SiteListTag.size()).trimmed().toLongLong(&ok) : 0;
    if (!ok || id <= 0) {
      r.Damaged = true;
      r.Problem = QStringLiteral("bad site-list line");
      return r;
    }
    r.SiteListID = id;
  }
  while (!in.atEnd()) {
    if (stopped && stopped()) break;
    const qint64 pos = in.pos();
    const auto fail = [&](const QString& why) {
      r.Damaged = true;
      r.Problem = why + QStringLiteral(" at byte ") + QString::number(pos);
    };
    const QByteArray line = in.readLine(kLineLimit + 2);
    if (!line.endsWith('\n')) {
      fail(QStringLiteral("record line cut off"));
      break;
    }
    QList<QByteArray> parts = line.chopped(1).split(' ');
    // A message record: "P2P", its arrival to the millisecond, its length.
    const bool message = parts.size() == 3 && parts[0] == MessageTag;
    if (message) parts.removeFirst();
    bool ok = parts.size() == 2 && (!message || parts[0].size() == 17);
    TDateTime second = ok ? ParseCompactDateTime(QString::fromLatin1(parts[0].left(14))) : 0;
    if (ok && message) {
      const int ms = parts[0].mid(14).toInt(&ok);
      second += ok ? ms / MSecsPerDay : 0;
    }
    const qlonglong length = ok ? parts[1].toLongLong(&ok) : 0;
    // Days before 1899-12-30 count negative; no feed document is that old.
    if (second <= 0 || !ok || length < 4) {
      fail(QStringLiteral("bad record line"));
      break;
    }
    const qint64 offset = in.pos();
    if (length > in.size() - offset) {
      fail(QStringLiteral("record cut off"));
      break;
    }
    QByteArray body;
    quint32 stated = 0;
    // Messages are small and few: they are always read whole.
    const QString problem = unpack || message ? Unpack(in, length, body) : ReadStatedSize(in, length, stated);
    if (!problem.isEmpty()) {
      fail(problem);
      break;
    }
    if (!in.seek(offset + length)) {
      fail(QStringLiteral("record cut off"));
      break;
    }
    if (message)
      r.Messages.push_back({second, std::move(body)});
    else
      r.Documents.push_back({second, std::move(body), offset, length});
  }
  return r;
}

// Every document the feed takes can be recorded and read back.
static_assert(EpisodeRecording::MaxBodyBytes >= TBodyCap::FeedDocument);

}  // namespace

int TRecording::DurationSeconds() const {
  return Documents.empty() ? 0 : int(std::llround((End() - Start()) * SecsPerDay));
}

namespace EpisodeRecording {

QByteArray Header(int64_t siteListId) {
  return siteListId > 0 ? Magic + SiteListTag + QByteArray::number(siteListId) + '\n' : Magic;
}

QByteArray Record(TDateTime second, const QByteArray& body) {
  const QByteArray packed = qCompress(body);
  return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), second).toLatin1() + ' ' +
         QByteArray::number(packed.size()) + '\n' + packed;
}

QByteArray MessageRecord(TDateTime arrived, const QByteArray& text) {
  const QByteArray packed = qCompress(text);
  return MessageTag + ' ' + FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), arrived).toLatin1() + ' ' +
         QByteArray::number(packed.size()) + '\n' + packed;
}

QString FileNameFor(TDateTime firstSecond) {
  return FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), firstSecond) + QLatin1String(Extension);
}

QString FolderOf(const QString& appFolder) {
  return appFolder.isEmpty() ? QString() : QDir(appFolder).filePath(QStringLiteral("Records"));
}

TRecording Parse(const QByteArray& data) {
  QBuffer in;
  in.setData(data);
  in.open(QIODevice::ReadOnly);
  return ReadRecords(in, true, {});
}

TRecording Load(const QString& path, const std::function<bool()>& stopped) {
  QFile f(path);
  TRecording r;
  if (!f.open(QIODevice::ReadOnly)) {
    r.Damaged = true;
    r.Problem = f.errorString();
  } else {
    r = ReadRecords(f, false, stopped);
  }
  r.FileName = QFileInfo(path).fileName();
  r.Path = path;
  if (r.Damaged) AddLog(ltInfo, QStringLiteral("EpisodeRecording.Load"), r.FileName + QStringLiteral(": ") + r.Problem);
  return r;
}

QByteArray Body(const TRecording& recording, size_t index) {
  if (index >= recording.Documents.size()) return {};
  const TRecordedDocument& d = recording.Documents[index];
  if (!d.Body.isEmpty() || recording.Path.isEmpty()) return d.Body;
  QFile f(recording.Path);
  QByteArray body;
  QString problem = f.open(QIODevice::ReadOnly) ? QString() : f.errorString();
  if (problem.isEmpty() && !f.seek(d.Offset)) problem = QStringLiteral("record cut off");
  if (problem.isEmpty()) problem = Unpack(f, d.PackedSize, body);
  if (problem.isEmpty()) return body;
  AddLog(ltInfo, QStringLiteral("EpisodeRecording.Body"),
         recording.FileName + QStringLiteral(": ") + problem + QStringLiteral(" at byte ") + QString::number(d.Offset));
  return {};
}

QStringList FileNames(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Extension)}, QDir::Files, QDir::Name);
}

std::vector<TRecording> List(const QString& folder) {
  std::vector<TRecording> list;
  for (const QString& name : FileNames(folder)) list.push_back(Load(QDir(folder).filePath(name)));
  return list;
}

bool Save(const QString& path, const std::vector<TRecordedDocument>& documents, int64_t siteListId) {
  QSaveFile f(path);
  bool ok = f.open(QIODevice::WriteOnly) && f.write(Header(siteListId)) >= 0;
  for (const TRecordedDocument& d : documents)
    if (ok) ok = f.write(Record(d.Second, d.Body)) >= 0;
  ok = ok && f.commit();
  if (!ok) AddErrorLog(QStringLiteral("EpisodeRecording.Save"), path + QStringLiteral(": ") + f.errorString());
  return ok;
}

}  // namespace EpisodeRecording
