/*
 * Builds the bar from left to right and turns clicks and menu choices into signals, leaving the
 * actions themselves to whoever connects. The two popup menus report a tag, which is the entry's
 * position in its list. Dragging goes through the window manager first; FDragging and FDragOffset
 * matter only when that is refused.
 */
#include "TTitleBar.h"

#include "TDataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

TTitleBar::TTitleBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(32);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 0, 2, 0);
  layout->setSpacing(2);

  FMenu = AddButton(QStringLiteral("Menu_16"), QStringLiteral("メニュー"));
  connect(FMenu, &QToolButton::clicked, this, &TTitleBar::menuClicked);
  layout->addWidget(FMenu);

  FName = new QLabel(QStringLiteral("Kelvor"), this);
  QFont nameFont = FName->font();
  nameFont.setBold(true);
  nameFont.setPointSizeF(11);
  FName->setFont(nameFont);
  layout->addWidget(FName);
  layout->addStretch(1);

  FClock = new QLabel(QStringLiteral("--:--:--"), this);
  QFont clockFont = FClock->font();
  clockFont.setPointSizeF(10);
  FClock->setFont(clockFont);
  layout->addWidget(FClock);
  layout->addSpacing(4);

  FMapMove = AddButton(QStringLiteral("MapMove_16"), QStringLiteral("地図移動"));
  connect(FMapMove, &QToolButton::clicked, this, &TTitleBar::mapMoveClicked);
  FMapMenu = new QMenu(this);
  const QStringList positions{QStringLiteral("LeftTop"),    QStringLiteral("TopMiddle"),
                              QStringLiteral("RightTop"),   QStringLiteral("LeftMiddle"),
                              QStringLiteral("Middle"),     QStringLiteral("RightMiddle"),
                              QStringLiteral("LeftBottom"), QStringLiteral("BottomMiddle"),
                              QStringLiteral("RightBottom")};
  // The tag counts row by row from the top left: LeftTop is 0, Middle is 4, RightBottom is 8.
  // Reordering the list changes what mapPositionChosen reports.
  for (int tag = 0; tag < positions.size(); ++tag)
    connect(FMapMenu->addAction(positions[tag]), &QAction::triggered, this, [this, tag] { Q_EMIT mapPositionChosen(tag); });
  // With this policy a right click arrives as customContextMenuRequested and opens the menu, while
  // a left click still gives mapMoveClicked.
  FMapMove->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FMapMove, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { FMapMenu->popup(FMapMove->mapToGlobal(pos)); });
  layout->addWidget(FMapMove);

  FScreenshot = AddButton(QStringLiteral("Camera_16"), QStringLiteral("スクリーンショット"));
  FScreenshotMenu = new QMenu(this);
  const QStringList shots{QStringLiteral("メインウィンドウ"), QStringLiteral("フルスクリーン"), QStringLiteral("地図のみ")};
  // Tag 0 is the main window, 1 the full screen and 2 the map only.
  for (int tag = 0; tag < shots.size(); ++tag)
    connect(FScreenshotMenu->addAction(shots[tag]), &QAction::triggered, this,
            [this, tag] { Q_EMIT screenshotEntryChosen(tag); });
  // The button's clicked signal comes only after the left button is released, so the filter is
  // needed to see the press itself and the right button.
  FScreenshot->installEventFilter(this);
  connect(FScreenshot, &QToolButton::clicked, this, &TTitleBar::screenshotClicked);
  layout->addWidget(FScreenshot);

  FMinimise = AddButton(QStringLiteral("Minimize_16"), QStringLiteral("最小化"));
  connect(FMinimise, &QToolButton::clicked, this, &TTitleBar::minimiseClicked);
  layout->addWidget(FMinimise);
  FClose = AddButton(QStringLiteral("Close_16"), QStringLiteral("閉じる"));
  connect(FClose, &QToolButton::clicked, this, &TTitleBar::closeClicked);
  layout->addWidget(FClose);
}

QToolButton* TTitleBar::AddButton(const QString& icon, const QString& hint) {
  return TDataModule::IconButton(this, icon, hint);
}

void TTitleBar::SetClock(const QString& text, bool bold) {
  FClock->setText(text);
  // Starts from the label's present font so that only the weight changes and the size set in the
  // constructor stays.
  QFont f = FClock->font();
  f.setBold(bold);
  FClock->setFont(f);
}

QString TTitleBar::ClockText() const { return FClock->text(); }

bool TTitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FScreenshot && event->type() == QEvent::MouseButtonPress) {
    const bool right = static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    // Goes out before the button handles the press, so for a left click screenshotPressed(false)
    // precedes screenshotClicked.
    Q_EMIT screenshotPressed(right);
    if (right) {
      FScreenshotMenu->popup(FScreenshot->mapToGlobal(QPoint(0, FScreenshot->height())));
      // Ends the event here, so the button never sees the right press.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TTitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QWidget* top = window();
  // Let the window manager move the window where it can; otherwise follow the mouse.
  if (top->windowHandle() && top->windowHandle()->startSystemMove()) return;
  FDragging = true;
  // Keeps the pointer's distance from the frame's corner. A press at (500, 110) on a window at
  // (400, 100) stores (100, 10); moving to (520, 130) then puts the corner at (420, 120).
  FDragOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void TTitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (FDragging) window()->move(event->globalPosition().toPoint() - FDragOffset);
}

void TTitleBar::mouseReleaseEvent(QMouseEvent*) {
  // Runs for a release of any button, whether or not a drag was under way.
  FDragging = false;
  Q_EMIT released();
}

void TTitleBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xDC, 0xE3, 0xEE));
  p.setPen(QColor(0xA8, 0xB4, 0xC6));
  // The border takes the last pixel row, y = 31 at the fixed height of 32.
  p.drawLine(0, height() - 1, width(), height() - 1);
}
