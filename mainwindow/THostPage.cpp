/*
 * Puts the header above a content widget that takes the spare height through its stretch factor;
 * that widget's layout stays empty until ContentHost() is used.
 */
#include "THostPage.h"

#include "TPageHeader.h"

#include <QVBoxLayout>

THostPage::THostPage(const QString& caption, int tag, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FHeader = new TPageHeader(caption, tag, this);
  layout->addWidget(FHeader);
  auto* content = new QWidget(this);
  FContent = new QVBoxLayout(content);
  FContent->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content, 1);
}
