#include "TNoticeBar.h"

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
  // The label never asks for more width than the window has.
  FLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(FLabel, 1);
  FClose = new QToolButton(this);
  FClose->setText(QStringLiteral("×"));
  FClose->setToolTip(QStringLiteral("閉じる"));
  FClose->setAutoRaise(true);
  layout->addWidget(FClose, 0, Qt::AlignTop);
  connect(FClose, &QToolButton::clicked, this, &QWidget::hide);
  hide();
}

QString TNoticeBar::Text() const { return FLabel->text(); }

void TNoticeBar::AddMessage(const QString& message) {
  if (message.isEmpty() || FMessages.contains(message)) return;
  FMessages << message;
  Refresh();
  show();
  raise();
}

void TNoticeBar::RemoveMessage(const QString& message) {
  if (!FMessages.removeAll(message)) return;
  Refresh();
  if (FMessages.isEmpty()) hide();
}

void TNoticeBar::Refresh() {
  FLabel->setText(FMessages.join(u'\n'));
  if (parentWidget()) Place(parentWidget()->height(), parentWidget()->width());
}

void TNoticeBar::Place(int bottom, int width) {
  const QMargins m = layout()->contentsMargins();
  const int labelWidth = width - m.left() - m.right() - layout()->spacing() - FClose->sizeHint().width();
  const int height = std::max(FLabel->heightForWidth(labelWidth), FClose->sizeHint().height()) + m.top() + m.bottom();
  setGeometry(0, bottom - height, width, height);
}
