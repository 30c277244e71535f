#pragma once

#include <QLabel>

// A one-line label that never asks for more width than it is given: a long
// text is cut with "…" at its end instead of widening the layout (and with it
// the window) around it. The full text stays in text() and in the tool tip.
// Given a smallest size, a text too long for its room is drawn smaller first,
// down to that size, and cut only if it still does not fit.
class TElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedLabel(QWidget* parent = nullptr);
  TElidedLabel(const QString& text, QWidget* parent);

  void SetText(const QString& text);
  // Points; 0 (the default) never draws smaller than font().
  void SetSmallestPointSize(double points);
  // The text and the font as drawn at the current width.
  QString ShownText() const;
  QFont ShownFont() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateToolTip();
  double FSmallest = 0;
};
