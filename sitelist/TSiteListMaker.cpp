/*
 * Turns the feed's positions into named sites by comparing them, as text with one decimal, with
 * the station list. FirstMatch gives each site a station index or -1, AlignByOrder may correct
 * that vector in place where several stations share a position, and KeptSites fills gaps from the
 * list in use. FileBytes merges the three results by site index and SaveFile writes them. The
 * index vectors are only meaningful with the same feed and station list they were made from.
 */
#include "TSiteListMaker.h"

#include "MiscPlatform.h"
#include "SeismicCalc.h"

#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>

// Reading starts at the third line, so a list of two lines or fewer gives no stations. A station
// is dropped when either coordinate is not a number, whereas an unreadable code merely becomes 0.
std::vector<TSiteListMaker::TStation> TSiteListMaker::ReadStations(const QStringList& lines) {
  std::vector<TStation> stations;
  for (qsizetype i = 2; i < lines.size(); ++i) {
    const QStringList f = lines[i].split(u',');
    // Index 12 is the highest one read below, so at least 13 fields are needed.
    if (f.size() <= 12) continue;
    bool latOk = false, lonOk = false;
    TStation s;
    s.Name = f[4];
    s.AreaCode = f[6].toInt();
    s.AreaIndex = f[7].toInt();
    s.AreaName = f[8];
    s.Lat = f[11].toDouble(&latOk);
    s.Lon = f[12].toDouble(&lonOk);
    if (latOk && lonOk) stations.push_back(s);
  }
  return stations;
}

std::vector<TSiteListMaker::TStation> TSiteListMaker::BuiltInStations() {
  return ReadStations(LoadLinesFromResource(QStringLiteral("OrgSpotList")));
}

// Rounding to text makes nearby values equal: 35.04 and 34.96 both give "35.0".
QString TSiteListMaker::OneDecimal(double value) { return QString::number(value, 'f', 1); }

namespace {

// One key per position with one decimal, shared by both lists.
class TPositionKeys {
 public:
  // Returns the number already given to a position, or the next free one: the inner lookup runs
  // before the insertion, so a new text gets the current size. Distinct positions are thus
  // numbered 0, 1, 2 and so on, and numbers from different objects must not be compared.
  int KeyOf(double lon, double lat) {
    const QString text = TSiteListMaker::OneDecimal(lon) + u',' + TSiteListMaker::OneDecimal(lat);
    return *FKeys.insert(text, FKeys.value(text, int(FKeys.size())));
  }

 private:
  QHash<QString, int> FKeys;
};

}  // namespace

std::vector<int> TSiteListMaker::FirstMatch(const TFeedSiteList& feed, const std::vector<TStation>& stations,
                                            const std::function<bool(size_t, bool)>& step) {
  TPositionKeys keys;
  QHash<int, int> firstStation;  // key -> first station with it
  for (size_t j = 0; j < stations.size(); ++j) {
    const int key = keys.KeyOf(stations[j].Lon, stations[j].Lat);
    // Later stations at a known position are ignored: if stations 3 and 7 share one, its sites get
    // 3.
    if (!firstStation.contains(key)) firstStation.insert(key, int(j));
  }
  std::vector<int> match(feed.Sites.size(), -1);
  for (size_t i = 0; i < feed.Sites.size(); ++i) {
    match[i] = firstStation.value(keys.KeyOf(feed.Sites[i].Lon, feed.Sites[i].Lat), -1);
    // The result is stored before `step` is asked, so a stop still keeps the current site's match.
    if (step && !step(i, match[i] >= 0)) break;
  }
  return match;
}

// Fills a table of best pair counts from the ends, then walks it from the start to read off one
// optimal matching. For a = {1,2,3} and b = {2,1,3} the best count is 2 and the result is
// {1,-1,2}. The count is at most the shorter length, which must fit 16 bits; time and memory grow
// with the product of both lengths.
std::vector<int> TSiteListMaker::AlignInOrder(const std::vector<int>& a, const std::vector<int>& b) {
  const size_t n = a.size(), m = b.size();
  // best[i][j]: the most pairs possible between a[i..] and b[j..].
  std::vector<std::vector<uint16_t>> best(n + 1, std::vector<uint16_t>(m + 1, 0));
  // Backwards, because a cell needs its neighbours at i + 1 and j + 1; the extra row and column of
  // zeros stand for exhausted sequences.
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      uint16_t v = std::max(best[i + 1][j], best[i][j + 1]);
      if (a[i] == b[j]) v = std::max<uint16_t>(v, best[i + 1][j + 1] + 1);
      best[i][j] = v;
    }
  }
  std::vector<int> partner(n, -1);
  size_t i = 0, j = 0;
  while (i < n && j < m) {
    // A pair is taken only if it belongs to a best matching; on a tie between skips, b moves on
    // first.
    if (a[i] == b[j] && best[i][j] == best[i + 1][j + 1] + 1) {
      partner[i++] = int(j++);
    } else if (best[i][j] == best[i][j + 1]) {
      ++j;  // an element of b without a partner
    } else {
      ++i;  // an element of a without a partner
    }
  }
  return partner;
}

int TSiteListMaker::AlignByOrder(const TFeedSiteList& feed, const std::vector<TStation>& stations,
                                 std::vector<int>& match) {
  TPositionKeys keys;
  std::vector<int> stationKeys(stations.size()), siteKeys(feed.Sites.size());
  QHash<int, int> stationsAt;  // key -> how many stations lie there
  for (size_t j = 0; j < stations.size(); ++j) {
    stationKeys[j] = keys.KeyOf(stations[j].Lon, stations[j].Lat);
    ++stationsAt[stationKeys[j]];
  }
  for (size_t i = 0; i < feed.Sites.size(); ++i) siteKeys[i] = keys.KeyOf(feed.Sites[i].Lon, feed.Sites[i].Lat);
  const std::vector<int> partner = AlignInOrder(siteKeys, stationKeys);
  int changed = 0;
  for (size_t i = 0; i < match.size() && i < partner.size(); ++i) {
    // A site is left alone if it has no partner, if fewer than two stations lie there, or if the
    // partner is the one it already has.
    if (partner[i] < 0 || stationsAt.value(siteKeys[i]) < 2 || match[i] == partner[i]) continue;
    match[i] = partner[i];
    ++changed;
  }
  return changed;
}

// The returned pointers are those of `inUse`, not copies, so the records must outlive the result.
std::vector<const TSiteRec*> TSiteListMaker::KeptSites(const TFeedSiteList& feed, const std::vector<int>& match,
                                                        const std::vector<const TSiteRec*>& inUse) {
  const auto agrees = [](const TSiteRec* rec, const TFeedSiteList::TSite& site) {
    return rec && !rec->CityName.isEmpty() && OneDecimal(rec->LatLon.X) == OneDecimal(site.Lon) &&
           OneDecimal(rec->LatLon.Y) == OneDecimal(site.Lat);
  };
  std::vector<const TSiteRec*> kept(feed.Sites.size(), nullptr);
  for (size_t i = 0; i < feed.Sites.size(); ++i) {
    if (i < match.size() && match[i] >= 0) continue;
    const TFeedSiteList::TSite& site = feed.Sites[i];
    // The same index is tried first because several sites can share a rounded position, and a
    // search alone would give them all the first one's name.
    if (i < inUse.size() && agrees(inUse[i], site)) {
      kept[i] = inUse[i];
      continue;
    }
    const auto same = std::find_if(inUse.begin(), inUse.end(), [&](const TSiteRec* rec) { return agrees(rec, site); });
    if (same != inUse.end()) kept[i] = *same;
  }
  return kept;
}

QString TSiteListMaker::FileName(int64_t siteConfigId) {
  return QStringLiteral("SiteList_%1.csv").arg(siteConfigId);
}

QByteArray TSiteListMaker::FileBytes(const TFeedSiteList& feed, const std::vector<TStation>& stations,
                                     const std::vector<int>& match, const std::vector<const TSiteRec*>& kept) {
  QString text = QStringLiteral("SiteConfigId,%1\r\n").arg(feed.SiteConfigId);
  text += QStringLiteral("Index,LatLon.X,LatLon.Y,MapXY.X,MapXY.Y,CityName,AreaCode,AreaIndex,Prefecture\r\n");
  for (size_t i = 0; i < feed.Sites.size(); ++i) {
    const TFeedSiteList::TSite& site = feed.Sites[i];
    const int s = i < match.size() ? match[i] : -1;
    TPoint xy{0, 0};
    TStation station;
    if (s >= 0 && size_t(s) < stations.size()) {
      station = stations[size_t(s)];
      // The map point comes from the feed's own position, not the station's, so it belongs to the
      // coordinates written in the same row.
      xy = LatLonToMapXY(TPointF{float(site.Lon), float(site.Lat)});
    } else if (i < kept.size() && kept[i]) {
      const TSiteRec& same = *kept[i];
      xy = same.MapXY;
      station.Name = same.CityName;
      station.AreaCode = same.AreaCode;
      station.AreaIndex = same.AreaIndex;
      station.AreaName = same.AreaName;
    }
    text += QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9\r\n")
                .arg(i)
                .arg(OneDecimal(site.Lon), OneDecimal(site.Lat))
                .arg(xy.X)
                .arg(xy.Y)
                .arg(station.Name)
                .arg(station.AreaCode)
                .arg(station.AreaIndex)
                .arg(station.AreaName);
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool TSiteListMaker::SaveFile(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // A short write counts as failure. The target is replaced only by commit, so on any failure an
  // existing file stays as it was.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
  if (error) *error = file.errorString();
  return false;
}
