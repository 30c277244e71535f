/*
 * Wraps Qt for the rest of the program: folders, version text, desktop services, screens, built-in
 * data, text measuring and picture files. The functions keep no state between calls and tell of
 * failure by their result or by an error log entry. Built-in pictures take one path: the name
 * becomes a resource path, the bytes behind it are decoded, and the icon and bitmap loaders build
 * on that result. The Qt application object has to exist before folders, fonts, pixmaps or the
 * clipboard are asked for.
 */
#include "MiscPlatform.h"

#include "TLog.h"
#include "UserFolders.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>

#ifndef KELVOR_VERSION
#define KELVOR_VERSION "0.0.0.0"
#endif

TAppFolders InitFolder(const QString& settingsFile) {
  TAppFolders folders;
  try {
    // Trailing separators are cut below, but a lone "/" stays, since an empty path would no longer
    // name the root.
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    // The fields are filled only after this call has returned, so an exception from it leaves
    // every folder empty.
    const TUserFolders chosen = ChooseUserFolders(folder, settingsFile, StandardUserFolderRoots());
    folders.AppFolder = QDir::toNativeSeparators(chosen.DataFolder);
    folders.SettingsFile = chosen.SettingsFile;
    folders.PicturesFolder = chosen.PicturesFolder;
    folders.FolderNote = chosen.Note;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("InitFolder"), e);
  }
  return folders;
}

QString GetProductName() { return QStringLiteral("Kelvor"); }

int VersionBuildNumber(const QString& versionText) {
  const QStringList parts = versionText.split(u'.');
  if (parts.size() <= 2) return 0;
  bool ok = false;
  const int n = parts.last().trimmed().toInt(&ok);
  if (!ok) {
    AddErrorLog(QStringLiteral("(MicsPlatFormUnit)GetVersionInfo"),
                QStringLiteral("'%1' is not a valid integer value").arg(parts.last()));
    return 0;
  }
  return n;
}

int GetVersionInfo(QString& text) {
  text = QStringLiteral(KELVOR_VERSION);
  return VersionBuildNumber(text);
}

QString GetOSVersionText() {
  // The multi-argument arg fills all places in one pass, so a "%1" inside a system name is not
  // taken for a place marker.
  return QSysInfo::kernelType().isEmpty()
             ? QSysInfo::prettyProductName()
             : QStringLiteral("%1 %2 (%3)")
                   .arg(QSysInfo::kernelType() == u"linux" ? QStringLiteral("Linux") : QSysInfo::kernelType(),
                        QSysInfo::kernelVersion(), QSysInfo::prettyProductName());
}

bool ExecuteFile(const QString& fileOrUrl) {
  try {
    // An existing path wins over reading the text as a URL, so a file name holding "#" or "%" is
    // escaped instead of being parsed. The path is made absolute first, as a relative one would
    // give a URL without a usable location.
    const QUrl url = QFileInfo::exists(fileOrUrl) ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath())
                                                  : QUrl(fileOrUrl);
    if (!url.isValid() || url.isEmpty()) {
      AddErrorLog(QStringLiteral("(MiscPlatformUnit)ExecuteFile"), QStringLiteral("invalid target ") + fileOrUrl);
      return false;
    }
    if (!QDesktopServices::openUrl(url)) {
      AddErrorLog(QStringLiteral("(MiscPlatformUnit)ExecuteFile"), QStringLiteral("cannot open ") + fileOrUrl);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("(MiscPlatformUnit)ExecuteFile"), e);
    return false;
  }
}

namespace {

QScreen* WindowScreen(const QWidget* w) {
  // A hidden window counts as having no screen, which makes both callers take their fallback.
  if (!w || !w->isVisible()) return nullptr;
  return w->screen();
}

}  // namespace

bool GetScreenSize(const QWidget* window, QSizeF& size) {
  try {
    if (QScreen* s = WindowScreen(window)) {
      size = QSizeF(s->size());
      return true;
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("MiscPlatformUnit.GetScreenSize"), e);
  }
  return false;
}

double GetScreenScale(const QWidget* window) {
  try {
    if (QScreen* s = WindowScreen(window)) return s->devicePixelRatio();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("MiscPlatformUnit.GetScreenScale"), e);
  }
  return 1.0;
}

int64_t GetFileSize(const QString& path) {
  const QFileInfo info(path);
  // A folder gives -1 as well; an empty file gives 0, so the two stay distinct.
  if (!info.exists() || !info.isFile()) return -1;
  return info.size();
}

void CopyBitmapToClipboard(std::unique_ptr<QImage> bitmap) {
  try {
    if (!bitmap) return;
    // The clipboard gets a deep copy that shares no pixels with the bitmap, which the unique_ptr
    // frees on return in any case.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setImage(bitmap->copy());
  } catch (const std::exception& e) {
    LogException(QStringLiteral("CommonUnit..CopyToClipboard"), e);
  }
}

QString ResourcePath(const QString& name) { return QStringLiteral(":/kelvor/") + name; }

QStringList LoadLinesFromResource(const QString& name) {
  QFile file(ResourcePath(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  if (bytes.isEmpty()) return {};
  QString text = QString::fromUtf8(bytes);
  // Pairs go first: replacing single carriage returns before them would turn each "\r\n" into two
  // line ends and add empty lines.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  // A final line end yields one empty last entry, which is dropped; "a\n\n" still gives "a" and an
  // empty line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QImage ResourceImage(const QString& name) {
  QFile file(ResourcePath(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  if (bytes.isEmpty()) return {};
  // Anything else is left to Qt to recognise.
  if (!bytes.startsWith("\x89PNG\r\n\x1a\n")) return QImage::fromData(bytes);
  // Told the format, the reader still asks every plug-in whether it reads it
  // better, unless it is told not to look further.
  QBuffer buffer;
  // The buffer is not opened here because QImageReader opens a closed device itself. It is
  // declared before the reader and so outlives it.
  buffer.setData(bytes);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  QImage decoded;
  if (!reader.read(&decoded)) return {};
  return decoded;
}

QIcon ResourceIcon(const QString& name) {
  const QImage image = ResourceImage(name);
  return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void LoadBitmapFromResource(const QString& name, QImage* bitmap) {
  if (!bitmap) return;
  const QImage decoded = ResourceImage(name);
  // The target keeps its old picture when decoding fails; otherwise it has 32-bit ARGB pixels
  // whatever the file's own format was.
  if (!decoded.isNull()) *bitmap = decoded.convertToFormat(QImage::Format_ARGB32);
}

double TextWidth(const QString& text, const QFont& font) {
  return QFontMetricsF(font).horizontalAdvance(text);
}

double FitFontSize(const QString& text, const QFont& font, double width) {
  // Sizes are half points, step k being k / 2 pt (1 to 64). Every size measured
  // makes a font engine of its own, so rather than trying each size from the top
  // the search guesses from the width at 32 pt (text widths grow with the size,
  // nearly in proportion) and narrows down from there; 0.5 pt is what is left
  // when nothing from 1 pt up fits.
  QFont f(font);
  // Each call resizes the one shared font f, so its size afterwards is that of the last step
  // measured.
  const auto widthAt = [&](int step) {
    f.setPointSizeF(step * 0.5);
    return TextWidth(text, f);
  };
  const double widest = widthAt(64);
  if (widest <= width) return 32.0;
  int fits = 1, tooWide = 64;  // 0.5 pt counts as fitting: it is the answer when nothing else fits
  if (widest > 0 && width > 0) {
    // With 200 wide at 32 pt and 100 to fill, the guess is step 32, or 16 pt. The clamp to 63
    // keeps guess + 1 within 64, the step already known to be too wide.
    const int guess = std::clamp(int(std::floor(64 * width / widest)), 2, 63);
    if (widthAt(guess) <= width) {
      fits = guess;
      // A good guess ends here after three measurements in all.
      if (widthAt(guess + 1) > width) return guess * 0.5;
      fits = guess + 1;
    } else {
      tooWide = guess;
    }
  }
  // Step fits is taken to fit and step tooWide is known not to; halving the gap keeps both true
  // until they are neighbours.
  while (tooWide - fits > 1) {
    const int mid = (fits + tooWide) / 2;
    (widthAt(mid) <= width ? fits : tooWide) = mid;
  }
  return fits * 0.5;
}

bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (image.isNull()) return fail(QStringLiteral("no picture"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  if (!image.save(&file, format)) {
    // The reason is read before cancelWriting, which sets an error of its own on the file. No file
    // error means the encoder refused the picture or format.
    const QString why = file.error() != QFileDevice::NoError ? file.errorString()
                                                             : QStringLiteral("the picture could not be encoded");
    file.cancelWriting();
    return fail(why);
  }
  // Only commit puts the new file in place of the old one, so its failure counts as a failed save
  // even though encoding succeeded.
  if (!file.commit()) return fail(file.errorString());
  return true;
}
