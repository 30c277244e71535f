#pragma once

#include "TEdgeLink.h"
#include "TEdgeReceiver.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTimer;

// The web map of the location tab, shown by its own program (kelvor-mapview), so
// that the web engine is loaded only while the map is open and ends with it. This is
// the program's end of the link: it starts the map program with a window of ours in
// the map area for it to go into (or, where windows of other programs cannot be
// embedded, keeps its tool window over the map area), carries scripts in and page messages out, and watches that the
// map program answers. A map program that ends, fails to start or stops answering
// is reported once through Ended; the page stays usable.
class TMapProcess : public QObject, public TEdgeBrowser {
  Q_OBJECT

 public:
  enum class TEnd { FailedToStart, Ended, Hung };

  // `program`: the map program's file; `page`: the map page it shows; `area`: where
  // the map goes (not owned; it outlives this object or is deleted with its parent).
  TMapProcess(const QString& program, const QUrl& page, QWidget* area, QObject* parent = nullptr);
  // Ends the map program if it still runs, waiting a moment for it.
  ~TMapProcess() override;

  void Start();
  // Asks the map program to end and deletes this object once it has; a map program
  // that does not end within a few seconds is killed.
  void Close();

  // TEdgeBrowser.
  void ExecuteScript(const QString& script) override;
  void SetMessageHandler(std::function<void(const QString&)> handler) override;

  // Runs `script` in the page and hands its result, as text, to `done`.
  void Evaluate(const QString& script, std::function<void(const QString&)> done);

  // How often the map program is asked whether it still answers, and how long a
  // silence makes it hung (milliseconds).
  void SetWatch(int intervalMs, int silenceMs);
  qint64 ProcessId() const { return FProcess.processId(); }
  bool Running() const { return FProcess.state() != QProcess::NotRunning; }
  // Whether the map window sits inside the page (else it is a tool window over it).
  bool Embedded() const { return FEmbed; }
  QWidget* Container() const { return FContainer; }

  // Opens a web link the page wanted to follow; the desktop's browser unless set.
  std::function<void(const QUrl&)> OpenOutside;

  // The map program beside the running program (or the one in `programFolder`), or
  // in the libexec folder next to it, as installed.
  static QString DefaultProgram();
  static QString DefaultProgram(const QString& programFolder);

 Q_SIGNALS:
  // The map program went away without being asked to; the object stays until Close.
  void Ended(TMapProcess::TEnd how);
  // Something the map program wants in the log (said once per start).
  void Note(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Send(const QString& verb, const QString& text = {});
  void ReadOutput();
  void Handle(const TEdgeLinkMessage& message);
  QString AreaGeometry() const;
  void Finished();
  void Watch();
  void Report(TEnd how);
  void DropContainer();

  QString FProgram;
  QUrl FPage;
  QPointer<QWidget> FArea;
  QPointer<QWidget> FContainer;
  QProcess FProcess;
  TEdgeLinkReader FReader;
  std::function<void(const QString&)> FMessageHandler;
  QHash<int, std::function<void(const QString&)>> FEvaluations;
  int FNextEvaluation = 1;
  bool FEmbed = false;
  bool FClosing = false;
  bool FReported = false;
  QTimer* FWatch = nullptr;
  QTimer* FKill = nullptr;
  QElapsedTimer FLastHeard;
  int FSilenceMs = 15000;
  int FPing = 0;
};
