/*
 * Keeps a list of distinct messages and shows it in two labels: a wrapped one with a line for each
 * message, and a single cut line for compact mode. Both labels are filled by Refresh from
 * FMessages, so switching the mode just changes which one is visible. Adding a message shows the
 * band, and removing the last one hides it.
 */
#include "TNoticeBar.h"

#include "TElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TNoticeBar::TNoticeBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("NoticeBar"));
  setStyleSheet(QStringLiteral("#NoticeBar { background: #FFF4C2; border-top: 1px solid #C9A100; }"
                               "QLabel { color: #3A2E00; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 4, 2, 4);
  layout->setSpacing(4);
  FLabel = new QLabel(this);
  FLabel->setWordWrap(true);
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The label never asks for more width than the window has; its height follows
  // the width it is given.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  FLabel->setSizePolicy(policy);
  layout->addWidget(FLabel, 1);
  FLine = new TElidedLabel(this);
  FLine->hide();
  layout->addWidget(FLine, 1);
  FClose = new QToolButton(this);
  FClose->setText(QStringLiteral("×"));
  FClose->setToolTip(QStringLiteral("閉じる"));
  FClose->setAutoRaise(true);
  FClose->setFixedSize(20, 20);
  layout->addWidget(FClose, 0, Qt::AlignTop);
  // Closing hides the band but leaves FMessages alone, so the next new message brings the earlier
  // ones back with it.
  connect(FClose, &QToolButton::clicked, this, &QWidget::hide);
  // Fixed in height means the band takes its size hint and no more; spare height goes to the
  // pages.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  hide();
}

QString TNoticeBar::Text() const { return FLabel->text(); }

void TNoticeBar::AddMessage(const QString& message) {
  if (message.isEmpty() || FMessages.contains(message)) return;
  FMessages << message;
  Refresh();
  show();
}

void TNoticeBar::RemoveMessage(const QString& message) {
  // removeAll returns how many entries went; zero means the message was not there and nothing
  // needs redrawing.
  if (!FMessages.removeAll(message)) return;
  Refresh();
  if (FMessages.isEmpty()) hide();
}

void TNoticeBar::SetCompact(bool compact) {
  if (FCompact == compact) return;
  FCompact = compact;
  FLabel->setVisible(!compact);
  FLine->setVisible(compact);
  layout()->setContentsMargins(6, compact ? 1 : 4, 2, compact ? 1 : 4);
  Refresh();
}

void TNoticeBar::Refresh() {
  FLabel->setText(FMessages.join(u'\n'));
  FLine->SetText(FMessages.join(QStringLiteral(" / ")));
  FLine->setToolTip(FLabel->text());
  // The number of wrapped lines may have changed, so the parent layout has to ask for the height
  // again.
  updateGeometry();
}
