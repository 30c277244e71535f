#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLockFile;

// One running program per data folder and user: two would write the same logs,
// settings and EEW logs. The first start holds a lock file and listens on a
// local socket; a later start finds the lock, tells the first to come to the
// front and ends.
class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  enum TClaim {
    scFirst,        // this process runs; later starts are announced by raiseRequested
    scOtherRaised,  // another process runs and was asked to come to the front
    scOtherSilent   // another process holds the lock but did not answer
  };

  explicit TSingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // Waits at most `wait` for a running first process to answer.
  TClaim Claim(std::chrono::milliseconds wait = std::chrono::milliseconds(5000));

  // The local socket's name for a data folder.
  static QString KeyFor(const QString& dataFolder);
  // The lock file of a data folder.
  static QString LockPathFor(const QString& dataFolder);

 Q_SIGNALS:
  void raiseRequested();

 private:
  bool AskFirstToRaise(std::chrono::milliseconds wait);
  bool TakeOverAbandonedLock();

  QString FKey;
  std::unique_ptr<QLockFile> FLock;
  std::unique_ptr<QLocalServer> FServer;
};
