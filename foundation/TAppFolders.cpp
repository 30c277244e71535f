/*
 * Resolves paths, falling back to default names through InApp; with AppFolder empty these stay
 * bare names, relative to the working directory.
 */
#include "TAppFolders.h"

#include <QDir>

QString TAppFolders::Pictures() const {
  return PicturesFolder.isEmpty() ? InApp(QStringLiteral("Pictures")) : PicturesFolder;
}

QString TAppFolders::Settings() const {
  return SettingsFile.isEmpty() ? InApp(QStringLiteral("Kelvor.ini")) : SettingsFile;
}

QString TAppFolders::InApp(const QString& name) const {
  return AppFolder.isEmpty() ? name : QDir(AppFolder).filePath(name);
}
