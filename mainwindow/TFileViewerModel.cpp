/*
 * Lists a folder for the file viewer and does the path arithmetic for moving through it. The
 * relative path uses "\" between its parts and an empty one stands for the application folder;
 * FolderOf turns it into the full path that List reads. KindOf decides which files List keeps.
 * Nothing is stored between calls.
 */
#include "TFileViewerModel.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

std::optional<TFileKind> TFileViewerModel::KindOf(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == u"txt" || ext == u"log" || ext == u"csv" || ext == u"ini") return fkTextFile;
  if (ext == u"png" || ext == u"jpg" || ext == u"gif") return fkImageFile;
  return std::nullopt;
}

QString TFileViewerModel::SizeText(int64_t bytes) {
  // 1 and 1000 bytes both give 1 KB, 1001 gives 2; zero or a negative size gives 0.
  const int64_t kb = bytes <= 0 ? 0 : (bytes + 999) / 1000;
  // "#,##0" with the thousands separator of the program's number format.
  return QLocale(QLocale::English).toString(qlonglong(kb)) + QStringLiteral(" KB");
}

QString TFileViewerModel::FolderOf(const QString& appFolder, const QString& relativePath) {
  if (relativePath.isEmpty()) return appFolder;
  QString rel = relativePath;
  rel.replace(u'\\', u'/');
  return appFolder + u'/' + rel;
}

QString TFileViewerModel::UpPath(const QString& relativePath) {
  // "a\b\c" becomes "a\b"; a single part such as "a" has no separator and becomes the empty path.
  const qsizetype cut = relativePath.lastIndexOf(u'\\');
  return cut < 0 ? QString() : relativePath.left(cut);
}

QString TFileViewerModel::DownPath(const QString& relativePath, const QString& folderName) {
  return relativePath.isEmpty() ? folderName : relativePath + u'\\' + folderName;
}

std::optional<std::vector<std::unique_ptr<TFileListRec>>> TFileViewerModel::List(const QString& folder) {
  const QDir dir(folder);
  // The empty name needs its own test, because QDir takes an empty path as the current directory,
  // which exists.
  if (folder.isEmpty() || !dir.exists()) return std::nullopt;
  std::vector<std::unique_ptr<TFileListRec>> list;
  const auto add = [&list](const QFileInfo& info, TFileKind kind) {
    auto rec = std::make_unique<TFileListRec>();
    rec->FilePath = info.absoluteFilePath();
    rec->Filename = info.fileName();
    rec->DateTime = QDateTimeToDateTime(info.lastModified());
    rec->IsFolder = kind == fkDirectory;
    rec->FileKind = kind;
    rec->Detail = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), rec->DateTime);
    if (!rec->IsFolder) rec->Detail += QStringLiteral("   ") + SizeText(GetFileSize(rec->FilePath));
    list.push_back(std::move(rec));
  };
  for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) add(info, fkDirectory);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
    if (const std::optional<TFileKind> kind = KindOf(info.fileName())) add(info, *kind);
  }
  // The sort is stable, so names that differ only in letter case keep the order in which QDir
  // returned them.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a->IsFolder != b->IsFolder) return a->IsFolder;
    return a->Filename.compare(b->Filename, Qt::CaseInsensitive) < 0;
  });
  return list;
}
