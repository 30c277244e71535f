#pragma once

#include <QObject>
#include <QString>

// The process-wide text-message bus between script gates: every gate hears every
// message, synchronously, on the user-interface thread.
class TEdgeBus : public QObject {
  Q_OBJECT

 public:
  static TEdgeBus& Instance();
  void Post(const QString& text) { Q_EMIT Message(text); }

 Q_SIGNALS:
  void Message(const QString& text);
};
