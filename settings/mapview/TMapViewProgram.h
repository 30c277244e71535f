#pragma once

#include "TEdgeLink.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QSocketNotifier;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class TCityLocator;
class TEdgeChannelObject;
class TMapGeocoder;
class TMapPage;

// The map program's side of its link with Kelvor: the web view of the map page, its
// off-the-record profile and request guard, and the line protocol (TEdgeLink) on two
// file descriptors. The page's messages go out as they are; what the program asks
// for comes in as scripts, placement and pings. The end of the input ends the program.
class TMapViewProgram : public QObject {
  Q_OBJECT

 public:
  // Embed: the view goes into the program's window `hostWindow`, sized by the program;
  // Tool: a frameless tool window that the program places over its page.
  enum class TMode { Embed, Tool };

  // `cities` (not owned, may be null) answers the page's offline geocoding.
  TMapViewProgram(const QUrl& page, TMode mode, quintptr hostWindow, const TCityLocator* cities, int input,
                  int output, QObject* parent = nullptr);
  ~TMapViewProgram() override;

  // Builds the view, puts it into the host window (embedded) and loads the page.
  void Start();
  void Send(const QString& verb, const QString& text = {});

 private:
  void ReadInput();
  void Handle(const TEdgeLinkMessage& message);
  void Place(const QString& geometry, bool show);
  void Quit();

  QUrl FHome;
  TMode FMode;
  quintptr FHostWindow;
  int FInput;
  int FOutput;
  TEdgeLinkReader FReader;
  QSocketNotifier* FNotifier = nullptr;
  QWebEngineProfile* FProfile = nullptr;
  TMapPage* FPage = nullptr;
  QWebChannel* FChannel = nullptr;
  TEdgeChannelObject* FEdge = nullptr;
  TMapGeocoder* FGeocoder = nullptr;
  std::unique_ptr<QWebEngineView> FView;
  bool FQuitting = false;
  bool FEmbedded = false;
};
