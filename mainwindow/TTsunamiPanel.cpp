#include "TTsunamiPanel.h"

#include "TElidedLabel.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Black text on the bright grades (yellow, light blue), white on the dark ones (red, purple).
QColor TextOn(QColor back) {
  const double luma = 0.299 * back.redF() + 0.587 * back.greenF() + 0.114 * back.blueF();
  return luma > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

void Paint(QWidget* w, QColor back, QColor text) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, back);
  pal.setColor(QPalette::WindowText, text);
  w->setPalette(pal);
  w->setAutoFillBackground(true);
}

QFont Sized(QFont f, double points, bool bold = false) {
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

const QColor PanelBack(0x20, 0x24, 0x2C);
const QColor PanelText(0xF0, 0xF0, 0xF0);
const QColor PanelDim(0xA8, 0xB0, 0xBC);

// Points: the rows' texts are drawn no smaller than this before they are cut.
constexpr double SmallestRowPoints = 6.5;

}  // namespace

TTsunamiPanel::TTsunamiPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TsunamiPanel"));
  Paint(this, PanelBack, PanelText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 2);
  layout->setSpacing(1);

  FHeader = new QWidget(this);
  auto* header = new QHBoxLayout(FHeader);
  header->setContentsMargins(6, 2, 6, 2);
  FTitle = new TElidedLabel(FHeader);
  FTitle->setObjectName(QStringLiteral("TsunamiTitle"));
  FTitle->setFont(Sized(font(), 10.5, true));
  // Three grades at once do not fit the narrow window's header at the title's size: a
  // smaller size first, and only then cut.
  FTitle->SetSmallestPointSize(8.5);
  FIssued = new QLabel(FHeader);
  FIssued->setObjectName(QStringLiteral("TsunamiIssued"));
  FIssued->setFont(Sized(font(), 8.5));
  FIssued->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  header->addWidget(FTitle, 1);
  header->addWidget(FIssued);
  layout->addWidget(FHeader);

  FScroll = new QScrollArea(this);
  FScroll->setFrameShape(QFrame::NoFrame);
  FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FScroll->setWidgetResizable(true);
  Paint(FScroll->viewport(), PanelBack, PanelText);
  // A slim bar in the panel's own colours: the platform's light one stood out as a
  // white strip and took room from the rows' texts.
  FScroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
      "QScrollBar:vertical { background: #20242C; width: 6px; margin: 0; }"
      "QScrollBar::handle:vertical { background: #A8B0BC; min-height: 12px; border-radius: 3px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
  FRows = new QWidget(FScroll);
  Paint(FRows, PanelBack, PanelText);
  FGrid = new QGridLayout(FRows);
  FGrid->setContentsMargins(4, 0, 4, 0);
  FGrid->setHorizontalSpacing(4);
  FGrid->setVerticalSpacing(0);
  FScroll->setWidget(FRows);
  layout->addWidget(FScroll);

  FNote = new QLabel(QStringLiteral("※ 地図に表示できない予報区"), this);
  FNote->setFont(Sized(font(), 7.5));
  FNote->setContentsMargins(6, 0, 6, 0);
  Paint(FNote, PanelBack, PanelDim);
  layout->addWidget(FNote);
  FSource = new QLabel(this);
  FSource->setObjectName(QStringLiteral("TsunamiSource"));
  FSource->setFont(Sized(font(), 7.5));
  FSource->setContentsMargins(6, 0, 6, 0);
  FSource->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Paint(FSource, PanelBack, PanelDim);
  layout->addWidget(FSource);
  hide();
}

void TTsunamiPanel::Show(const TTsunamiPanelState& state) {
  if (state == FState && isVisibleTo(parentWidget()) == state.Visible) return;
  FState = state;
  while (QLayoutItem* item = FGrid->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (!state.Visible) {
    hide();
    return;
  }
  const QColor titleBack = QColor::fromRgba(state.TitleColor);
  Paint(FHeader, titleBack, TextOn(titleBack));
  FIssued->setText(state.Issued);
  bool unmapped = false;
  const QFont rowFont = Sized(font(), 8.5);
  FTitle->SetText(state.Title);
  const QFontMetrics metrics(rowFont);
  int nameWidth = 1;
  int firstWidth = 1;
  for (const TTsunamiPanelRow& row : state.Rows) {
    nameWidth = std::max(nameWidth, metrics.horizontalAdvance(row.OnMap ? row.Name : row.Name + QStringLiteral(" ※")) + 2);
    firstWidth = std::max(firstWidth, metrics.horizontalAdvance(row.FirstWave) + 2);
  }
  for (size_t i = 0; i < state.Rows.size(); ++i) {
    const TTsunamiPanelRow& row = state.Rows[i];
    const int r = int(i);
    auto* grade = new QLabel(row.Grade, FRows);
    grade->setFont(Sized(font(), 7.5, true));
    grade->setAlignment(Qt::AlignCenter);
    grade->setContentsMargins(3, 0, 3, 0);
    const QColor back = QColor::fromRgba(row.Color);
    Paint(grade, back, TextOn(back));
    // The longest names beside JMA's longest state of the first wave
    // (ただちに津波来襲と予測) fit the narrow window only a little smaller: the
    // words matter more than the size. A text cut even so shows whole when the
    // pointer rests on it.
    auto* name = new TElidedLabel(FRows);
    name->setFont(rowFont);
    name->SetSmallestPointSize(SmallestRowPoints);
    name->SetText(row.OnMap ? row.Name : row.Name + QStringLiteral(" ※"));
    auto* first = new TElidedLabel(FRows);
    first->setFont(rowFont);
    first->SetSmallestPointSize(SmallestRowPoints);
    first->SetText(row.FirstWave);
    auto* height = new QLabel(row.MaxHeight, FRows);
    height->setFont(Sized(font(), 8.5, true));
    height->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(first), static_cast<QWidget*>(height)})
      Paint(w, PanelBack, row.OnMap ? PanelText : PanelDim);
    for (QWidget* w : {static_cast<QWidget*>(grade), static_cast<QWidget*>(name), static_cast<QWidget*>(first),
                       static_cast<QWidget*>(height)})
      w->setFixedHeight(RowHeight);
    FGrid->addWidget(grade, r, 0);
    FGrid->addWidget(name, r, 1);
    FGrid->addWidget(first, r, 2);
    FGrid->addWidget(height, r, 3);
    unmapped = unmapped || !row.OnMap;
  }
  // Names and first waves share the room in proportion to what their longest
  // texts need, so that where it is short both shrink alike.
  FGrid->setColumnStretch(1, nameWidth);
  FGrid->setColumnStretch(2, firstWidth);
  FGrid->setRowStretch(int(state.Rows.size()), 1);
  FUnmapped = unmapped;
  ShowRows();
  FSource->setText(state.Source);
  const int rows = std::min<int>(int(state.Rows.size()), VisibleRows);
  FScroll->setFixedHeight(rows * RowHeight);
  FScroll->setVerticalScrollBarPolicy(int(state.Rows.size()) > VisibleRows ? Qt::ScrollBarAsNeeded
                                                                           : Qt::ScrollBarAlwaysOff);
  show();
}

void TTsunamiPanel::SetCompact(bool compact) {
  if (FCompact == compact) return;
  FCompact = compact;
  ShowRows();
}

void TTsunamiPanel::ShowRows() {
  FScroll->setVisible(!FCompact);
  FNote->setVisible(!FCompact && FUnmapped);
}
