// libFuzzer target for the feed document decoder: whatever the feed sends, the
// decoder returns a record or nothing, never crashes, never leaks.
#include "AppState.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"

#include <QByteArray>
#include <QDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Log lines (a newer site list) go to a throw-away folder.
  char folder[] = "/tmp/kelvor-fuzz-XXXXXX";
  if (mkdtemp(folder)) App.AppFolder = QString::fromLocal8Bit(folder);
  App.CurrentLocation.PointF = {139.6922f, 35.6896f};
  TSiteListLoader::LoadAreaCodeList();
  TSiteListLoader::LoadSiteList();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  auto rec = TRealTimeDecoder::DecodeRealTimeData(text);
  if (rec && rec->RealShindo.size() > App.SiteList.size()) std::abort();
  return 0;
}
