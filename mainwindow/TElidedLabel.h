#pragma once

#include <QLabel>

// A one-line label that never asks for more width than it is given: a long
// text is cut with "…" at its end instead of widening the layout (and with it
// the window) around it. The full text stays in text() and in the tool tip.
class TElidedLabel : public QLabel {
 public:
  explicit TElidedLabel(QWidget* parent = nullptr);
  TElidedLabel(const QString& text, QWidget* parent);

  void SetText(const QString& text);
  // The text as drawn at the current width.
  QString ShownText() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
