#include "TEpisodeReplay.h"

#include "DateTimeUtils.h"
#include "ParseHelpers.h"
#include "TLog.h"
#include "TRealTimeDecoder.h"

#include <cmath>

TEpisodeReplay::TEpisodeReplay(const TQueueSlot<TResponseRec>& queue, TRecording recording, PSiteCatalogue sites)
    : FQueue(queue), FRecording(std::move(recording)), FSites(std::move(sites)) {}

double TEpisodeReplay::Offset(size_t i) const {
  return (FRecording.Documents[i].Second - FRecording.Documents.front().Second) * SecsPerDay;
}

double TEpisodeReplay::MessageOffset(size_t i) const {
  return FRecording.Documents.empty() ? 0
                                      : (FRecording.Messages[i].Arrived - FRecording.Documents.front().Second) * SecsPerDay;
}

std::vector<TEpisodeReplay::TDueMessage> TEpisodeReplay::TakeDueMessages(TDateTime now) {
  std::vector<TDueMessage> due;
  if (!Running()) return due;
  const double position = Position(now);
  for (; FNextMessage < FRecording.Messages.size() && MessageOffset(FNextMessage) <= position + 0.05;
       ++FNextMessage) {
    const TRecordedMessage& m = FRecording.Messages[FNextMessage];
    // A message the replay has passed (between two ticks, or before the point it
    // was moved to) keeps its distance to the replay's present.
    const double late = std::max(0.0, position - MessageOffset(FNextMessage));
    due.push_back({m.Text, now - m.Arrived - late / SecsPerDay});
  }
  return due;
}

double TEpisodeReplay::Position(TDateTime now) const {
  if (!FStarted) return 0;
  if (FPaused) return FBasePosition;
  return FBasePosition + (now - FBaseClock) * SecsPerDay * FSpeed;
}

void TEpisodeReplay::Start(TDateTime now, double speed) {
  FSpeed = speed > 0 ? speed : 1.0;
  FStarted = true;
  FPaused = false;
  Seek(0, now);
}

void TEpisodeReplay::Pause(TDateTime now) {
  if (!FStarted || FPaused) return;
  FBasePosition = Position(now);
  FPaused = true;
}

void TEpisodeReplay::Resume(TDateTime now) {
  if (!FStarted || !FPaused) return;
  FBaseClock = now;
  FPaused = false;
}

void TEpisodeReplay::Seek(double seconds, TDateTime now) {
  FBasePosition = std::max(0.0, seconds);
  FBaseClock = now;
  FNext = 0;
  // A tiny allowance for the rounding of day fractions.
  while (FNext < FRecording.Documents.size() && Offset(FNext) < FBasePosition - 1e-3) ++FNext;
  // Warnings hold until something lifts them: every message up to the new
  // position is due again, so what was in force there is in force now, whether
  // the replay moved on or back.
  FNextMessage = 0;
}

bool TEpisodeReplay::Tick(TDateTime now) {
  if (!Running()) return false;
  // A document due within half a monitor tick (100 ms) goes now rather than a
  // whole tick late; so the timer's own jitter never shifts the schedule by a tick.
  const double position = Position(now) + 0.05;
  size_t due = FNext;
  while (due < FRecording.Documents.size() && Offset(due) <= position) ++due;
  if (due == FNext) return false;
  FNext = due;
  // Only the document due is unpacked (from the file, for a recording read from disk).
  const TRecordedDocument& document = FRecording.Documents[due - 1];
  std::unique_ptr<TResponseRec> response = ReplayedResponse(
      {document.Second, EpisodeRecording::Body(FRecording, due - 1)}, now, QStringLiteral("replay:") + FRecording.FileName,
      FDecoder, FSites);
  if (!response) return false;
  QueuePush(FQueue, std::move(response));
  return true;
}

std::unique_ptr<TResponseRec> TEpisodeReplay::ReplayedResponse(const TRecordedDocument& document, TDateTime now,
                                                               const QString& source, TRealTimeDecoder& decoder,
                                                               const PSiteCatalogue& sites) {
  std::unique_ptr<TKyoshinRec> doc = decoder.DecodeRealTimeData(document.Body, sites);
  if (!doc) {
    AddLog(ltInfo, QStringLiteral("TEpisodeReplay"), source + QStringLiteral(": a document does not decode"));
    return nullptr;
  }
  // The whole document moves by one whole number of seconds, so its reports keep
  // their distance to the document's second (wave fronts, lateness, countdown).
  const TDateTime present = TruncToSecond(now);
  const TDateTime shift = std::round((present - document.Second) * SecsPerDay) / SecsPerDay;
  const auto move = [shift](TDateTime& t) {
    if (t > 0) t += shift;
  };
  move(doc->DateTime);
  move(doc->KyoshinDateTime);
  for (const auto& report : doc->EEWList) {
    report->IsTraining = true;
    move(report->ReportTime);
    move(report->OriginTime);
  }
  auto response = std::make_unique<TResponseRec>();
  InitResponseRec(*response, std::move(doc), now, 200);
  response->ReportTime = document.Second + shift;
  response->URL = source;
  return response;
}
