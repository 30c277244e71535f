// Drives the program's basic settings page through the life of its web map and
// reports what it costs: the program's RSS and that of the map program with its web
// engine processes, with the map closed, open, and closed again, three times; the
// screenshots show the location tab with the map and the basic tab.
#include "TBasicOptionsForm.h"
#include "THostPage.h"
#include "TKelvorApplication.h"
#include "MiscPlatform.h"
#include "TKelvorCore.h"
#include "TMainForm.h"
#include "TMapProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <functional>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

long RssKb(const QString& pid) {
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Live processes below this one: the map program and its web engine processes (this
// program adopts any they leave behind, so a web process that outlives its map counts).
QStringList MapProcesses() {
  QHash<QString, QString> parentOf;
  QStringList alive;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(stat.readAll());
    const QStringList rest = text.mid(text.lastIndexOf(u')') + 2).split(u' ');
    if (rest.size() < 2) continue;
    parentOf.insert(pid, rest[1]);
    if (rest[0] != QLatin1String("Z")) alive << pid;
  }
  const QString self = QString::number(QCoreApplication::applicationPid());
  QStringList below;
  for (const QString& pid : alive)
    for (QString up = parentOf.value(pid); !up.isEmpty() && up != QLatin1String("0"); up = parentOf.value(up))
      if (up == self) {
        below << pid;
        break;
      }
  return below;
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

long Report(const char* stage) {
  const QStringList children = MapProcesses();
  long childRss = 0;
  for (const QString& pid : children) childRss += RssKb(pid);
  const long own = RssKb(QString::number(QCoreApplication::applicationPid()));
  std::printf("%-30s program %7ld kB  map processes %d, %7ld kB\n", stage, own, int(children.size()), childRss);
  std::fflush(stdout);
  return own;
}

void Shot(QWidget* window, const QString& path) {
  // From the screen, so the map program's window is in the picture.
  const QPixmap pixmap = window->screen()->grabWindow(0, window->x(), window->y(), window->width(), window->height());
  std::printf("%s %s\n", qPrintable(path), pixmap.save(path) ? "saved" : "NOT saved");
}

}  // namespace

int main(int argc, char* argv[]) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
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
  const long before = Report("monitoring, map never opened");

  form.GotoPageOf(piBasicOptions);
  TBasicOptionsForm* page = form.BasicOptions();
  long after = before;
  for (int round = 1; round <= 3; ++round) {
    page->MenuClicked(TBasicOptionsForm::TTab::Location);
    if (round == 1) page->AddressEdit()->setText(QStringLiteral("愛知県安城市桜井町"));
    QElapsedTimer opening;
    opening.start();
    page->OpenMapClicked();
    Wait(60000, [&] { return page->MapReady(); });
    std::printf("round %d: map loaded %s after %lld ms (%s)\n", round, page->MapReady() ? "yes" : "NO",
                static_cast<long long>(opening.elapsed()),
                page->WebBrowser() && page->WebBrowser()->Embedded() ? "embedded" : "tool window");
    Wait(settle);
    Report(qPrintable(QStringLiteral("round %1, map open").arg(round)));
    if (round == 1) Shot(&form, out + QStringLiteral("/location-tab-map.png"));

    page->MenuClicked(TBasicOptionsForm::TTab::Basic);
    Wait(settle);
    after = Report(qPrintable(QStringLiteral("round %1, map closed").arg(round)));
    if (round == 1) Shot(&form, out + QStringLiteral("/basic-tab.png"));
  }
  std::printf("program RSS after three rounds: %+ld kB against before the map; map processes left: %d\n",
              after - before, int(MapProcesses().size()));
  form.close();
  return 0;
}
