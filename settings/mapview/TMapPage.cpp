/*
 * Keeps the map's web page on its own address and its traffic on a short list of hosts. IsAllowed
 * is the shared rule: the interceptor applies it to the profile's requests, and
 * acceptNavigationRequest applies it to navigations inside subframes, while the main frame may
 * only go to the home page. Web links that are turned down go to the OpenOutside callback.
 */
#include "TMapPage.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace {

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

void GuardMapRequests(QWebEngineProfile* profile, const QUrl& home) {
  // The profile does not take ownership of an interceptor, so it is made the guard's parent and
  // deletes the guard along with itself.
  profile->setUrlRequestInterceptor(new TMapRequestGuard(home, profile));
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
  // The host must match exactly, so a subdomain of a listed host is refused.
  if (scheme == QLatin1String("https")) return AllowedHosts().contains(url.host().toLower());
  // The page itself may come from elsewhere in tests (a local file); only it, not its neighbours.
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == home.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool TMapPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
  Q_UNUSED(type);
  // Query and fragment are dropped on both sides, so with a home of qrc:/map/index.html the
  // address qrc:/map/index.html#a still counts as the map.
  const bool ownPage =
      url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == FHome.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
  // Even an allowed host may fill only a subframe; in the main frame it would replace the map.
  if (ownPage || (!isMainFrame && IsAllowed(url, FHome))) return true;
  const QString scheme = url.scheme().toLower();
  // Other schemes, such as mailto, are dropped silently, and so are web links while OpenOutside is
  // unset.
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && OpenOutside) OpenOutside(url);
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
  if (level == ErrorMessageLevel && ScriptError)
    ScriptError(QStringLiteral("TMapPage:%1 (%2:%3)").arg(message, source).arg(line));
}
