#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;

// A band over the foot of the window that tells the user something they must
// know but that does not stop the monitor (the settings file could not be read,
// the feed moved to a new site list). It lies over the page rather than in the
// layout, so the map keeps its size and the page headers stay in reach; the user
// closes it with its button.
class TNoticeBar : public QFrame {
  Q_OBJECT

 public:
  explicit TNoticeBar(QWidget* parent);

  // Adds one message and shows the band; the same message is shown once.
  void AddMessage(const QString& message);
  // Takes back a message that no longer holds; the band hides when none is left.
  void RemoveMessage(const QString& message);
  const QStringList& Messages() const { return FMessages; }
  QString Text() const;
  QToolButton* CloseButton() const { return FClose; }
  // Lays the band out across `width` pixels with its foot at `bottom`.
  void Place(int bottom, int width);

 private:
  QLabel* FLabel = nullptr;
  QToolButton* FClose = nullptr;
  void Refresh();

  QStringList FMessages;
};
