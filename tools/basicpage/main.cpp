// Drives the program's basic settings page through the life of its web map and
// reports what it costs: the program's RSS and that of its web engine processes
// with the map closed, open, and closed again; the screenshots show the location
// tab with the map and the basic tab.
#include "TBasicOptionsForm.h"
#include "TEdgeGate.h"
#include "THostPage.h"
#include "TKelvorApplication.h"
#include "MiscPlatform.h"
#include "TKelvorCore.h"
#include "TMainForm.h"
#include "TMapWebView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

long RssKb(const QString& pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Children of this process whose command line names the web engine's helper.
QStringList WebEngineChildren() {
  QStringList pids;
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(stat.readAll());
    const QStringList rest = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
    if (rest.size() > 1 && rest[1] == self && text.contains(QStringLiteral("QtWebEngine"))) pids << pid;
  }
  return pids;
}

void Wait(int ms, const std::function<bool()>& until = {}) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms && !(until && until())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QThread::msleep(10);
  }
}

void Report(const char* stage) {
  const QStringList children = WebEngineChildren();
  long childRss = 0;
  for (const QString& pid : children) childRss += RssKb(pid);
  std::printf("%-28s program %7ld kB  web engine processes %d, %7ld kB\n", stage,
              RssKb(QString::number(QCoreApplication::applicationPid())), int(children.size()), childRss);
  std::fflush(stdout);
}

void Shot(QWidget* window, const QString& path) {
  // From the screen, so the web view's own surface is in the picture.
  const QPixmap pixmap = window->screen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
  std::printf("%s %s\n", qPrintable(path), pixmap.save(path) ? "saved" : "NOT saved");
}

}  // namespace

int main(int argc, char* argv[]) {
  PrepareWebEngine();
  TKelvorApplication app(argc, argv);
  TKelvorApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const int settle = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() * 1000 : 30000;
  QDir().mkpath(out);
  TKelvorCore core(InitFolder());
  TMainForm form(core);
  form.move(0, 0);
  form.show();
  Wait(settle);
  Report("monitoring, map closed");

  form.GotoPageOf(piBasicOptions);
  TBasicOptionsForm* page = form.BasicOptions();
  page->MenuClicked(TBasicOptionsForm::TTab::Location);
  page->AddressEdit()->setText(QStringLiteral("愛知県安城市桜井町"));
  page->OpenMapClicked();
  Wait(60000, [&] { return page->MapReady(); });
  std::printf("map loaded: %s\n", page->MapReady() ? "yes" : "no");
  Wait(settle);
  Report("monitoring, map open");
  Shot(&form, out + QStringLiteral("/location-tab-map.png"));

  page->MenuClicked(TBasicOptionsForm::TTab::Basic);
  Wait(settle);
  Report("monitoring, map closed");
  Shot(&form, out + QStringLiteral("/basic-tab.png"));
  // A second round: what the first map left behind is reused, not added to.
  page->MenuClicked(TBasicOptionsForm::TTab::Location);
  page->OpenMapClicked();
  Wait(60000, [&] { return page->MapReady(); });
  Wait(settle);
  Report("monitoring, map open again");
  page->MenuClicked(TBasicOptionsForm::TTab::Basic);
  Wait(settle);
  Report("monitoring, map closed again");
  form.close();
  return 0;
}
