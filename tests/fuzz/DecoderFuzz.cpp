// libFuzzer target for the feed document decoder: whatever the feed sends, the
// decoder returns a record or nothing, never crashes, never leaks, and what it
// returns stays within its limits: no more sites than the site list, no more
// reports than the cap, short texts without control characters, and only finite
// numbers within the earth's ranges.
#include "FuzzSupport.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>

namespace {

PSiteCatalogue Sites;  // the built-in list
TRealTimeDecoder Decoder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Sites = TSiteListLoader::LoadCatalogue(FuzzUseTempFolder(), {139.6922f, 35.6896f}, {});
  return 0;
}

namespace {

bool Within(float v, float low, float high) { return std::isfinite(v) && low <= v && v <= high; }

bool Clean(const QString& text) {
  if (text.size() > TRealTimeDecoder::MaxTextLength) return false;
  for (const QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto rec = Decoder.DecodeRealTimeData(text, Sites);
  if (!rec) return 0;
  FUZZ_CHECK(rec->Catalogue == Sites);
  FUZZ_CHECK(rec->RealShindo.size() <= Sites->Sites.size());
  for (const TSiteRec& site : rec->RealShindo) FUZZ_CHECK(0 <= site.Scale && site.Scale <= 20);
  FUZZ_CHECK(rec->EEWList.size() <= TRealTimeDecoder::MaxReports);
  for (const auto& r : rec->EEWList) {
    FUZZ_CHECK(!r->ReportID.isEmpty() && r->ReportID.size() <= TRealTimeDecoder::MaxTextLength);
    FUZZ_CHECK(Clean(r->EpicenterName));
    FUZZ_CHECK(Clean(r->Depth));
    FUZZ_CHECK(0 <= r->DepthInt && r->DepthInt <= 1000);
    FUZZ_CHECK(Within(r->Magnitude, 0.0f, 10.0f));
    FUZZ_CHECK(Within(r->Epicenter.Y, -90.0f, 90.0f));
    FUZZ_CHECK(Within(r->Epicenter.X, -180.0f, 180.0f));
    FUZZ_CHECK(Within(r->MaxShindoSingle, 0.0f, 7.0f));
    FUZZ_CHECK(Within(r->PWaveRadius, 0.0f, TRealTimeDecoder::MaxWaveRadiusKm));
    FUZZ_CHECK(Within(r->SWaveRadius, 0.0f, TRealTimeDecoder::MaxWaveRadiusKm));
    FUZZ_CHECK(std::isfinite(r->PWaveRadiusInMap) && std::isfinite(r->SWaveRadiusInMap));
  }
  return 0;
}
