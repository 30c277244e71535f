#pragma once

#include "KelvorTypes.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

enum TFileKind { fkDirectory, fkTextFile, fkImageFile };

// One entry of the file viewer's list.
struct TFileListRec {
  QString FilePath;  // full path
  QString Filename;  // last component
  TDateTime DateTime = 0;
  bool IsFolder = false;
  TFileKind FileKind = fkDirectory;
  QString Detail;  // the line under the name: time, and the size of a file
};

// The file viewer's rules, apart from the widgets: which files it lists, in what
// order and how, and how its folder path (relative to the application folder,
// components separated by "\") moves up and down.
class TFileViewerModel {
 public:
  // The kind of a file by its extension (any letter case); none for files the
  // viewer cannot show.
  static std::optional<TFileKind> KindOf(const QString& fileName);
  // Kilobytes rounded up (bytes / 1000), written "#,##0 KB".
  static QString SizeText(int64_t bytes);
  // The folder the path names; the application folder for an empty path.
  static QString FolderOf(const QString& appFolder, const QString& relativePath);
  // The path one level up; the same path when it is already empty.
  static QString UpPath(const QString& relativePath);
  static QString DownPath(const QString& relativePath, const QString& folderName);
  // The direct sub-folders and the files of known kind of `folder`: folders
  // first, then by name ignoring case. Nothing when the folder does not exist.
  static std::optional<std::vector<std::unique_ptr<TFileListRec>>> List(const QString& folder);
};
