#include "TEpisodeRecording.h"

#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const QByteArray Magic = QByteArrayLiteral("KELVOR-EPISODE 1\n");
constexpr qsizetype kLineLimit = 40;  // "yyyymmddhhnnss" + " " + a length, with room to spare

}  // namespace

int TRecording::DurationSeconds() const {
  return Documents.empty() ? 0 : int(std::llround((End() - Start()) * SecsPerDay));
}

namespace EpisodeRecording {

QByteArray Header() { return Magic; }

QByteArray Record(TDateTime second, const QByteArray& body) {
  const QByteArray packed = qCompress(body);
  return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), second).toLatin1() + ' ' +
         QByteArray::number(packed.size()) + '\n' + packed;
}

QString FileNameFor(TDateTime firstSecond) {
  return FormatDateTime(QStringLiteral("yyyymmdd-hhnnss"), firstSecond) + QLatin1String(Extension);
}

QString FolderOf(const QString& appFolder) {
  return appFolder.isEmpty() ? QString() : QDir(appFolder).filePath(QStringLiteral("Records"));
}

TRecording Parse(const QByteArray& data) {
  TRecording r;
  if (!data.startsWith(Magic)) {
    r.Damaged = true;
    r.Problem = QStringLiteral("not a recording (header)");
    return r;
  }
  qsizetype pos = Magic.size();
  while (pos < data.size()) {
    const qsizetype eol = data.indexOf('\n', pos);
    const auto fail = [&](const QString& why) {
      r.Damaged = true;
      r.Problem = why + QStringLiteral(" at byte ") + QString::number(pos);
    };
    if (eol < 0 || eol - pos > kLineLimit) {
      fail(QStringLiteral("record line cut off"));
      break;
    }
    const QList<QByteArray> parts = data.mid(pos, eol - pos).split(' ');
    bool ok = parts.size() == 2;
    const TDateTime second = ok ? ParseCompactDateTime(QString::fromLatin1(parts[0])) : 0;
    const qlonglong length = ok ? parts[1].toLongLong(&ok) : 0;
    // Days before 1899-12-30 count negative; no feed document is that old.
    if (second <= 0 || !ok || length < 4) {
      fail(QStringLiteral("bad record line"));
      break;
    }
    if (length > data.size() - eol - 1) {
      fail(QStringLiteral("record cut off"));
      break;
    }
    const QByteArray packed = data.mid(eol + 1, qsizetype(length));
    // qCompress puts the unpacked size in front; refuse absurd sizes before allocating.
    const quint32 claimed = (quint32(uchar(packed[0])) << 24) | (quint32(uchar(packed[1])) << 16) |
                            (quint32(uchar(packed[2])) << 8) | quint32(uchar(packed[3]));
    QByteArray body = claimed > 0 && claimed <= quint32(MaxBodyBytes) ? qUncompress(packed) : QByteArray();
    if (body.isEmpty()) {
      fail(QStringLiteral("record does not unpack"));
      break;
    }
    r.Documents.push_back({second, std::move(body)});
    pos = eol + 1 + qsizetype(length);
  }
  return r;
}

TRecording Load(const QString& path) {
  QFile f(path);
  TRecording r;
  if (!f.open(QIODevice::ReadOnly)) {
    r.Damaged = true;
    r.Problem = f.errorString();
  } else {
    r = Parse(f.readAll());
  }
  r.FileName = QFileInfo(path).fileName();
  if (r.Damaged) AddLog(ltInfo, QStringLiteral("EpisodeRecording.Load"), r.FileName + QStringLiteral(": ") + r.Problem);
  return r;
}

std::vector<TRecording> List(const QString& folder) {
  std::vector<TRecording> list;
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("*") + QLatin1String(Extension)}, QDir::Files, QDir::Name);
  for (const QString& name : names) list.push_back(Load(QDir(folder).filePath(name)));
  return list;
}

bool Save(const QString& path, const std::vector<TRecordedDocument>& documents) {
  QSaveFile f(path);
  bool ok = f.open(QIODevice::WriteOnly) && f.write(Header()) >= 0;
  for (const TRecordedDocument& d : documents)
    if (ok) ok = f.write(Record(d.Second, d.Body)) >= 0;
  ok = ok && f.commit();
  if (!ok) AddErrorLog(QStringLiteral("EpisodeRecording.Save"), path + QStringLiteral(": ") + f.errorString());
  return ok;
}

}  // namespace EpisodeRecording
