#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class QToolButton;
class TElidedLabel;

// A band at the foot of the window that tells the user something they must
// know but that does not stop the monitor (the settings file could not be read,
// the feed moved to a new site list). It takes its own place in the window's
// layout, under the pages, so it never lies over a control: the page above it
// gives up the height. While a warning is shown it shrinks to one line, so the
// EEW panel keeps its room. The user closes it with its button.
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
  // One line, cut to the width (the whole text in its hint), or every line.
  void SetCompact(bool compact);
  bool Compact() const { return FCompact; }

 private:
  QLabel* FLabel = nullptr;
  TElidedLabel* FLine = nullptr;
  QToolButton* FClose = nullptr;
  bool FCompact = false;
  void Refresh();

  QStringList FMessages;
};
