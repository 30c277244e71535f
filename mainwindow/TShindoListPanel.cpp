/*
 * Shows a title bar and a fixed set of rows, each with a glyph, a title and a smaller text. The
 * row widgets are made once in the constructor and afterwards just filled, shown or hidden, so
 * updates create no widgets. Style sets the colours, SetRow the content and SetPanelHeight the
 * geometry. The background below the title is painted by the panel itself.
 */
#include "TShindoListPanel.h"

#include "TDataModule.h"
#include "TElidedLabel.h"
#include "TOptionsKyoshinBasic.h"

#include <QLabel>
#include <QPainter>

#include <optional>

namespace {
void SetColors(QLabel* label, QColor text, std::optional<QColor> back = std::nullopt) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, text);
  // Without a back colour the label stays unfilled, so the panel's own background shows behind the
  // row texts.
  if (back) {
    pal.setColor(QPalette::Window, *back);
    label->setAutoFillBackground(true);
  }
  label->setPalette(pal);
}
}  // namespace

TShindoListPanel::TShindoListPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  FTitleBar = new QLabel(QStringLiteral("現在の震度"), this);
  FTitleBar->setGeometry(0, 0, 128, TitleHeight);
  FTitleBar->setAlignment(Qt::AlignCenter);
  QFont titleFont = FTitleBar->font();
  titleFont.setPointSizeF(9.5);
  titleFont.setBold(true);
  FTitleBar->setFont(titleFont);
  for (int i = 0; i < RowCount; ++i) {
    TRow& r = FRows[size_t(i)];
    // One parent for the row's three labels, so that a single call shows, hides or moves them
    // together.
    r.Layout = new QWidget(this);
    r.Glyph = new QLabel(r.Layout);
    r.Glyph->setGeometry(2, 6, 20, 20);
    r.Glyph->setScaledContents(true);
    r.Title = new TElidedLabel(r.Layout);
    QFont f = r.Title->font();
    f.setPointSizeF(9.75);  // 13 pixels at 96 dpi
    r.Title->setFont(f);
    r.Text = new TElidedLabel(r.Layout);
    QFont small = r.Text->font();
    small.setPointSizeF(7.5);  // 10 pixels
    r.Text->setFont(small);
    r.Text->setWordWrap(false);
    r.Layout->hide();
  }
  hide();
}

void TShindoListPanel::Style(const TOptionsKyoshinBasic& o) {
  SetColors(FTitleBar, QColor::fromRgba(o.TitleTextColor()), QColor::fromRgba(o.TitleBackColor()));
  FItemsBack = QColor::fromRgba(o.ItemsBackColor());
  for (TRow& r : FRows) {
    SetColors(r.Title, QColor::fromRgba(o.ItemsTextColor()));
    SetColors(r.Text, QColor::fromRgba(o.SubItemsTextColor()));
  }
  // Leaves the panel hidden after a change of colours; it has to be made visible again from
  // outside.
  hide();
}

void TShindoListPanel::SetRow(int row, bool visible, int glyph, const QString& title, const QString& text) {
  if (row < 0 || row >= RowCount) return;
  TRow& r = FRows[size_t(row)];
  r.Layout->setVisible(visible);
  // A hidden row keeps its old glyph and texts, so visibility must be checked before they are
  // read.
  if (!visible) return;
  r.GlyphIndex = glyph;
  r.Glyph->setPixmap(TDataModule::Instance().Glyph(glyph));
  r.Title->SetText(title);
  r.Text->SetText(text.trimmed());
}

void TShindoListPanel::SetPanelHeight(int height) {
  resize(width(), height);
  FTitleBar->setGeometry(0, 0, width(), TitleHeight);
  for (int i = 0; i < RowCount; ++i) {
    TRow& r = FRows[size_t(i)];
    // Rows have fixed places counted from the title, hidden ones included: hiding row 0 does not
    // move row 1 up. The height passed in sizes the panel and not the rows.
    r.Layout->setGeometry(0, TitleHeight + i * RowHeight, width(), RowHeight);
    // The left 26 pixels clear the glyph, which ends at 22, and 2 more stay free at the right: a
    // width of 128 leaves 100 for the text.
    r.Title->setGeometry(26, 1, width() - 28, 17);
    r.Text->setGeometry(26, 17, width() - 28, 14);
  }
}

// isHidden reads the row's own state; isVisible would also be false whenever the panel itself is
// hidden.
bool TShindoListPanel::RowVisible(int row) const { return !FRows.at(size_t(row)).Layout->isHidden(); }
QString TShindoListPanel::RowTitle(int row) const { return FRows.at(size_t(row)).Title->text(); }
QString TShindoListPanel::RowText(int row) const { return FRows.at(size_t(row)).Text->text(); }
int TShindoListPanel::RowGlyph(int row) const { return FRows.at(size_t(row)).GlyphIndex; }

void TShindoListPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Starts below the title bar, which fills its own background once Style has run.
  p.fillRect(QRect(0, TitleHeight, width(), height() - TitleHeight), FItemsBack);
}
