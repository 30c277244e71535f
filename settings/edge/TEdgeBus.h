#pragma once

#include <QObject>
#include <QString>

// The text-message bus between the script gates of one owner (the page that
// holds the web views): every gate on the bus hears every message, synchronously,
// on the user-interface thread. The owner keeps it alive longer than its gates.
class TEdgeBus : public QObject {
  Q_OBJECT

 public:
  void Post(const QString& text) { Q_EMIT Message(text); }

 Q_SIGNALS:
  void Message(const QString& text);
};
