/*
 * Decides where settings, data and pictures go and records the choice in a note. ChooseUserFolders
 * first fills in a layout beside the program, then looks for a reason to leave it. It switches to
 * the caller's roots only when both the configuration and the data folder can be made and written.
 * A settings file from the command line is applied last, over either layout.
 */
#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString Clean(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// Asked of the system rather than tried with a file: nothing is left in the
// folder, and the answer (for the effective user) is the one the log and
// settings writers will meet.
bool MayWrite(const QString& folder) {
  // Creating a file in a folder takes search permission as well as write permission, so both are
  // asked for; 0 means both are granted.
  return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace

TUserFolderRoots StandardUserFolderRoots() {
  TUserFolderRoots roots;
  roots.Config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  roots.Data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  roots.Pictures = pictures.isEmpty() ? QString() : QDir(pictures).filePath(QStringLiteral("Kelvor"));
  return roots;
}

bool IsInstalledProgramFolder(const QString& programFolder) {
  // For a program in /usr/bin this looks for /usr/share/applications/kelvor.desktop.
  return QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("../share/applications/kelvor.desktop")));
}

TUserFolders ChooseUserFolders(const QString& programFolder, const QString& settingsFile,
                               const TUserFolderRoots& roots) {
  TUserFolders portable;
  portable.Portable = true;
  portable.DataFolder = Clean(programFolder);
  portable.SettingsFile = QDir(portable.DataFolder).filePath(QStringLiteral("Kelvor.ini"));
  portable.PicturesFolder = QDir(portable.DataFolder).filePath(QStringLiteral("Pictures"));

  QString why;
  // The installed test comes first, so a user who may write to the system's folders, such as root,
  // still gets user folders.
  if (IsInstalledProgramFolder(programFolder))
    why = QStringLiteral("installed program");
  else if (!MayWrite(portable.DataFolder))
    why = QStringLiteral("program folder not writable");

  TUserFolders chosen = portable;
  if (why.isEmpty()) {
    chosen.Note = QStringLiteral("Folders: program folder %1").arg(portable.DataFolder);
  } else if (roots.Config.isEmpty() || roots.Data.isEmpty() || !QDir().mkpath(roots.Config) ||
             !QDir().mkpath(roots.Data) || !MayWrite(roots.Config) || !MayWrite(roots.Data)) {
    chosen.Note = QStringLiteral("Folders: program folder %1 (%2, and the user's folders %3, %4 cannot be made)")
                      .arg(portable.DataFolder, why, roots.Config, roots.Data);
  } else {
    chosen.Portable = false;
    chosen.DataFolder = Clean(roots.Data);
    chosen.SettingsFile = QDir(Clean(roots.Config)).filePath(QStringLiteral("Kelvor.ini"));
    // An unknown pictures location is no reason to give up the user folders: pictures then go
    // below the data folder.
    chosen.PicturesFolder =
        roots.Pictures.isEmpty() ? QDir(chosen.DataFolder).filePath(QStringLiteral("Pictures")) : Clean(roots.Pictures);
    // Settings shipped beside the program (a prepared portable copy, a site-wide
    // default) are the starting point of a user who has none yet.
    const QString shipped = QDir(portable.DataFolder).filePath(QStringLiteral("Kelvor.ini"));
    // The first test keeps settings the user already has from being replaced.
    if (!QFileInfo::exists(chosen.SettingsFile) && QFileInfo::exists(shipped)) QFile::copy(shipped, chosen.SettingsFile);
    chosen.Note = QStringLiteral("Folders: user folders (%1): settings %2, data %3, pictures %4")
                      .arg(why, chosen.SettingsFile, chosen.DataFolder, chosen.PicturesFolder);
  }
  if (!settingsFile.isEmpty()) {
    // A relative path is resolved against the current directory now, so a later change of
    // directory does not move the file.
    chosen.SettingsFile = QFileInfo(settingsFile).absoluteFilePath();
    chosen.Note += QStringLiteral("; settings file %1 from the command line").arg(chosen.SettingsFile);
  }
  return chosen;
}
