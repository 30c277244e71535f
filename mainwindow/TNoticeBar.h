#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

// A band over the top of the pages that tells the user something they must know
// but that does not stop the monitor (the settings file could not be read or
// cannot be saved). It lies over the page rather than in the layout, so the map
// keeps its size; the user closes it with its button.
class TNoticeBar : public QFrame {
  Q_OBJECT

 public:
  explicit TNoticeBar(QWidget* parent);

  // Adds one message and shows the band; the same message is shown once.
  void AddMessage(const QString& message);
  const QStringList& Messages() const { return FMessages; }
  QString Text() const;
  QToolButton* CloseButton() const { return FClose; }
  // Lays the band out across `width` pixels with its top at `top`.
  void Place(int top, int width);

 private:
  QLabel* FLabel = nullptr;
  QToolButton* FClose = nullptr;
  QStringList FMessages;
};
