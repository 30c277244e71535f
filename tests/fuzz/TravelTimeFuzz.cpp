// libFuzzer target for the P/S travel-time table: any bytes give whole rows only,
// and looking radii up in whatever table they make never crashes.
#include "FuzzSupport.h"
#include "TSojihyoTable.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TSojihyoList list;
  TSojihyoTable::ReadRows(bytes, list);
  FUZZ_CHECK(list.size() == size / size_t(TSojihyoTable::kRecordSize));
  for (const int32_t depth : {-10, 0, 10, 45, 150, 151}) {
    for (const float seconds : {0.0f, 0.5f, 12.0f, 95.5f, 600.0f}) {
      float p = -1.0f, s = -1.0f;
      // A front is only reported when both radii are out.
      if (TSojihyoTable::EEWSecToDistance(&list, depth, p, s, seconds)) FUZZ_CHECK(p > 0.0f && s > 0.0f);
    }
  }
  return 0;
}
