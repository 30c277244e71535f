// kelvor-mapview: the location picker's web map, in a process of its own so that the
// web engine is loaded only while the map is open and ends with it. Kelvor starts it
// with the map page's address and talks to it over its standard streams.
//   kelvor-mapview --page URL [--mode embed --host-window ID | --mode tool]
#include "TCityLocator.h"
#include "TMapViewProgram.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
  // The map ends with the program that opened it, however that program ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Chromium refuses its sandbox to the administrator; then the map runs without it.
  const bool withoutSandbox = geteuid() == 0;
  if (withoutSandbox) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kelvor-mapview"));

  QCommandLineParser parser;
  const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("The map page."), QStringLiteral("url"),
                                      QStringLiteral("qrc:/map/index.html"));
  const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("embed or tool."), QStringLiteral("mode"),
                                      QStringLiteral("embed"));
  const QCommandLineOption hostOption(QStringLiteral("host-window"), QStringLiteral("The window to embed into."),
                                      QStringLiteral("id"), QStringLiteral("0"));
  parser.addOptions({pageOption, modeOption, hostOption});
  parser.addHelpOption();
  parser.process(app);
  const QUrl page(parser.value(pageOption));
  if (!page.isValid()) {
    std::fprintf(stderr, "kelvor-mapview: not a page address: %s\n", qPrintable(parser.value(pageOption)));
    return 2;
  }
  const auto mode = parser.value(modeOption) == QLatin1String("tool") ? TMapViewProgram::TMode::Tool
                                                                      : TMapViewProgram::TMode::Embed;

  const TCityLocator cities;
  const quintptr host = parser.value(hostOption).toULongLong();
  TMapViewProgram program(page, mode, host, &cities, STDIN_FILENO, STDOUT_FILENO);
  if (withoutSandbox) {
    const QString note = QStringLiteral("地図は管理者権限で起動されたため、ウェブエンジンのサンドボックスなしで動きます");
    std::fprintf(stderr, "kelvor-mapview: %s\n", qPrintable(note));
    program.Send(QStringLiteral("note"), note);
  }
  program.Start();
  return app.exec();
}
