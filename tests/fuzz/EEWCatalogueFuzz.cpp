// libFuzzer target for the catalogue of past warnings: any text loads without a
// crash; a load that succeeds gives events whose reports belong to them, and a
// replay of the first event posts only well-formed training reports.
#include "DateTimeUtils.h"
#include "FuzzSupport.h"
#include "TEEWCatalogue.h"
#include "TTrainingReplay.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  TEEWCatalogue catalogue;
  const bool loaded = catalogue.LoadList(text.split(u'\n'));
  FUZZ_CHECK(loaded == catalogue.Loaded());
  for (const PMainListRec& event : catalogue.EEWList()) {
    FUZZ_CHECK(std::isfinite(event->Magnitude) && std::isfinite(event->Epicenter.X));
    const std::vector<TReportRec*> reports = event->Reports();
    FUZZ_CHECK(int(reports.size()) <= std::max(0, event->ReportCount));
    for (const TReportRec* r : reports) FUZZ_CHECK(r->ParentRec == event.get());
    (void)TEEWCatalogue::EventText(*event);
  }
  if (catalogue.EEWList().empty()) return 0;
  TQueueSlot<TEEWRec> queue;
  queue.Create();
  // A fixed clock: the replay runs the same for the same input.
  TTrainingReplay replay(queue, [] { return EncodeDateTime(2026, 3, 1, 12, 0, 0); });
  replay.Start(catalogue.EEWList().front(), false);
  for (int i = 0; i < 3; ++i) replay.Tick();
  while (std::unique_ptr<TEEWRec> rec = QueuePop(queue)) {
    FUZZ_CHECK(rec->IsTraining);
    FUZZ_CHECK(rec->PWaveRadius >= 0.0f && rec->SWaveRadius >= 0.0f);
  }
  replay.PostCancelReport();
  return 0;
}
