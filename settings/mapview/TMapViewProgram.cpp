/*
 * Runs the map page in a web view and relays between it and two file descriptors. Bytes from
 * FInput pass through FReader, and Handle turns each message into a script call, a placement or a
 * reply; page messages, outside links and script errors leave through Send. The constructor wires
 * page, channel and notifier, but the view exists only after Start, so code that needs it checks
 * FView first.
 */
#include "TMapViewProgram.h"

#include "TMapGeocoder.h"
#include "TMapPage.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <cerrno>
#include <unistd.h>

TMapViewProgram::TMapViewProgram(const QUrl& page, TMode mode, quintptr hostWindow, const TCityLocator* cities,
                                 int input, int output, QObject* parent)
    : QObject(parent), FHome(page), FMode(mode), FHostWindow(hostWindow), FInput(input), FOutput(output) {
  FProfile = new QWebEngineProfile(this);  // no storage name: off the record
  GuardMapRequests(FProfile, FHome);
  FPage = new TMapPage(FProfile, FHome, this);
  FPage->OpenOutside = [this](const QUrl& url) { Send(QStringLiteral("open"), url.toString()); };
  FPage->ScriptError = [this](const QString& text) { Send(QStringLiteral("debug"), text); };
  // The channel belongs to the page and the two objects below belong to the channel, so deleting
  // the page removes them all.
  FChannel = new QWebChannel(FPage);
  FEdge = new TEdgeChannelObject(FChannel);
  FEdge->Handler = [this](const QString& text) { Send(QStringLiteral("message"), text); };
  FGeocoder = new TMapGeocoder(cities, FChannel);
  // Page scripts find the objects under these names, so a renaming must be made in the page too.
  FChannel->registerObject(QStringLiteral("edge"), FEdge);
  FChannel->registerObject(QStringLiteral("offline"), FGeocoder);
  FPage->setWebChannel(FChannel);
  FNotifier = new QSocketNotifier(FInput, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TMapViewProgram::ReadInput);
}

TMapViewProgram::~TMapViewProgram() {
  // The page goes before its profile, or the web engine keeps the profile alive.
  if (FView) FView->setPage(nullptr);
  delete FPage;
  FPage = nullptr;
  FView.reset();
}

void TMapViewProgram::Start() {
  FView = std::make_unique<QWebEngineView>();
  FView->setWindowTitle(QStringLiteral("現在地"));
  if (FMode == TMode::Tool)
    FView->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  else
    FView->setWindowFlags(Qt::FramelessWindowHint);
  FView->setPage(FPage);
  FPage->load(FHome);
}

void TMapViewProgram::Send(const QString& verb, const QString& text) {
  const QByteArray line = EncodeEdgeLink(verb, text);
  qsizetype done = 0;
  while (done < line.size()) {
    // A pipe may take only part of the line, so writing goes on from `done`; an interrupted call
    // is repeated.
    const ssize_t n = ::write(FOutput, line.constData() + done, size_t(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program has gone; the end of the input follows
    done += n;
  }
}

void TMapViewProgram::ReadInput() {
  char buffer[65536];
  // At most 64 KiB per activation; if more is waiting, the notifier fires again.
  const ssize_t n = ::read(FInput, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {
    Quit();
    return;
  }
  for (const TEdgeLinkMessage& message : FReader.Feed(QByteArray(buffer, n))) {
    // A quit in the middle of a batch drops the messages behind it.
    if (FQuitting) return;
    Handle(message);
  }
}

void TMapViewProgram::Place(const QString& geometry, bool show) {
  const QStringList parts = geometry.split(u' ', Qt::SkipEmptyParts);
  // Exactly four whole numbers, x, y, width and height, as in "100 50 640 480"; otherwise the view
  // stays as it is.
  if (parts.size() != 4 || !FView) return;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].toInt(&ok);
    if (!ok) return;
  }
  // Only the size is limited; x and y may be negative, as on a screen to the left of the main one.
  if (v[2] <= 0 || v[3] <= 0 || v[2] > 20000 || v[3] > 20000) return;
  if (FMode == TMode::Tool)
    FView->setGeometry(v[0], v[1], v[2], v[3]);
  else
    FView->resize(v[2], v[3]);
  if (!show) return;
  FView->show();
  // Done after show(), because windowHandle() is null until the native window exists. If no host
  // window is found, the next show tries again.
  if (FMode == TMode::Embed && FHostWindow != 0 && !FEmbedded) {
    // A child window of the program's map area from here on: it moves, hides and ends with it.
    if (QWindow* host = QWindow::fromWinId(WId(FHostWindow))) {
      FView->windowHandle()->setParent(host);
      FView->windowHandle()->setPosition(0, 0);
      FEmbedded = true;
    }
  }
}

void TMapViewProgram::Handle(const TEdgeLinkMessage& message) {
  const QString& verb = message.Verb;
  if (verb == QLatin1String("run")) {
    FPage->runJavaScript(message.Text);
  } else if (verb == QLatin1String("eval")) {
    const qsizetype space = message.Text.indexOf(u' ');
    // The text is an id, a space and the script, so "7 1+1" is answered with "7 2". Results arrive
    // later through the callback, and the id tells which request they belong to.
    if (space <= 0) return;
    const QString id = message.Text.left(space);
    FPage->runJavaScript(message.Text.mid(space + 1), [this, id](const QVariant& result) {
      Send(QStringLiteral("result"), id + u' ' + result.toString());
    });
  } else if (verb == QLatin1String("show")) {
    Place(message.Text, true);
  } else if (verb == QLatin1String("place")) {
    Place(message.Text, false);
  } else if (verb == QLatin1String("hide")) {
    if (FView) FView->hide();
  } else if (verb == QLatin1String("ping")) {
    Send(QStringLiteral("pong"), message.Text);
  } else if (verb == QLatin1String("quit")) {
    Quit();
  }
}

void TMapViewProgram::Quit() {
  if (FQuitting) return;
  FQuitting = true;
  // Input at its end stays readable, so the notifier would keep firing until the event loop stops.
  FNotifier->setEnabled(false);
  if (FView) FView->hide();
  QCoreApplication::quit();
}
