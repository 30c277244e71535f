#pragma once

#include "SharedRecords.h"
#include "TEpisodeRecording.h"
#include "TLockedQueue.h"
#include "TRealTimeDecoder.h"
#include "TSiteCatalogue.h"

// Plays a recorded episode through the monitor: each document, decoded by the
// feed's own decoder on the site list it was recorded with, goes into the response queue when its time has come, so
// sites, area icons and reports show as they did live. Every report is marked
// as training (drill marking, nothing pushed, silent unless the user asked),
// and each document is moved to the clock's present second so the monitor
// treats it as fresh. Driven by Tick(now) from a timer; now is the program's clock.
class TEpisodeReplay {
 public:
  // `sites`: the site list the recording's documents are laid out for.
  TEpisodeReplay(const TQueueSlot<TResponseRec>& queue, TRecording recording, PSiteCatalogue sites);

  void Start(TDateTime now, double speed = 1.0);
  // Queues the newest document due at `now` (older due ones are skipped, as the
  // monitor would take only the newest anyway); false when nothing was queued.
  bool Tick(TDateTime now);
  // The recorded messages due at `now`, each with the time it arrived moved to
  // the present (the shift to apply to its times), in the order they came.
  struct TDueMessage {
    QByteArray Text;
    TDateTime Shift = 0;
  };
  std::vector<TDueMessage> TakeDueMessages(TDateTime now);
  void Pause(TDateTime now);
  void Resume(TDateTime now);
  // Moves to `seconds` after the first document. The messages up to there are
  // due again at once, in their order, on a world started afresh by the caller.
  void Seek(double seconds, TDateTime now);

  bool Running() const { return FStarted && !FPaused && !Finished(); }
  bool Paused() const { return FPaused; }
  bool Finished() const { return FNext >= FRecording.Documents.size(); }
  // Seconds after the first document that the replay has reached.
  double Position(TDateTime now) const;
  const TRecording& Recording() const { return FRecording; }
  // The recorded second of the document shown last (the first one before any).
  TDateTime RecordedSecond() const {
    return FRecording.Documents.empty() ? 0 : FRecording.Documents[FNext > 0 ? FNext - 1 : 0].Second;
  }
  double Speed() const { return FSpeed; }
  const PSiteCatalogue& Sites() const { return FSites; }
  // The document of a record as the monitor gets it, decoded on `sites`; nullptr
  // when it does not decode. A document laid out for a newer list than `sites` does
  // not decode either: a replay never asks for a new site list.
  static std::unique_ptr<TResponseRec> ReplayedResponse(const TRecordedDocument& document, TDateTime now,
                                                        const QString& source, TRealTimeDecoder& decoder,
                                                        const PSiteCatalogue& sites);

 private:
  double Offset(size_t i) const;

  const TQueueSlot<TResponseRec>& FQueue;
  TRecording FRecording;
  PSiteCatalogue FSites;
  TRealTimeDecoder FDecoder;
  size_t FNext = 0;
  size_t FNextMessage = 0;
  double MessageOffset(size_t i) const;
  bool FStarted = false;
  bool FPaused = false;
  double FSpeed = 1.0;
  double FBasePosition = 0;  // position at FBaseClock
  TDateTime FBaseClock = 0;
};
