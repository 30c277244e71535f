#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// One square tile of the EEW panel: a black caption bar over a glyph or a text.
// The countdown tile has no caption bar; its text ("あと 12 秒", "到達") stands
// on one line, the number large. A small note (such as "推定") may mark what the
// tile shows. A disabled tile or caption is drawn dimmed.
class TEEWTile : public QWidget {
  Q_OBJECT

 public:
  enum TKind { tkGlyph, tkText, tkCountDown };

  TEEWTile(TKind kind, const QString& caption, QWidget* parent = nullptr);

  void SetTileEnabled(bool enabled);
  void SetCaptionEnabled(bool enabled);
  void SetText(const QString& text, QColor color);
  void SetGlyph(const QPixmap& glyph);
  // A small word in the tile's corner that says what kind of value it shows.
  void SetNote(const QString& note);
  const QString& Note() const { return FNote; }

  bool TileEnabled() const { return FEnabled; }
  bool CaptionEnabled() const { return FCaptionEnabled; }
  const QString& Text() const { return FText; }
  QColor TextColor() const { return FColor; }

  // Low enough that the history under the tiles keeps four rows in the narrow window.
  QSize sizeHint() const override { return {62, 50}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TKind FKind;
  QString FCaption;
  QString FText;
  QString FNote;
  QColor FColor = Qt::black;
  QPixmap FGlyph;
  bool FEnabled = false;
  bool FCaptionEnabled = false;
};
