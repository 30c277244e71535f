// kelvor_datagen [--raw <raw data folder>] [--out <data folder>] [tables|images|sounds|appicon|all]
// kelvor_datagen [--out <data folder>] preview <picture.png>
//
// Reads the raw reference data (default: ../shared/data beside the project) and
// writes Kelvor's built-in data files (default: data/ of the project).
#include "GenerateAppIcon.h"
#include "GenerateImages.h"
#include "GenerateSounds.h"
#include "GenerateTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString projectRoot = QStringLiteral(KELVOR_SOURCE_DIR);
  QString raw = QDir(projectRoot).absoluteFilePath(QStringLiteral("../shared/data"));
  QString out = QDir(projectRoot).absoluteFilePath(QStringLiteral("data"));
  QString what = QStringLiteral("all");
  QString preview;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--raw" && i + 1 < args.size())
      raw = args[++i];
    else if (args[i] == u"--out" && i + 1 < args.size())
      out = args[++i];
    else if (args[i] == u"preview" && i + 1 < args.size())
      what = args[i], preview = args[++i];
    else
      what = args[i];
  }
  bool ok = true;
  if (what == u"all" || what == u"tables") ok = GenerateTables(raw, out) && ok;
  if (what == u"all" || what == u"images") ok = GenerateImages(raw, out) && ok;
  if (what == u"all" || what == u"sounds") ok = GenerateSounds(out) && ok;
  if (what == u"all" || what == u"appicon") ok = GenerateAppIcon(out) && ok;
  if (what == u"preview") ok = WriteMapPreview(out, preview);
  std::fprintf(stderr, "%s\n", ok ? "kelvor_datagen: done" : "kelvor_datagen: FAILED");
  return ok ? 0 : 1;
}
