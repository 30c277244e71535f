#pragma once

#include "SharedRecords.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The sites of the feed and the forecast areas they lie in, as one value that never
// changes once built. It is shared by pointer: every decoded document keeps the
// catalogue it was decoded with, and taking up a new site list puts a new catalogue
// in the slot between two monitor cycles without stopping any thread.
struct TSiteCatalogue {
  int64_t ConfigID = 0;              // the feed's siteConfigId of this site list
  std::vector<TSiteRec> Sites;       // in feed order: Sites[i] is the i-th intensity character
  std::vector<TAreaCodeRec> Areas;   // the forecast areas; TSiteRec::AreaIndex points here
  int32_t UserSiteIndex = 0;         // the site nearest to the user's location
  QString Source;                    // the file it was read from, empty for the built-in list
};
using PSiteCatalogue = std::shared_ptr<const TSiteCatalogue>;

// The catalogue in use. Any thread may take it; the monitor stores a new one.
class TSiteCatalogueSlot {
 public:
  PSiteCatalogue Get() const {
    std::lock_guard lock(FMutex);
    return FCatalogue;
  }
  void Set(PSiteCatalogue catalogue) {
    std::lock_guard lock(FMutex);
    FCatalogue = std::move(catalogue);
  }

 private:
  mutable std::mutex FMutex;
  PSiteCatalogue FCatalogue = std::make_shared<const TSiteCatalogue>();
};
