/*
 * Lets the monitor drive the main window through the TMonitorHost interface without knowing the
 * window's type. The object holds a reference to the window and owns a player and a desktop
 * session; display calls go through the first, sounds and desktop calls through the other two. It
 * caches nothing of the window, so queries about it are answered from its state at the time of the
 * call.
 */
#pragma once

#include "TAlertSound.h"
#include "TDesktopSession.h"
#include "TMonitorHost.h"

#include <memory>

// TMainForm.h declares this class ahead in the same way, so neither header includes the other.
class TMainForm;

// The main window as the monitor sees it: every call of the monitor cycle out
// to the window, its panels and its pages.
class TMainMonitorHost : public TMonitorHost {
 public:
  // Without a player or a session the desktop's own are used.
  explicit TMainMonitorHost(TMainForm& form, std::unique_ptr<TAlertPlayer> player = nullptr,
                            std::unique_ptr<TDesktopSession> session = nullptr);

  void SetSubPanel(TSubPanelItem item) override;
  bool JmaListOnHome() const override;
  void GotoPageOf(TPageItems page) override;
  void RetrySiteList() override;
  void RedrawMap() override;
  void SetPanelPos() override;
  std::optional<QImage> ScreenShotForm() override;
  QImage* MainPaintBitmap() override;
  // In pixels of the paint bitmap, not in widget coordinates.
  QRectF KyoshinInfoPanelRect() const override;
  void RepaintMap() override;
  void SetKyoshinDateTime(const QString& text) override;
  void SetKyoshinIndexStr(const QString& text) override;
  void SetScaleImage(const QImage& image) override;
  void SetShindoPanelRow(int row, const TShindoPanelRow& content) override;
  void SetShindoPanelHeight(int height) override;
  void SetShindoPanelVisible(bool visible) override;
  void SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) override;
  void SetEEWWarningAreas(const std::vector<TP2PEEWArea>& areas) override;
  void SetJmaListCurrentLocation(const TSiteRec* site) override;
  // Takes a reference where SetEEWInfoPanel takes a pointer: a shot needs a report to show.
  void ShowEEWReportForShot(const TSiteRec* site, const TEEWRec& report) override;
  void AddEEWHistory(const TEEWRec& report) override;
  void SetFeedStopped(bool stopped, const QString& lastSecond) override;
  void FeedDocumentArrived(TDateTime second, TDateTime arrived) override;
  void PlaySound(TEEWSound sound) override;
  void Wakeup() override;
  void SetStayOnTop(bool on) override;
  void ShowDesktopNotification(const QString& title, const QString& body) override;
  void SetTsunamiPanel(const TTsunamiPanelState& panel) override;
  const TAlertPlayer& Player() const { return *FPlayer; }

 private:
  // Not owned; the window itself owns this host and so outlives it.
  TMainForm& FForm;
  std::unique_ptr<TAlertPlayer> FPlayer;
  std::unique_ptr<TDesktopSession> FSession;
};
