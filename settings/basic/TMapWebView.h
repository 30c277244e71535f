#pragma once

#include "TEdgeReceiver.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>

class QWebChannel;
class QWebEngineProfile;
class TAreaCodeLocation;
class TMapGeocoder;

// Called before the application object exists. The map's web engine runs without
// the zygote, so that its renderer ends with the map instead of a pair of zygote
// processes staying for the program's lifetime; Chromium allows that only without
// its sandbox. The page is the program's own and may reach only the GSI hosts
// TMapPage names, which is what makes that acceptable. The GPU work stays in the
// program's process for the same reason. Flags already set are kept.
void PrepareWebEngine();

// The page's end of the message channel: the script calls postMessage(text).
class TEdgeChannelObject : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  std::function<void(const QString&)> Handler;
  Q_INVOKABLE void postMessage(const QString& text) {
    if (Handler) Handler(text);
  }
};

// A page that stays on the program's own map: any other navigation, a link in the
// attribution for instance, opens in the desktop's browser instead.
class TMapPage : public QWebEnginePage {
  Q_OBJECT

 public:
  TMapPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent);
  // The hosts the page may load from besides its own resources.
  static const QSet<QString>& AllowedHosts();
  // Whether the view may load `url` at all (page, script, image, request).
  static bool IsAllowed(const QUrl& url, const QUrl& home);
  // Links that were sent to the desktop's browser (for the log and the tests).
  QList<QUrl> OpenedOutside;
  // Set by tests: what opens a link outside; the desktop's browser by default.
  std::function<void(const QUrl&)> OpenOutside;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

 private:
  QUrl FHome;
};

// The embedded web view of the location tab with its own off-the-record profile,
// so the web engine keeps nothing on disk and its processes end with the view.
class TMapWebView : public QWebEngineView, public TEdgeBrowser {
  Q_OBJECT

 public:
  TMapWebView(const QUrl& page, const TAreaCodeLocation* location, QWidget* parent = nullptr);
  ~TMapWebView() override;

  void ExecuteScript(const QString& script) override;
  void SetMessageHandler(std::function<void(const QString&)> handler) override;
  void Navigate() { load(FHome); }
  TMapPage* MapPage() const { return FPage; }

 private:
  QUrl FHome;
  QWebEngineProfile* FProfile;
  TMapPage* FPage;
  QWebChannel* FChannel;
  TEdgeChannelObject* FEdge;
  TMapGeocoder* FGeocoder;
};
