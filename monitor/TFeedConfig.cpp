/*
 * Keeps the newest second handed over as whole milliseconds behind one mutex, and fills in the
 * feed's URL template. A fetch thread asks IsNew before its transfer and Claim after decoding.
 */
#include "TFeedConfig.h"

#include "DateTimeUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounded, since a TDateTime counts days in a double and equal seconds may differ in their last
// bits.
int64_t Millis(TDateTime t) { return std::llround(t * MSecsPerDay); }

}  // namespace

bool TFeedTimeline::IsNew(TDateTime second) const {
  std::lock_guard lock(FLock);
  return Millis(second) > FNewestMs;
}

bool TFeedTimeline::Claim(TDateTime second, int64_t epoch) {
  std::lock_guard lock(FLock);
  const int64_t ms = Millis(second);
  if (epoch != FEpoch || ms <= FNewestMs) return false;
  FNewestMs = ms;
  return true;
}

void TFeedTimeline::RewindTo(TDateTime second) {
  std::lock_guard lock(FLock);
  // One millisecond less lets `second` itself be claimed: rewinding to 7000 stores 6999. The
  // minimum keeps a rewind from raising the mark.
  FNewestMs = std::min(FNewestMs, Millis(second) - 1);
  ++FEpoch;
}

int64_t TFeedTimeline::Epoch() const {
  std::lock_guard lock(FLock);
  return FEpoch;
}

QString BuildFeedUrl(const QString& urlTemplate, TDateTime timeStamp) {
  QString url = urlTemplate;
  url.replace(QStringLiteral("(datetime)"), FormatDateTime(QStringLiteral("yyyymmddhhnnss"), timeStamp),
              Qt::CaseInsensitive);
  url.replace(QStringLiteral("(date)"), FormatDateTime(QStringLiteral("yyyymmdd"), timeStamp), Qt::CaseInsensitive);
  return url;
}
