/*
 * Builds the drawer's column of labels, switch, lists and buttons, and turns user input into
 * signals. The page buttons come from PageTable, and each carries its page number into
 * entryClicked. State set from outside through SetMonitoring does not come back as a signal, so
 * the owner can mirror its own state here without a loop.
 */
#include "TDrawer.h"

#include "TPageItems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

TDrawer::TDrawer(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Drawer"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xF2, 0xF4, 0xF8));
  setPalette(pal);
  setAutoFillBackground(true);
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(3);

  FName = new QLabel(this);
  QFont nameFont = FName->font();
  nameFont.setBold(true);
  nameFont.setPointSizeF(12);
  FName->setFont(nameFont);
  layout->addWidget(FName);
  // Iterates over the addresses of the members, so each new label lands in its own field.
  for (QLabel** l : {&FCopyright, &FVersion, &FOS}) {
    *l = new QLabel(this);
    QFont f = (*l)->font();
    f.setPointSizeF(7.5);
    (*l)->setFont(f);
    (*l)->setWordWrap(true);
    layout->addWidget(*l);
  }

  FMonitor = new QCheckBox(QStringLiteral("強震モニタ"), this);
  // clicked is emitted for user clicks, not for setChecked, which keeps SetMonitoring silent.
  connect(FMonitor, &QCheckBox::clicked, this, &TDrawer::monitoringToggled);
  layout->addWidget(FMonitor);

  FCategory = new QComboBox(this);
  FCategory->addItems({QStringLiteral("地表"), QStringLiteral("地中"), QStringLiteral("長周期地震動")});
  // activated reports a choice by the user, even of the entry already current; filling the list or
  // setting its index in code does not emit it.
  connect(FCategory, &QComboBox::activated, this, &TDrawer::categoryChosen);
  layout->addWidget(FCategory);
  FIndex = new QComboBox(this);
  connect(FIndex, &QComboBox::activated, this, &TDrawer::indexChosen);
  layout->addWidget(FIndex);

  QList<std::pair<QString, int>> entries;
  for (const TPageEntry& entry : PageTable)
    if (entry.InDrawer) entries.append({QString::fromUtf16(entry.MenuCaption), entry.Page});
  for (const auto& [caption, tag] : entries) {
    auto* b = new QPushButton(caption, this);
    b->setProperty("Tag", tag);
    b->setFlat(true);
    connect(b, &QPushButton::clicked, this, [this, tag = tag] { Q_EMIT entryClicked(tag); });
    layout->addWidget(b);
    FEntries << b;
    // The file button is also watched for mouse presses, because clicked does not tell whether
    // Shift was held.
    if (tag == piFileViewer) {
      FFile = b;
      b->installEventFilter(this);
    }
  }
  layout->addStretch(1);
  auto* site = new QPushButton(QStringLiteral("Kelvor サイトへ"), this);
  site->setFlat(true);
  connect(site, &QPushButton::clicked, this, &TDrawer::siteClicked);
  layout->addWidget(site);
  // Listed with the page entries so that Entry finds it by caption, though it has no Tag and emits
  // siteClicked.
  FEntries << site;
}

void TDrawer::SetAppInfo(const QString& name, const QString& copyright, const QString& version, const QString& os) {
  FName->setText(name);
  FCopyright->setText(copyright);
  FVersion->setText(version);
  FOS->setText(os);
}

void TDrawer::SetMonitoring(bool on) { FMonitor->setChecked(on); }
bool TDrawer::Monitoring() const { return FMonitor->isChecked(); }

// The caption must match exactly; the first match is returned, or null if there is none.
QPushButton* TDrawer::Entry(const QString& caption) const {
  for (QPushButton* b : FEntries)
    if (b->text() == caption) return b;
  return nullptr;
}

QStringList TDrawer::InfoLines() const { return {FName->text(), FCopyright->text(), FVersion->text(), FOS->text()}; }

void TDrawer::FitIndexNames(const QStringList& names) {
  const QFontMetrics metrics = FIndex->fontMetrics();
  int widest = 0;
  for (const QString& name : names) widest = std::max(widest, metrics.horizontalAdvance(name));
  QStyleOptionComboBox option;
  option.initFrom(FIndex);
  // The style adds the room for frame and arrow to the widest text, so the width fits whichever
  // style is in use.
  const QSize needed =
      FIndex->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), FIndex);
  FIndex->setMinimumWidth(needed.width());
}

bool TDrawer::eventFilter(QObject* watched, QEvent* event) {
  // The press is reported, then passed on to the button. filePressed therefore comes before the
  // entryClicked of the same click, and it comes for any mouse button.
  if (watched == FFile && event->type() == QEvent::MouseButtonPress)
    Q_EMIT filePressed(static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier));
  return QFrame::eventFilter(watched, event);
}
