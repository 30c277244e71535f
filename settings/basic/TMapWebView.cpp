#include "TMapWebView.h"

#include "TLog.h"
#include "TMapGeocoder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Blocks every request the map page has no business making.
class TMapRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  TMapRequestGuard(const QUrl& home, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), FHome(home) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    if (!TMapPage::IsAllowed(info.requestUrl(), FHome)) info.block(true);
  }

 private:
  QUrl FHome;
};

}  // namespace

void PrepareWebEngine() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  for (const char* flag : {"--no-zygote", "--no-sandbox", "--in-process-gpu"})
    if (!flags.contains(flag)) flags += QByteArray(flags.isEmpty() ? "" : " ") + flag;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // The web engine shares its OpenGL context with the widgets only when asked before the application starts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TMapPage::TMapPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent)
    : QWebEnginePage(profile, parent), FHome(home) {}

const QSet<QString>& TMapPage::AllowedHosts() {
  // GSI's pale map tiles, its address search, its reverse geocoder and its municipality names.
  static const QSet<QString> hosts{QStringLiteral("cyberjapandata.gsi.go.jp"), QStringLiteral("msearch.gsi.go.jp"),
                                   QStringLiteral("mreversegeocoder.gsi.go.jp"), QStringLiteral("maps.gsi.go.jp")};
  return hosts;
}

bool TMapPage::IsAllowed(const QUrl& url, const QUrl& home) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data")) return true;
  if (scheme == QLatin1String("https")) return AllowedHosts().contains(url.host().toLower());
  // The page itself may come from elsewhere in tests (a local file); only it, not its neighbours.
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == home.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool TMapPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  Q_UNUSED(type);
  const bool ownPage =
      url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == FHome.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
  if (ownPage || (!isMainFrame && IsAllowed(url, FHome))) return true;
  OpenedOutside << url;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    if (OpenOutside)
      OpenOutside(url);
    else
      QDesktopServices::openUrl(url);
  }
  return false;
}

QWebEnginePage* TMapPage::createWindow(WebWindowType type) {
  Q_UNUSED(type);
  // A link meant for a new window: a throw-away page catches its address and hands it on.
  auto* catcher = new TMapPage(profile(), FHome, this);
  connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl& url) {
    if (!url.isEmpty()) acceptNavigationRequest(url, NavigationTypeLinkClicked, true);
    catcher->deleteLater();
  });
  return catcher;
}

void TMapPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                        const QString& source) {
  if (level == ErrorMessageLevel)
    AddDebugLog(QStringLiteral("TMapPage:%1 (%2:%3)").arg(message, source).arg(line));
}

TMapWebView::TMapWebView(const QUrl& page, const TAreaCodeLocation* location, QWidget* parent)
    : QWebEngineView(parent), FHome(page) {
  FProfile = new QWebEngineProfile(this);  // no storage name: off the record
  FProfile->setUrlRequestInterceptor(new TMapRequestGuard(FHome, FProfile));
  FPage = new TMapPage(FProfile, FHome, this);
  FChannel = new QWebChannel(FPage);
  FEdge = new TEdgeChannelObject(FChannel);
  FGeocoder = new TMapGeocoder(location, FChannel);
  FChannel->registerObject(QStringLiteral("edge"), FEdge);
  FChannel->registerObject(QStringLiteral("offline"), FGeocoder);
  FPage->setWebChannel(FChannel);
  setPage(FPage);
}

TMapWebView::~TMapWebView() {
  // The page goes before its profile, or the web engine complains and keeps the profile alive.
  delete FPage;
  FPage = nullptr;
}

void TMapWebView::ExecuteScript(const QString& script) {
  if (FPage) FPage->runJavaScript(script);
}

void TMapWebView::SetMessageHandler(std::function<void(const QString&)> handler) { FEdge->Handler = std::move(handler); }
