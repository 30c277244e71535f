/*
 * Turns earthquake warning reports into text and appends it to log files named after the report
 * id. A path is built in layers: the id is reduced to plain characters, a drill prefix may go in
 * front, then the folder, log prefix and extension are added. Both writers share one append helper
 * that opens and closes the file on each call, so no handle or other state is kept between calls.
 * They differ on failure: one records the error and carries on, the other throws.
 */
#include "TEEWLogWriter.h"

#include "DateTimeUtils.h"
#include "TLog.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// Appends UTF-8 text to a file in the log folder, creating the folder; false when it fails.
bool AppendText(const QString& path, const QString& text, QString& error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("cannot create ") + QFileInfo(path).absolutePath();
    return false;
  }
  QFile file(path);
  // Append keeps the earlier entries. Text mode is left out because the callers already write CR
  // LF, which it would expand again on Windows.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = text.toUtf8();
  // Compares byte counts, not characters: Japanese names take several bytes per character in
  // UTF-8.
  if (file.write(bytes) != bytes.size()) {
    error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace

QString TEEWLogWriter::SafeFileID(const QString& reportID) {
  QString safe = reportID;
  // Works on UTF-16 units one for one, so the length stays the same: "../a-1" becomes "___a_1".
  for (QChar& c : safe) {
    const char16_t u = c.unicode();
    const bool keep = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    if (!keep) c = u'_';
  }
  return safe;
}

QString TEEWLogWriter::FolderPath(const QString& appFolder) { return QDir(appFolder).filePath(QStringLiteral("EEW_Log")); }

// An id alone does not tell a drill, so for a training report this path differs from the one
// AddToEEWLog writes to.
QString TEEWLogWriter::EEWLogPath(const QString& appFolder, const QString& reportID) {
  return QDir(FolderPath(appFolder)).filePath(SafeFileID(reportID) + QStringLiteral(".log"));
}

QString TEEWLogWriter::FileID(const TEEWRec& report) {
  return (report.IsTraining ? QStringLiteral("Training_") : QString()) + SafeFileID(report.ReportID);
}

QString TEEWLogWriter::EEWLogPath(const QString& appFolder, const TEEWRec& report) {
  return QDir(FolderPath(appFolder)).filePath(FileID(report) + QStringLiteral(".log"));
}

QString TEEWLogWriter::DebugLogPath(const QString& appFolder, const TEEWRec& report) {
  return QDir(FolderPath(appFolder)).filePath(QStringLiteral("Debug_EEW_") + FileID(report) + QStringLiteral(".log"));
}

QString TEEWLogWriter::DebugLogPath(const QString& appFolder, const QString& reportID) {
  return QDir(FolderPath(appFolder)).filePath(QStringLiteral("Debug_EEW_") + SafeFileID(reportID) + QStringLiteral(".log"));
}

void TEEWLogWriter::AddToEEWLog(const QString& appFolder, const TEEWRec& report) {
  try {
    // An empty id would give a file named just ".log".
    if (report.ReportID.isEmpty() || report.ReportNo <= 0) return;
    QString error;
    // The entry says where the report came from: the feed, or JMA's warning relayed by P2P地震情報.
    const QString text = QStringLiteral("----\r\n") + EEWRecToText(report) + QStringLiteral("Source=") +
                         TEEWLogWriter::SourceName(report.Source) + QStringLiteral("\r\n\r\n");
    if (!AppendText(EEWLogPath(appFolder, report), text, error))
      AddErrorLog(QStringLiteral("TKyoshinLayer.AddToEEWLog"), error);
  } catch (const std::exception& e) {
    // Catches what building the text may throw; file errors arrive through `error` instead.
    LogException(QStringLiteral("TKyoshinLayer.AddToEEWLog"), e);
  }
}

QString TEEWLogWriter::DebugLine(const TEEWRec& r) {
  const QString flag = r.IsNewReport ? QStringLiteral("1") : QStringLiteral("0");
  // The new-report flag goes in twice, as first and fourth value; the label added below belongs to
  // the first.
  const QStringList values = {
      flag,
      FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss-"), r.ReportTime),
      QString::number(r.ReportNo),
      flag,
      r.EpicenterName,
      QString::number(r.EpicenterXY.X) + u'-' + QString::number(r.EpicenterXY.Y),
      QStringLiteral("PWR:") + QString::number(double(r.PWaveRadius), 'f', 3),
      QStringLiteral("SWR:") + QString::number(double(r.SWaveRadius), 'f', 3),
      QStringLiteral("PWRM:") + QString::number(double(r.PWaveRadiusInMap), 'f', 1),
      QStringLiteral("SWRM:") + QString::number(double(r.SWaveRadiusInMap), 'f', 1),
  };
  return QStringLiteral("IsNewReport:") + values.join(u',') + QStringLiteral("\r\n");
}

void TEEWLogWriter::AddToDebugLog(const QString& appFolder, const TEEWRec& report) {
  QString error;
  if (!AppendText(DebugLogPath(appFolder, report), DebugLine(report), error)) throw std::runtime_error(error.toStdString());
}

QString TEEWLogWriter::SourceName(TEEWSource source) {
  return source == TEEWSource::P2P ? QStringLiteral("P2P地震情報") : QStringLiteral("強震モニタ");
}
