#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// One square tile of the EEW panel: a black caption bar over a glyph or a text.
// The countdown tile has no caption bar; it writes "あと" above its number and
// "秒" below it. A disabled tile or caption is drawn dimmed.
class TEEWTile : public QWidget {
  Q_OBJECT

 public:
  enum TKind { tkGlyph, tkText, tkCountDown };

  TEEWTile(TKind kind, const QString& caption, QWidget* parent = nullptr);

  void SetTileEnabled(bool enabled);
  void SetCaptionEnabled(bool enabled);
  void SetText(const QString& text, QColor color);
  void SetGlyph(const QPixmap& glyph);

  bool TileEnabled() const { return FEnabled; }
  bool CaptionEnabled() const { return FCaptionEnabled; }
  const QString& Text() const { return FText; }
  QColor TextColor() const { return FColor; }

  QSize sizeHint() const override { return {62, 70}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKind FKind;
  QString FCaption;
  QString FText;
  QColor FColor = Qt::black;
  QPixmap FGlyph;
  bool FEnabled = false;
  bool FCaptionEnabled = false;
};
