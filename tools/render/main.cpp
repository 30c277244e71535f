// kelvor-render DOC.json OUT.png [SETTINGS.ini]
//
// Runs one recorded (or generated) feed document through the monitor cycle the
// way the running program would when it is the first document of an EEW
// episode, on the Japan base map and the built-in site list, and writes the
// monitor picture (960 x 970) as PNG. The settings are the catalogue's
// defaults, or those of the given settings file (it is read from a copy). The
// clock is set to the document's second, so the wave fronts and the countdown
// are those of that moment.
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TKyoshinLayer.h"
#include "TMapLayer.h"
#include "TNullMonitorHost.h"
#include "TOptions.h"
#include "TRealTimeDecoder.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "kelvor-render: %s\n", qPrintable(text));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 3 || args.size() > 4) {
    std::fprintf(stderr, "usage: kelvor-render DOC.json OUT.png [SETTINGS.ini]\n");
    return 2;
  }
  QFile docFile(args[1]);
  if (!docFile.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + args[1]);
  const QByteArray document = docFile.readAll();

  // Everything the monitor writes (logs, EEW logs) goes to a throw-away folder.
  QTemporaryDir folder;
  const TAppFolders folders{folder.path(), {}, {}, {}};
  TClock clock;
  const TClosing closing;
  const TLog log(folders.AppFolder, clock, TLog::TMode::Direct);
  if (args.size() == 4 && !QFile::copy(args[3], QDir(folder.path()).filePath(QStringLiteral("Kelvor.ini"))))
    return Fail(QStringLiteral("cannot read ") + args[3]);
  auto options = std::make_unique<TOptions>(folders);
  TCurrentLocation here;
  here.PointF = options->Location().Point();
  here.PointXY = LatLonToMapXY(here.PointF);
  here.AmpFactor = options->Location().AmpFactor();

  TMapLayer map(*options);
  TQueueSlot<TEEWRec> injection;  // no training reports
  TSiteCatalogueSlot sites;
  std::atomic<bool> active{true}, monitoring{false}, debug{false};
  TNullMonitorHost window;  // the picture is all this tool wants
  int result = 0;
  {
    TKyoshinLayer monitor(
        window, *map.MapBitmap(),
        TMonitorContext{clock, closing, folders, options.get(), here, injection, monitoring},
        TFeedContext{sites, clock, closing, folders.AppFolder, here, active, monitoring, debug},
        false);
    std::unique_ptr<TKyoshinRec> decoded = monitor.Feed().Decoder().DecodeRealTimeData(document, monitor.Feed().Catalogue());
    if (!decoded) {
      result = Fail(args[1] + QStringLiteral(": not a feed document for the built-in site list"));
    } else {
      clock.SetOffset(decoded->DateTime + 0.5 / SecsPerDay - SystemNow());
      const size_t reports = decoded->EEWList.size();
      auto response = std::make_unique<TResponseRec>();
      InitResponseRec(*response, std::move(decoded), clock.Now(), 200);
      QueuePush(monitor.Feed().Responses(), std::move(response));
      monitoring = true;
      monitor.OnTimer();
      monitoring = false;
      if (!monitor.Bitmap().save(args[2], "PNG")) {
        result = Fail(QStringLiteral("cannot write ") + args[2]);
      } else {
        std::printf("%s: %s, %zu report(s)%s, view index %d\n", qPrintable(args[2]), qPrintable(window.DateTimeText),
                    reports, window.LeadingID.isEmpty() ? "" : qPrintable(QStringLiteral(", leading ") + window.LeadingID),
                    monitor.ViewIndex());
      }
    }
  }
  options.reset();
  return result;
}
