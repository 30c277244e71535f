// libFuzzer target for site-list files: a file either reads whole, each site at
// the position its Index names and within the earth's ranges, or is refused with
// nothing read.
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
  std::vector<TSiteRec> list;
  const QString error = TSiteListLoader::ReadSiteLines(TSiteListLoader::FileTextLines(bytes), list);
  if (!error.isEmpty()) {
    FUZZ_CHECK(list.empty());
    return 0;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    FUZZ_CHECK(list[i].Index == int32_t(i));
    FUZZ_CHECK(std::isfinite(list[i].LatLon.X) && std::fabs(list[i].LatLon.X) <= 180.0f);
    FUZZ_CHECK(std::isfinite(list[i].LatLon.Y) && std::fabs(list[i].LatLon.Y) <= 90.0f);
  }
  return 0;
}
