// libFuzzer target for the forecast-area data: every area read keeps its line
// number as its Index, in order, with a finite position.
#include "FuzzSupport.h"
#include "TSiteListLoader.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = TSiteListLoader::FileTextLines(bytes);
  std::vector<TAreaCodeRec> list;
  TSiteListLoader::ReadAreaCodeLines(lines, list);
  FUZZ_CHECK(list.size() <= size_t(lines.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(0 <= list[i].Index && list[i].Index < lines.size());
    if (i > 0) FUZZ_CHECK(list[i - 1].Index < list[i].Index);
    FUZZ_CHECK(std::isfinite(list[i].LatLon.X) && std::isfinite(list[i].LatLon.Y));
  }
  return 0;
}
