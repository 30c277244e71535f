/*
 * Moves text between the raw input files, the table files and the generators, and reports failures
 * and notes on stderr. Line and JSON reads both go through ReadRawFile and WithoutBom, so a
 * byte-order mark never reaches the first field or the parser. WriteTableLines builds the whole
 * file in memory before WriteTableBytes replaces the old one. A failed read comes back as an empty
 * or null value, a failed write as false.
 */
#include "TablesCommon.h"

#include <QFile>
#include <QJsonParseError>

#include <cstdio>

bool TableFail(const QString& what) {
  std::fprintf(stderr, "kelvor_datagen tables: %s\n", qPrintable(what));
  return false;
}

void TableNote(const QString& what) { std::fprintf(stderr, "kelvor_datagen tables: %s\n", qPrintable(what)); }

QByteArray ReadRawFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    TableFail(QStringLiteral("cannot read ") + path);
    return {};
  }
  return file.readAll();
}

namespace {

QByteArray WithoutBom(QByteArray bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return bytes;
}

}  // namespace

QStringList ReadRawLines(const QString& path) {
  QString text = QString::fromUtf8(WithoutBom(ReadRawFile(path)));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  // An empty or unreadable file splits into one empty string, which goes here too, so the caller
  // sees an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QJsonDocument ReadRawJson(const QString& path) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(WithoutBom(ReadRawFile(path)), &error);
  if (doc.isNull()) TableFail(path + QStringLiteral(": ") + error.errorString());
  return doc;
}

bool WriteTableBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return TableFail(QStringLiteral("cannot write ") + path);
  if (file.write(bytes) != bytes.size()) return TableFail(QStringLiteral("short write ") + path);
  return true;
}

bool WriteTableLines(const QString& path, const QStringList& lines) {
  QByteArray bytes("\xEF\xBB\xBF");
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return WriteTableBytes(path, bytes);
}

QString Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  QString text = QString::fromLatin1(buffer);
  // -0.04 with one decimal prints as "-0.0"; the sign is dropped so that zero has a single
  // spelling.
  if (text.startsWith(u'-') && text.toDouble() == 0.0) text.remove(0, 1);
  return text;
}

TPointF RoundTripPoint(double lon, double lat, int decimals) {
  return TPointF{Fixed(lon, decimals).toFloat(), Fixed(lat, decimals).toFloat()};
}
