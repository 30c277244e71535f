#include "MiscPlatform.h"
#include "TCommandLine.h"
#include "TEpisodeRecording.h"
#include "TKelvorCore.h"
#include "TKyoshinLayer.h"
#include "THomePage.h"
#include "TImageBox.h"
#include "TKelvorApplication.h"
#include "TLog.h"
#include "TMainForm.h"
#include "TSingleInstance.h"
#include "TStartupProbe.h"
#include "TTerminateWatcher.h"
#include "TTrayIcon.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

QStringList RawArguments(int argc, char* argv[]) {
  QStringList list;
  for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

int Finish(const TCommandLine& line) {
  const QByteArray text = line.Message.toUtf8();
  std::FILE* out = line.Action == TCommandLine::caError ? stderr : stdout;
  std::fwrite(text.constData(), 1, size_t(text.size()), out);
  std::fflush(out);
  return line.ExitCode();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Only tools/measure-startup.sh asks for this: when main began and when the map first painted.
  const std::unique_ptr<TStartupProbe> probe = TStartupProbe::FromEnvironment();
  // Help, version and mistakes are answered before anything needs a display.
  const TCommandLine early = TCommandLine::Parse(RawArguments(argc, argv), true);
  if (early.Action != TCommandLine::caRun) return Finish(early);

  // Fractional screen scales (125 %, 150 %) are drawn at their real size, so
  // text and icons stay sharp rather than being rounded to 1x or 2x.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  TKelvorApplication app(argc, argv);
  TKelvorApplication::setApplicationName(QStringLiteral("Kelvor"));
  QGuiApplication::setDesktopFileName(QStringLiteral("kelvor"));
  TKelvorApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
  TKelvorApplication::setWindowIcon(AppIcon());
  // Qt has taken its own options out now: whatever is left must be ours.
  const TCommandLine line = TCommandLine::Parse(TKelvorApplication::arguments(), false);
  if (line.Action != TCommandLine::caRun) return Finish(line);

  // The core comes before the window and goes after it; its log runs from here on.
  TKelvorCore core(InitFolder(line.SettingsFile));
  TSingleInstance instance(core.Folders().AppFolder);
  switch (instance.Claim()) {
    case TSingleInstance::scFirst:
      break;
    case TSingleInstance::scOtherRaised:
      std::fprintf(stderr, "Kelvor は起動しています。そのウィンドウを前面に出しました。\n");
      return 0;
    case TSingleInstance::scOtherSilent:
      std::fprintf(stderr, "Kelvor は起動していますが、応答がありません。\n");
      return 1;
  }

  int rc = 0;
  {
    // A request to terminate closes the window like the user would, so the
    // shutdown runs in its usual order. The watcher comes first: a request that
    // arrives while the window is still being built waits in its pipe.
    TTerminateWatcher watcher;
    TMainForm form(core);
    QObject::connect(&watcher, &TTerminateWatcher::terminateRequested, &form, [&form] { form.CloseWindow(); });
    QObject::connect(&instance, &TSingleInstance::raiseRequested, &form, [&form] {
      AddLogText(ltInfo, QStringLiteral("Brought to the front by a second start"));
      form.showNormal();
      form.raise();
      form.activateWindow();
    });
    std::unique_ptr<TTrayIcon> tray;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
      tray = std::make_unique<TTrayIcon>(form);
      form.SetCanHideToTray([] { return true; });
    }
    if (probe) probe->Watch(form.HomePage()->MapBox());
    form.show();
    // --replay: the recordings play as soon as the monitor runs.
    QTimer replayStart;
    if (!line.ReplayPath.isEmpty()) {
      std::vector<TRecording> recordings = QFileInfo(line.ReplayPath).isDir()
                                               ? EpisodeRecording::List(line.ReplayPath)
                                               : std::vector<TRecording>{EpisodeRecording::Load(line.ReplayPath)};
      AddLogText(ltInfo, QStringLiteral("Replay of %1: %2 recording(s)").arg(line.ReplayPath).arg(recordings.size()));
      replayStart.setInterval(200);
      QObject::connect(&replayStart, &QTimer::timeout, &form, [&form, &replayStart, recordings]() mutable {
        if (!form.KyoshinLayer()) return;
        replayStart.stop();
        form.KyoshinLayer()->PlayRecordings(std::move(recordings));
      });
      replayStart.start();
    }
    rc = TKelvorApplication::exec();
  }
  return rc;
}
