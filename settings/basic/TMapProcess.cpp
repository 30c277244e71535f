/*
 * Runs the map in a program of its own and talks to it over standard input and output, with a verb
 * and a text in each message. Start launches it, embedded in a child window on X11 or laid over
 * the map area elsewhere; moves and resizes then go out as placement messages, and answers come
 * back through ReadOutput to Handle. Close asks the program to quit and deletes this object once
 * it is gone. An end that nobody asked for is announced through Ended instead, and the object
 * stays alive.
 */
#include "TMapProcess.h"

#include "TLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QTimer>
#include <QWidget>

namespace {

// How long Close lets the program finish by itself before FKill ends it.
constexpr int kCloseGraceMs = 3000;

}  // namespace

TMapProcess::TMapProcess(const QString& program, const QUrl& page, QWidget* area, QObject* parent)
    : QObject(parent), FProgram(program), FPage(page), FArea(area) {
  FWatch = new QTimer(this);
  FWatch->setInterval(5000);
  connect(FWatch, &QTimer::timeout, this, &TMapProcess::Watch);
  FKill = new QTimer(this);
  FKill->setSingleShot(true);
  connect(FKill, &QTimer::timeout, this, [this] { FProcess.kill(); });
  // The web engine's own chatter goes where the program's goes.
  FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  connect(&FProcess, &QProcess::readyReadStandardOutput, this, &TMapProcess::ReadOutput);
  connect(&FProcess, &QProcess::finished, this, &TMapProcess::Finished);
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    // A program that never started emits no finished signal, so Finished cannot clean up and this
    // handler does it. After a crash finished does follow, so that case is left to it.
    if (error != QProcess::FailedToStart) return;
    AddErrorLog(QStringLiteral("TMapProcess"), FProgram + QStringLiteral(": ") + FProcess.errorString());
    if (FClosing)
      deleteLater();
    else
      Report(TEnd::FailedToStart);
  });
}

TMapProcess::~TMapProcess() {
  // Disconnected first, because the waits below would otherwise deliver signals to an object being
  // destroyed. They can block for up to 2.5 seconds.
  FProcess.disconnect(this);
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.write(EncodeEdgeLink(QStringLiteral("quit")));
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(1500)) {
      FProcess.kill();
      FProcess.waitForFinished(1000);
    }
  }
  DropContainer();
}

QString TMapProcess::DefaultProgram() { return DefaultProgram(QCoreApplication::applicationDirPath()); }

QString TMapProcess::DefaultProgram(const QString& programFolder) {
  const QString beside = programFolder + QStringLiteral("/kelvor-mapview");
  if (QFileInfo(beside).isExecutable()) return beside;
  // Returned without a check, so a missing program shows up as FailedToStart. For the folder
  // /usr/bin this gives /usr/libexec/kelvor/kelvor-mapview.
  return QDir::cleanPath(programFolder + QStringLiteral("/../libexec/kelvor/kelvor-mapview"));
}

void TMapProcess::SetWatch(int intervalMs, int silenceMs) {
  FWatch->setInterval(intervalMs);
  FSilenceMs = silenceMs;
}

void TMapProcess::Start() {
  if (FProcess.state() != QProcess::NotRunning || FClosing || !FArea) return;
  // Windows of other programs go into ours only on X11; elsewhere the map is a tool window.
  FEmbed = QGuiApplication::platformName() == QLatin1String("xcb");
  QStringList arguments{QStringLiteral("--page"), FPage.toString(QUrl::FullyEncoded), QStringLiteral("--mode")};
  if (FEmbed) {
    // A native window of our own in the map area, which the map program's window goes into.
    // Its ancestors become native too, so that a scrolled page clips the map like any child.
    FContainer = new QWidget(FArea);
    FContainer->setObjectName(QStringLiteral("MapWindow"));
    FContainer->setAttribute(Qt::WA_NativeWindow);
    if (QLayout* layout = FArea->layout())
      layout->addWidget(FContainer);
    else
      FContainer->setGeometry(FArea->rect());
    FContainer->show();
    FContainer->installEventFilter(this);
    arguments << QStringLiteral("embed") << QStringLiteral("--host-window") << QString::number(FContainer->winId());
  } else {
    arguments << QStringLiteral("tool");
    FArea->installEventFilter(this);
    // The tool window is placed in screen coordinates, and the area gets no Move event when only
    // its top-level window moves, so that window is watched too.
    if (QWidget* window = FArea->window(); window != FArea.data()) window->installEventFilter(this);
  }
  FProcess.start(FProgram, arguments);
  // Silence is counted from the launch, so Watch has a valid start time before the first output
  // arrives.
  FLastHeard.start();
  FWatch->start();
  Send(QStringLiteral("show"), AreaGeometry());
}

void TMapProcess::Close() {
  if (FClosing) return;
  // Set before the quit goes out: from here on Handle drops page messages, and Finished deletes
  // this object instead of reporting an end.
  FClosing = true;
  FWatch->stop();
  if (FContainer) FContainer->hide();
  if (FProcess.state() == QProcess::NotRunning) {
    DropContainer();
    deleteLater();
    return;
  }
  Send(QStringLiteral("quit"));
  FProcess.closeWriteChannel();
  FKill->start(kCloseGraceMs);
}

void TMapProcess::ExecuteScript(const QString& script) { Send(QStringLiteral("run"), script); }

void TMapProcess::SetMessageHandler(std::function<void(const QString&)> handler) {
  FMessageHandler = std::move(handler);
}

void TMapProcess::Evaluate(const QString& script, std::function<void(const QString&)> done) {
  // The id ties the answer to its callback, since results arrive later and other messages may come
  // in between.
  const int id = FNextEvaluation++;
  FEvaluations.insert(id, std::move(done));
  Send(QStringLiteral("eval"), QString::number(id) + u' ' + script);
}

void TMapProcess::Send(const QString& verb, const QString& text) {
  if (FProcess.state() == QProcess::NotRunning) return;
  // Written while the program still starts, the line waits in the stream for it.
  FProcess.write(EncodeEdgeLink(verb, text));
}

void TMapProcess::ReadOutput() {
  // Output of any kind counts as a sign of life, not just the answer to a ping.
  FLastHeard.restart();
  const int droppedBefore = FReader.Dropped();
  for (const TEdgeLinkMessage& message : FReader.Feed(FProcess.readAllStandardOutput())) Handle(message);
  if (FReader.Dropped() != droppedBefore)
    AddErrorLog(QStringLiteral("TMapProcess"), QStringLiteral("unreadable line from the map program dropped"));
}

void TMapProcess::Handle(const TEdgeLinkMessage& message) {
  const QString& verb = message.Verb;
  if (verb == QLatin1String("message")) {
    if (FMessageHandler && !FClosing) FMessageHandler(message.Text);
  } else if (verb == QLatin1String("result")) {
    // The text is the id, a space and the value: "7 a b" gives callback 7 the value "a b", and a
    // bare "7" gives it a null string. Taking the callback out means it runs at most once, and an
    // unknown id yields an empty one that is skipped.
    const qsizetype space = message.Text.indexOf(u' ');
    const int id = message.Text.left(space < 0 ? message.Text.size() : space).toInt();
    auto done = FEvaluations.take(id);
    if (done) done(space < 0 ? QString() : message.Text.mid(space + 1));
  } else if (verb == QLatin1String("open")) {
    const QUrl url(message.Text);
    const QString scheme = url.scheme().toLower();
    // Only web addresses leave for the browser; a file: link, for example, is ignored.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return;
    if (OpenOutside)
      OpenOutside(url);
    else
      QDesktopServices::openUrl(url);
  } else if (verb == QLatin1String("note")) {
    Q_EMIT Note(message.Text.left(500));
  } else if (verb == QLatin1String("debug")) {
    AddDebugLog(message.Text.left(2000));
  }
  // "pong" only says the map program still answers, which reading it has noted.
}

QString TMapProcess::AreaGeometry() const {
  // Embedded, the map fills our window; as a tool window it lies over the map area.
  if (FEmbed && FContainer) return QStringLiteral("0 0 %1 %2").arg(FContainer->width()).arg(FContainer->height());
  if (!FArea) return {};
  const QPoint at = FArea->mapToGlobal(QPoint(0, 0));
  // Screen position, then size: an 800 by 600 area at 120,80 gives "120 80 800 600".
  return QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(FArea->width()).arg(FArea->height());
}

bool TMapProcess::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
      Send(QStringLiteral("place"), AreaGeometry());
      break;
    case QEvent::Show:
      if (!FEmbed && watched == FArea.data()) Send(QStringLiteral("show"), AreaGeometry());
      break;
    case QEvent::Hide:
      if (!FEmbed && watched == FArea.data()) Send(QStringLiteral("hide"));
      break;
    default:
      break;
  }
  // The base class returns false, so the watched widgets still handle their events themselves.
  return QObject::eventFilter(watched, event);
}

void TMapProcess::Watch() {
  // A program that is still starting is neither pinged nor judged silent.
  if (FProcess.state() != QProcess::Running) return;
  if (FLastHeard.elapsed() > FSilenceMs) {
    AddErrorLog(QStringLiteral("TMapProcess"), QStringLiteral("the map program stopped answering; ended"));
    // Reported before the kill, so that listeners hear Hung; the Ended that Finished would report
    // afterwards is then swallowed by FReported.
    Report(TEnd::Hung);
    FProcess.kill();
    return;
  }
  Send(QStringLiteral("ping"), QString::number(++FPing));
}

void TMapProcess::Finished() {
  FKill->stop();
  if (FClosing) {
    DropContainer();
    deleteLater();
    return;
  }
  // After a hang or a failed start the cause is already in the log.
  if (!FReported)
    AddErrorLog(QStringLiteral("TMapProcess"),
                QStringLiteral("the map program ended (exit code %1)").arg(FProcess.exitCode()));
  Report(TEnd::Ended);
}

void TMapProcess::Report(TEnd how) {
  if (FReported) return;
  FReported = true;
  FWatch->stop();
  // Hides the empty native window, which would otherwise keep covering the map area.
  if (FContainer) FContainer->hide();
  Q_EMIT Ended(how);
}

void TMapProcess::DropContainer() {
  if (!FContainer) return;
  delete FContainer.data();
  FContainer = nullptr;
}
