// libFuzzer target for recorded episodes: any bytes read without a crash; the
// intact records (documents and messages) written again read back the same and sound; listed from a file
// by its record lines, the same records come first and unpack to the same bodies; a
// replay of them queues only decoded documents whose reports are all marked as training.
#include "FuzzSupport.h"
#include "TEpisodeRecording.h"
#include "TEpisodeReplay.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>

namespace {
QString Folder;  // the scratch folder the file is written into
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Folder = FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TRecording r = EpisodeRecording::Parse(bytes);
  FUZZ_CHECK(r.Damaged == !r.Problem.isEmpty());
  FUZZ_CHECK(r.SiteListID >= 0);
  QByteArray again = EpisodeRecording::Header(r.SiteListID);
  for (const TRecordedDocument& d : r.Documents) {
    FUZZ_CHECK(d.Second > 0 && !d.Body.isEmpty() && d.Body.size() <= EpisodeRecording::MaxBodyBytes);
    again += EpisodeRecording::Record(d.Second, d.Body);
  }
  for (const TRecordedMessage& m : r.Messages) {
    FUZZ_CHECK(m.Arrived > 0 && !m.Text.isEmpty() && m.Text.size() <= EpisodeRecording::MaxBodyBytes);
    again += EpisodeRecording::MessageRecord(m.Arrived, m.Text);
  }
  const TRecording back = EpisodeRecording::Parse(again);
  FUZZ_CHECK(!back.Damaged && back.Documents.size() == r.Documents.size() && back.SiteListID == r.SiteListID);
  for (size_t i = 0; i < back.Documents.size(); ++i) FUZZ_CHECK(back.Documents[i].Body == r.Documents[i].Body);
  FUZZ_CHECK(back.Messages.size() == r.Messages.size());
  for (size_t i = 0; i < back.Messages.size(); ++i) FUZZ_CHECK(back.Messages[i].Text == r.Messages[i].Text);

  const QString path = Folder + QStringLiteral("/fuzz.kvrec");
  {
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
  }
  // Listed from its record lines, the file holds at least the records that unpack;
  // the first one that does not unpack gives nothing when played.
  const TRecording fromFile = EpisodeRecording::Load(path);
  FUZZ_CHECK(fromFile.Documents.size() >= r.Documents.size());
  FUZZ_CHECK(fromFile.Messages.size() >= r.Messages.size());
  for (size_t i = 0; i < r.Messages.size(); ++i) FUZZ_CHECK(fromFile.Messages[i].Text == r.Messages[i].Text);
  FUZZ_CHECK(r.Damaged || (!fromFile.Damaged && fromFile.Documents.size() == r.Documents.size()));
  for (size_t i = 0; i < fromFile.Documents.size(); ++i) {
    FUZZ_CHECK(fromFile.Documents[i].Body.isEmpty());
    const QByteArray body = EpisodeRecording::Body(fromFile, i);
    if (i < r.Documents.size()) {
      FUZZ_CHECK(fromFile.Documents[i].Second == r.Documents[i].Second && body == r.Documents[i].Body);
    } else if (i == r.Documents.size()) {
      FUZZ_CHECK(body.isEmpty());
    }
  }

  TQueueSlot<TResponseRec> queue;
  queue.Create();
  // An empty list of no id: the documents that decode are those without sites.
  TEpisodeReplay replay(queue, std::move(r), std::make_shared<const TSiteCatalogue>());
  const TDateTime start = 46000.5;  // a day in 2025
  replay.Start(start, 8.0);
  size_t played = 0;
  for (int tick = 0; tick < 40 && !replay.Finished(); ++tick) {
    replay.Tick(start + tick / 86400.0);
    for (const TEpisodeReplay::TDueMessage& m : replay.TakeDueMessages(start + tick / 86400.0)) {
      FUZZ_CHECK(!m.Text.isEmpty());
      ++played;
    }
  }
  FUZZ_CHECK(played <= replay.Recording().Messages.size());
  while (std::unique_ptr<TResponseRec> response = QueuePop(queue)) {
    FUZZ_CHECK(response->KyoshinRec != nullptr && response->Body.isEmpty());
    for (const auto& report : response->KyoshinRec->EEWList) FUZZ_CHECK(report->IsTraining);
  }
  return 0;
}
