#pragma once

#include <QLabel>

// A caption cut at a character with an ellipsis when it does not fit.
class TElidedCaption : public QLabel {
  Q_OBJECT

 public:
  explicit TElidedCaption(const QString& text, QWidget* parent = nullptr);
  const QString& FullText() const { return FFull; }
  // The text as it is drawn at the present width.
  QString ShownText() const;
  // It gives way down to its first character and the ellipsis.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FFull;
};
