#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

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
// attribution for instance, is handed to OpenOutside instead.
class TMapPage : public QWebEnginePage {
  Q_OBJECT

 public:
  TMapPage(QWebEngineProfile* profile, const QUrl& home, QObject* parent);
  // The hosts the page may load from besides its own resources.
  static const QSet<QString>& AllowedHosts();
  // Whether the view may load `url` at all (page, script, image, request).
  static bool IsAllowed(const QUrl& url, const QUrl& home);
  // What opens a link outside the map (web links only reach it).
  std::function<void(const QUrl&)> OpenOutside;
  // Where the page's script errors go.
  std::function<void(const QString&)> ScriptError;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override;

 private:
  QUrl FHome;
};

// Blocks every request the map page has no business making.
void GuardMapRequests(QWebEngineProfile* profile, const QUrl& home);
