#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The header of a secondary page: a back button whose tag is the page's number,
// the caption, and room for the page's own buttons on the right.
class TPageHeader : public QWidget {
  Q_OBJECT

 public:
  TPageHeader(const QString& caption, int tag, QWidget* parent = nullptr);

  int Tag() const { return FTag; }
  QString Caption() const;
  QToolButton* BackButton() const { return FBack; }
  void AddWidget(QWidget* widget, int stretch = 0);
  QToolButton* AddButton(const QString& icon, const QString& hint);

 Q_SIGNALS:
  void backClicked(int tag);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int FTag;
  QHBoxLayout* FLayout = nullptr;
  QToolButton* FBack = nullptr;
  QLabel* FCaption = nullptr;
};
