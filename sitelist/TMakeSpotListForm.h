#pragma once

#include "TFeedSiteList.h"
#include "TSiteCatalogue.h"

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TOptions;

// The site-list maker's page: fetches the feed's current site list, names every
// site after a station of the built-in list and saves "SiteList_<id>.csv" in the
// application folder. The job runs on the user-interface thread and lets events
// through every 16 sites, so that Stop can act.
class TMakeSpotListForm : public QWidget {
  Q_OBJECT

 public:
  // The list is saved in `appFolder`, the program's data folder.
  // `saved(path, id)` is told of every list saved; the main window hands it to the monitor.
  // `closing` cuts a download of the operator's list short when the program closes.
  TMakeSpotListForm(TOptions& options, const QString& appFolder, std::stop_token closing = {},
                    QWidget* parent = nullptr);

  void SetSavedHandler(std::function<void(const QString& path, int64_t id)> handler) {
    FSavedHandler = std::move(handler);
  }
  // `failed(reason)` is told of every job that saved nothing, with the reason in
  // a few Japanese words (the technical detail in brackets).
  void SetFailedHandler(std::function<void(const QString& reason)> handler) { FFailedHandler = std::move(handler); }
  // The site list in use: a site no station names keeps what it knows of it.
  void SetSitesInUse(std::function<PSiteCatalogue()> sites) { FSitesInUse = std::move(sites); }

  // Start: the whole job. True when a file was saved.
  bool Button5Click();
  // Stop: the matching ends after the current site; the file is still written.
  void Button2Click() { FStop = true; }
  bool Running() const { return FRunning; }

  // What the page shows, for tests and the main window.
  QString BannerText() const;
  QString LogText() const;
  QString ErrorText() const;
  QString ResultText() const;
  QPushButton* StartButton() const { return FStart; }
  QPushButton* StopButton() const { return FStopButton; }
  QProgressBar* ProgressBar() const { return FProgress; }
  // The plain words shown above the buttons when the feed has moved on.
  void ShowReason(const QString& text);

  // Called by the saved handler's owner once the new list is in use.
  void ShowInUse(int64_t id);

 private:
  // What the banner tells: a new list is needed; one was saved and wants a
  // restart; the new list is already in use.
  enum class TBanner { Needed, SavedRestart, InUse };
  void SetBanner(TBanner banner);
  void AddLine(const QString& line);
  void Finish(const QString& result);
  void Fail(const QString& result, const QString& reason);

  TOptions& FOptions;
  QString FAppFolder;
  std::stop_token FClosing;
  std::function<void(const QString&, int64_t)> FSavedHandler;
  std::function<void(const QString&)> FFailedHandler;
  std::function<PSiteCatalogue()> FSitesInUse;
  std::atomic<bool> FStop{false};
  bool FRunning = false;
  int FErrorCount = 0;

  QLabel* FBanner = nullptr;
  QLabel* FReason = nullptr;
  QPushButton* FStart = nullptr;
  QPushButton* FStopButton = nullptr;
  QLabel* FError = nullptr;
  QProgressBar* FProgress = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QLabel* FResult = nullptr;
};
