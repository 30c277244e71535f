/*
 * Passes the monitor's calls on to the main window, its panels, the sound player and the desktop
 * session. Panels are looked up through FForm at the moment of each call, so no pointer to one is
 * kept here. A few methods change something on the way: sub-panel values are cast by number, the
 * info panel's rectangle is scaled to bitmap pixels, and a report is copied before it is shown for
 * a screenshot. Sounds go to FPlayer, while waking the screen and notifications go to FSession.
 */
#include "TMainMonitorHost.h"

#include "TDelayBoard.h"

#include "TKelvorCore.h"
#include "TEEWPanelForm.h"
#include "THomePage.h"
#include "TTsunamiPanel.h"
#include "TImageBox.h"
#include "TKyoshinInfoPanel.h"
#include "TMainForm.h"
#include "TJmaListForm.h"
#include "TShindoListPanel.h"

#include <QWindow>

// The monitor's sub-panel values are the window's in the same order.
static_assert(int(TMonitorHost::spNone) == int(::spNone) && int(TMonitorHost::spEEW) == int(::spEEW) &&
              int(TMonitorHost::spJmaList) == int(::spJmaList));

TMainMonitorHost::TMainMonitorHost(TMainForm& form, std::unique_ptr<TAlertPlayer> player,
                                   std::unique_ptr<TDesktopSession> session)
    : FForm(form), FPlayer(std::move(player)), FSession(std::move(session)) {
  // From here on FPlayer and FSession are non-null, which lets the methods below use them without
  // a test.
  if (!FPlayer) FPlayer = std::make_unique<TSoundEffectPlayer>();
  if (!FSession) FSession = std::make_unique<TFreedesktopSession>();
}

// The pages that still read the shared flag see the monitor's EEW mode there.

void TMainMonitorHost::SetSubPanel(TSubPanelItem item) {
  // Inside this class the plain name TSubPanelItem means the monitor's enum, so the window's needs
  // the leading colons. The cast goes by number: a value added to either enum must stand at the
  // same place in the other, and the assertion above covers just the three values it names.
  FForm.SetSubPanel(::TSubPanelItem(int(item)));
  // EEW mode began or ended: the inset comes or goes, and the panels with it.
  FForm.SetPanelPos();
}

bool TMainMonitorHost::JmaListOnHome() const { return FForm.JmaListOnHome(); }

void TMainMonitorHost::GotoPageOf(TPageItems page) {
  // Other pages are ignored without a message; the monitor can open just the site list maker this
  // way.
  if (page == TMonitorHost::piMakeSiteList) FForm.SiteListHandOff();
}

void TMainMonitorHost::RetrySiteList() { FForm.SiteListRetry(); }

void TMainMonitorHost::RedrawMap() { FForm.RedrawMap(); }

void TMainMonitorHost::SetPanelPos() { FForm.SetPanelPos(); }

std::optional<QImage> TMainMonitorHost::ScreenShotForm() { return FForm.ScreenShotForm(); }

// The bitmap stays the window's property, and the caller has to test for null before painting.
QImage* TMainMonitorHost::MainPaintBitmap() { return FForm.PaintBitmap(); }

QRectF TMainMonitorHost::KyoshinInfoPanelRect() const {
  // The paint bitmap covers the paint box in screen pixels.
  const QRectF r(FForm.HomePage()->InfoPanel()->geometry());
  // Position and size are both multiplied: at a scale of 1.5 a panel at (10, 20) sized 100 x 40
  // becomes (15, 30) sized 150 x 60. Fractions are kept, not rounded.
  const double k = FForm.PaintScale();
  return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

void TMainMonitorHost::RepaintMap() { FForm.HomePage()->MapBox()->update(); }

void TMainMonitorHost::SetKyoshinDateTime(const QString& text) { FForm.HomePage()->InfoPanel()->SetTimeText(text); }

void TMainMonitorHost::SetKyoshinIndexStr(const QString& text) { FForm.HomePage()->InfoPanel()->SetIndexText(text); }

void TMainMonitorHost::SetScaleImage(const QImage& image) { FForm.SetScaleImage(image); }

void TMainMonitorHost::SetShindoPanelRow(int row, const TShindoPanelRow& content) {
  FForm.HomePage()->ShindoPanel()->SetRow(row, content.Visible, content.IconIndex, content.Title, content.Text);
}

void TMainMonitorHost::SetShindoPanelHeight(int height) { FForm.HomePage()->ShindoPanel()->SetPanelHeight(height); }

void TMainMonitorHost::SetShindoPanelVisible(bool visible) { FForm.HomePage()->ShindoPanel()->setVisible(visible); }

void TMainMonitorHost::SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) {
  FForm.EEWPanel()->SetInfoPanel(site, report, FForm.Core().Clock().Now());
}

void TMainMonitorHost::SetEEWWarningAreas(const std::vector<TP2PEEWArea>& areas) {
  FForm.EEWPanel()->SetWarningAreas(areas);
}

void TMainMonitorHost::SetJmaListCurrentLocation(const TSiteRec* site) {
  // Without a list page the call does nothing, and the location is not stored here for later.
  if (FForm.JmaList()) FForm.JmaList()->SetCurrentLocation(FForm.Core().Location(), site);
}

void TMainMonitorHost::ShowEEWReportForShot(const TSiteRec* site, const TEEWRec& report) {
  // The report belongs to the caller and is const, so the flag is cleared on a copy and the
  // caller's record keeps its own. The copy is a local, so the pointer given to the panel is valid
  // only until this method returns.
  TEEWRec shown = report;
  shown.IsNewReport = false;  // its history row is already there
  FForm.EEWPanel()->SetInfoPanel(site, &shown, FForm.Core().Clock().Now());
}

void TMainMonitorHost::AddEEWHistory(const TEEWRec& report) { FForm.EEWPanel()->AddHistory(report); }

void TMainMonitorHost::SetFeedStopped(bool stopped, const QString& lastSecond) {
  FForm.HomePage()->InfoPanel()->SetFeedStopped(stopped, lastSecond);
}

void TMainMonitorHost::PlaySound(TEEWSound sound) { FPlayer->Play(sound); }

void TMainMonitorHost::Wakeup() {
  // The screen is woken first, then a minimized window is restored, since raising and activating
  // alone would not bring it back from the minimized state.
  FSession->WakeScreen();
  if (FForm.isMinimized()) FForm.showNormal();
  FForm.raise();
  FForm.activateWindow();
}

void TMainMonitorHost::SetStayOnTop(bool on) {
  // Repeated calls with the same wish end here and leave the native window untouched.
  if (bool(FForm.windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
  const Qt::WindowFlags flags = on ? FForm.windowFlags() | Qt::WindowStaysOnTopHint
                                   : FForm.windowFlags() & ~Qt::WindowStaysOnTopHint;
  // Told to the existing native window: setting the widget's flags would
  // re-create it, hidden and without the focus.
  FForm.overrideWindowFlags(flags);
  // Before the native window has been created the handle is null, and only the widget's stored
  // flags change.
  if (QWindow* window = FForm.windowHandle()) window->setFlags(flags);
}

void TMainMonitorHost::ShowDesktopNotification(const QString& title, const QString& body) {
  FSession->Notify(title, body);
}

void TMainMonitorHost::SetTsunamiPanel(const TTsunamiPanelState& panel) { FForm.HomePage()->TsunamiPanel()->Show(panel); }
void TMainMonitorHost::FeedDocumentArrived(TDateTime second, TDateTime arrived) {
  // The board is reached through a reference, so the window must have made it before the first
  // document arrives.
  FForm.DelayBoard().FeedDocument(second, arrived);
}
