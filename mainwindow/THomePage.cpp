#include "THomePage.h"

#include "TEEWPanelForm.h"
#include "TImageBox.h"
#include "TKyoshinInfoPanel.h"
#include "TReplayBand.h"
#include "TShindoListPanel.h"
#include "TTsunamiPanel.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The sub-panel takes the height the map leaves. A wrapped line in one of its
// panels (the JMA list's state line) must not make it ask for its height for
// the width: the page's layout would then squeeze the fixed map and lay the
// sub-panel over the map's foot.
class TSubPanelStack : public QStackedWidget {
 public:
  using QStackedWidget::QStackedWidget;
  bool hasHeightForWidth() const override { return false; }
};

}  // namespace

THomePage::THomePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FMapBox = new TImageBox(this);
  FMapBox->setObjectName(QStringLiteral("MapPaintBox"));
  FInfoPanel = new TKyoshinInfoPanel(FMapBox);
  FShindoPanel = new TShindoListPanel(FMapBox);
  FScalePanel = new TImageBox(FMapBox);
  FScalePanel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FReplayBand = new TReplayBand(FMapBox);
  layout->addWidget(FMapBox);
  FTsunamiPanel = new TTsunamiPanel(this);
  layout->addWidget(FTsunamiPanel);

  FSub = new TSubPanelStack(this);
  auto* none = new QLabel(QStringLiteral("Kelvor"), FSub);
  none->setAlignment(Qt::AlignCenter);
  QFont f = none->font();
  f.setPointSizeF(20);
  f.setBold(true);
  none->setFont(f);
  QPalette pal = none->palette();
  pal.setColor(QPalette::WindowText, QColor(0x7A, 0x86, 0x99));
  none->setPalette(pal);
  FSub->addWidget(none);
  FEEWPanel = new TEEWPanelForm(FSub);
  FSub->addWidget(FEEWPanel);
  auto* jma = new QWidget(FSub);
  FJmaListHost = new QVBoxLayout(jma);
  FJmaListHost->setContentsMargins(0, 0, 0, 0);
  FSub->addWidget(jma);
  // The map keeps its whole height; the sub-panel gives up what a notice under
  // the pages takes rather than sliding under the map.
  FSub->setMinimumHeight(1);
  layout->addWidget(FSub, 1);
}

void THomePage::ShowSubPanel(TSubPanelItem item) {
  FSub->setCurrentIndex(int(item));
  FTsunamiPanel->SetCompact(item == spEEW);
}

TSubPanelItem THomePage::SubPanel() const { return TSubPanelItem(FSub->currentIndex()); }

QWidget* THomePage::SubPanelWidget() const { return FSub; }
