/*
 * Builds a fixed-height strip with a back button and a caption at the left, and lets the page
 * append its own widgets at the right. A click on the back button comes out as backClicked with
 * the tag given at construction, so one slot can serve several pages.
 */
#include "TPageHeader.h"

#include "TDataModule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

TPageHeader::TPageHeader(const QString& caption, int tag, QWidget* parent) : QWidget(parent), FTag(tag) {
  setFixedHeight(32);
  FLayout = new QHBoxLayout(this);
  FLayout->setContentsMargins(2, 0, 4, 0);
  FLayout->setSpacing(4);
  // AddButton appends to FLayout, so the layout has to exist before this call.
  FBack = AddButton(QStringLiteral("Back_16"), QStringLiteral("戻る"));
  connect(FBack, &QToolButton::clicked, this, [this] { Q_EMIT backClicked(FTag); });
  FCaption = new QLabel(caption, this);
  QFont f = FCaption->font();
  f.setBold(true);
  f.setPointSizeF(10.5);
  FCaption->setFont(f);
  FLayout->addWidget(FCaption);
  // The stretch comes after the caption, so whatever AddWidget or AddButton appends later is
  // pushed to the right edge.
  FLayout->addStretch(1);
}

QString TPageHeader::Caption() const { return FCaption->text(); }

void TPageHeader::AddWidget(QWidget* widget, int stretch) { FLayout->addWidget(widget, stretch); }

QToolButton* TPageHeader::AddButton(const QString& icon, const QString& hint) {
  auto* b = TDataModule::IconButton(this, icon, hint);
  FLayout->addWidget(b);
  return b;
}

void TPageHeader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xE4, 0xE8, 0xEF));
  p.setPen(QColor(0xB8, 0xC0, 0xCC));
  p.drawLine(0, height() - 1, width(), height() - 1);
}
