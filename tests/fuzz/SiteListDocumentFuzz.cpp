// libFuzzer target for the feed operator's site-list document: it is either read
// into an id and sites on the globe, within the site limit, or refused with a
// reason; what is read always makes a file of one line per site.
#include "FuzzSupport.h"
#include "TFeedSiteList.h"
#include "TSiteListMaker.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString why;
  const auto list = TFeedSiteList::Parse(bytes, &why);
  if (!list) {
    FUZZ_CHECK(!why.isEmpty());
    return 0;
  }
  FUZZ_CHECK(list->SiteConfigId > 0);
  FUZZ_CHECK(!list->Sites.empty() && list->Sites.size() <= TFeedSiteList::MaxSites);
  for (const TFeedSiteList::TSite& s : list->Sites) {
    FUZZ_CHECK(std::isfinite(s.Lat) && std::fabs(s.Lat) <= 90.0);
    FUZZ_CHECK(std::isfinite(s.Lon) && std::fabs(s.Lon) <= 180.0);
  }
  const std::vector<TSiteListMaker::TStation> stations = {
      TSiteListMaker::TStation{QStringLiteral("尾西"), 451, 106, QStringLiteral("愛知県"), 35.2974, 136.7505}};
  const std::vector<int> match = TSiteListMaker::FirstMatch(*list, stations);
  const QByteArray file = TSiteListMaker::FileBytes(*list, stations, match);
  FUZZ_CHECK(file.count("\r\n") == qsizetype(list->Sites.size()) + 2);
  return 0;
}
