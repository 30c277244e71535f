/*
 * Keeps an icon in the system tray that shows the program's state and offers a menu for reaching
 * the window and its pages. A timer calls Refresh each second; it gathers the inputs from the
 * form, lets TTrayModel derive the state and redraws only when that has changed. Menu entries and
 * clicks act on the form directly, which must therefore outlive this object.
 */
#include "TTrayIcon.h"

#include "TKelvorCore.h"
#include "TKyoshinLayer.h"
#include "MiscPlatform.h"
#include "TMainForm.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

QIcon AppIcon() {
  QIcon icon;
  for (const QString& name : {QStringLiteral("AppIcon_16"), QStringLiteral("AppIcon_32"), QStringLiteral("AppIcon_64"),
                              QStringLiteral("AppIcon")})
    icon.addPixmap(QPixmap::fromImage(ResourceImage(name)));
  return icon;
}

namespace {

// The program's icon with a round mark in the state's colour at its lower right.
QIcon StateIcon(TTrayState state) {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap = AppIcon().pixmap(size, size);
    // A painter needs a pixmap with a size, so without an icon the mark is drawn on an empty one.
    // The fill matters, as a new pixmap's content is undefined.
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The mark takes half the width: at size 32 it is 16 across, starts at 15.5 and has an outline
    // 2 wide.
    const double d = size * 0.5;
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    p.setBrush(TTrayModel::MarkColor(state));
    p.drawEllipse(QRectF(size - d - 0.5, size - d - 0.5, d, d));
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

TTrayIcon::TTrayIcon(TMainForm& form, QObject* parent) : QObject(parent), FForm(form) {
  // Held by this object, because setContextMenu does not take ownership of the menu.
  FMenu = std::make_unique<QMenu>();
  FShowAction = FMenu->addAction(QStringLiteral("ウィンドウを隠す"), this, &TTrayIcon::ToggleWindow);
  FMenu->addSeparator();
  QList<std::pair<QString, TPageItems>> pages;
  for (const TPageEntry& entry : PageTable)
    if (entry.InTray) pages.append({QString::fromUtf16(entry.MenuCaption), entry.Page});
  for (const auto& [caption, page] : pages) {
    // `page = page` makes a copy for the lambda, which runs long after the loop has ended.
    FMenu->addAction(caption, this, [this, page = page] {
      FForm.showNormal();
      FForm.raise();
      FForm.activateWindow();
      // Home takes the back button's route with the current page as tag. In TPageNavigator that
      // route also does the clearing up for the page being left, which GotoPageOf(piHome) does
      // not.
      if (page == piHome)
        FForm.BackToHomePage(FForm.CurrentPage());
      else
        FForm.GotoPageOf(page);
    });
  }
  FMenu->addSeparator();
  FMenu->addAction(QString::fromUtf16(PageEntryOf(piClose).MenuCaption), this, [this] {
    FForm.CloseWindow();
  });
  connect(FMenu.get(), &QMenu::aboutToShow, this, [this] {
    // Set at each opening, since the window can be shown or hidden without this menu.
    FShowAction->setText(FForm.isVisible() ? QStringLiteral("ウィンドウを隠す") : QStringLiteral("ウィンドウを表示"));
  });

  FIcon = new QSystemTrayIcon(this);
  FIcon->setContextMenu(FMenu.get());
  connect(FIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) ToggleWindow();
  });
  // Called before show(), so that the icon already has its picture when it appears.
  Refresh();
  FIcon->show();

  FTimer = new QTimer(this);
  connect(FTimer, &QTimer::timeout, this, &TTrayIcon::Refresh);
  FTimer->start(1000);
}

TTrayIcon::~TTrayIcon() = default;

TTrayInputs TTrayIcon::CurrentInputs(const TMainForm& form) {
  TTrayInputs in;
  in.Monitoring = form.Core().Monitoring;
  // Without a layer its three inputs keep their defaults.
  if (const TKyoshinLayer* layer = form.KyoshinLayer()) {
    in.EEWMode = layer->EEWMode();
    in.FeedStopped = layer->FeedStopped();
    in.Drill = layer->LeaderIsTraining();
  }
  in.Replay = form.ReplayStatus().has_value();
  return in;
}

void TTrayIcon::Refresh() {
  const TTrayState state = TTrayModel::State(CurrentInputs(FForm));
  // FFirst lets the first call through even if the state equals FState's initial value; otherwise
  // the icon could stay without a picture.
  if (!FFirst && state == FState) return;
  FFirst = false;
  FState = state;
  FIcon->setIcon(StateIcon(state));
  FIcon->setToolTip(TTrayModel::ToolTip(state));
}

void TTrayIcon::ToggleWindow() {
  // Qt counts a minimised window as visible, hence the second test: such a window is restored, not
  // hidden.
  if (FForm.isVisible() && !FForm.isMinimized()) {
    FForm.hide();
  } else {
    FForm.showNormal();
    FForm.raise();
    FForm.activateWindow();
  }
}
