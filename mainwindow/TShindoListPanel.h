#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class TElidedLabel;
class TOptionsKyoshinBasic;

// The intensity list panel "現在の震度": a title bar and four fixed rows, each
// with an intensity glyph, the area's name and the names of its sites. The
// monitor decides what the rows show, the height and whether the panel shows.
class TShindoListPanel : public QWidget {
  Q_OBJECT

 public:
  static constexpr int RowCount = 4;
  static constexpr int RowHeight = 32;
  static constexpr int TitleHeight = 24;

  explicit TShindoListPanel(QWidget* parent = nullptr);

  // Colours from the settings; the panel starts hidden.
  void Style(const TOptionsKyoshinBasic& options);
  void SetRow(int row, bool visible, int glyph, const QString& title, const QString& text);
  void SetPanelHeight(int height);

  bool RowVisible(int row) const;
  QString RowTitle(int row) const;
  QString RowText(int row) const;
  int RowGlyph(int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct TRow {
    QWidget* Layout = nullptr;
    QLabel* Glyph = nullptr;
    TElidedLabel* Title = nullptr;
    TElidedLabel* Text = nullptr;
    int GlyphIndex = 0;
  };
  std::array<TRow, RowCount> FRows;
  QLabel* FTitleBar = nullptr;
  QColor FItemsBack = QColor(255, 255, 255, 128);
};
