#pragma once

#include <QString>

// The folders the program works in, chosen once at start-up (see UserFolders.h).
struct TAppFolders {
  // The program's data folder, without a trailing separator.
  QString AppFolder;
  // The settings file; empty means "Kelvor.ini" in AppFolder.
  QString SettingsFile;
  // Where screenshots go; empty means "Pictures" in AppFolder (see Pictures()).
  QString PicturesFolder;
  // Which folders were chosen and why, logged once the log runs.
  QString FolderNote;

  // The screenshot folder in use: PicturesFolder, else "Pictures" in AppFolder.
  QString Pictures() const;
  // The settings file in use: SettingsFile, else "Kelvor.ini" in AppFolder.
  QString Settings() const;
  // A file or folder of the data folder.
  QString InApp(const QString& name) const;
};
