#pragma once

#include <QString>

// Where the program keeps its files. A program folder the user may write (a
// build folder, a portable copy) keeps everything next to the program. An
// installed program (its desktop entry lies in ../share/applications) or one
// in a folder the user may not write uses the user's own folders instead:
// settings in the configuration folder, logs, EEW logs, recordings, site lists
// and camera images in the data folder, screenshots in the pictures folder.
struct TUserFolders {
  bool Portable = true;
  // Logs, EEW_Log, Records, site lists, camera images; the program's "%APPDIR%".
  QString DataFolder;
  QString SettingsFile;
  QString PicturesFolder;
  // One line for the log: which folders and why.
  QString Note;
};

// Where the user's folders would be when the program is not portable.
struct TUserFolderRoots {
  QString Config;    // e.g. ~/.config/Kelvor
  QString Data;      // e.g. ~/.local/share/Kelvor
  QString Pictures;  // e.g. ~/Pictures/Kelvor
};
TUserFolderRoots StandardUserFolderRoots();

// Chooses the folders for a program file in `programFolder`. A non-empty
// `settingsFile` (from the command line) replaces the settings file, whichever
// folders are used. When the user's folders cannot be made, the program folder
// stays in use (nothing is then saved where it cannot be; logs go to standard error).
TUserFolders ChooseUserFolders(const QString& programFolder, const QString& settingsFile,
                               const TUserFolderRoots& roots);

// Whether the program in `programFolder` is an installed copy.
bool IsInstalledProgramFolder(const QString& programFolder);
