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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FFull;
};
