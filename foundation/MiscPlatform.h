#pragma once

#include "TAppFolders.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QIcon;
class QImage;
class QWidget;

// Program and platform helpers.

// Chooses the program's folders (UserFolders.h) for the running program file; a
// non-empty `settingsFile` replaces the settings file. Empty folders (logged)
// when they cannot be chosen.
TAppFolders InitFolder(const QString& settingsFile = QString());
QString GetProductName();
// The build's version text into `text`; returns its last dot-separated part as a
// number when the text has more than two parts, else 0.
int GetVersionInfo(QString& text);
// The same rule for a given version text.
int VersionBuildNumber(const QString& versionText);
// The running system, e.g. "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
QString GetOSVersionText();
// Opens a file, folder or URL with the desktop's default program.
bool ExecuteFile(const QString& fileOrUrl);
// Screen size of the shown `window`; false (size untouched) without one or before it has been shown.
bool GetScreenSize(const QWidget* window, QSizeF& size);
// Scale factor of the display showing `window`; 1.0 without one or before it has been shown.
double GetScreenScale(const QWidget* window);
// File size in bytes, -1 when missing.
int64_t GetFileSize(const QString& path);
// Writes a picture through a temporary file that becomes `path` only when it is
// complete, so a full disk leaves no empty or half-written picture behind.
// False with the reason in `error` when it could not be written.
bool SaveImageFile(const QImage& image, const QString& path, const char* format, QString* error = nullptr);
// Puts a copy of the bitmap on the clipboard; the bitmap passed in is freed.
void CopyBitmapToClipboard(std::unique_ptr<QImage> bitmap);

// Built-in data, addressed by name ("SiteList", "AREACODE", ...).
QString ResourcePath(const QString& name);
// The named data as UTF-8 lines (a byte-order mark is skipped); empty when missing.
QStringList LoadLinesFromResource(const QString& name);
// Decodes the named image into `bitmap`; nothing when absent, empty or undecodable.
void LoadBitmapFromResource(const QString& name, QImage* bitmap);
// The named built-in image as decoded (null when absent, empty or undecodable),
// and as an icon (empty then). Built-in images are PNG files named without a
// suffix: Qt, told nothing, would ask every image plug-in whether it knows the
// data, and so load them all and their libraries, at the first image of the
// program. These read a PNG as PNG, with no plug-in asked.
QImage ResourceImage(const QString& name);
QIcon ResourceIcon(const QString& name);

// Width of a single-line text in a font.
double TextWidth(const QString& text, const QFont& font);
// Largest point size from 32 down in steps of 0.5 at which the text fits `width`.
double FitFontSize(const QString& text, const QFont& font, double width);
