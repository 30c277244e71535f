#pragma once

#include "SharedRecords.h"
#include "TFeedSiteList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Builds a site-list file for a new feed site list by naming every feed site
// after a NIED station of the built-in list. Pure functions of their inputs; the
// page drives them and shows the progress.
class TSiteListMaker {
 public:
  struct TStation {
    QString Name;
    int AreaCode = 0;
    int AreaIndex = 0;
    QString AreaName;  // the regional name, such as "北海道中部"
    double Lat = 0;
    double Lon = 0;
  };

  // Stations from "OrgSpotList" lines: a version line, the column names, then one
  // station per line; only lines with more than 12 fields are used.
  static std::vector<TStation> ReadStations(const QStringList& lines);
  static std::vector<TStation> BuiltInStations();

  // A coordinate as the maker compares it: with one decimal.
  static QString OneDecimal(double value);

  // For each feed site, the first station of the list at the same position with
  // one decimal, or -1. `step(index, matched)` is called after each site; when it
  // returns false the pass ends there and the later sites stay -1.
  static std::vector<int> FirstMatch(const TFeedSiteList& feed, const std::vector<TStation>& stations,
                                     const std::function<bool(size_t, bool)>& step = {});

  // The feed numbers its sites in the stations' own order (K-NET by code, then
  // KiK-net by code). Where a site's position fits several stations, the longest
  // in-order matching of the two lists names the right one. Changes `match` only
  // at such sites and returns how many it named differently.
  static int AlignByOrder(const TFeedSiteList& feed, const std::vector<TStation>& stations, std::vector<int>& match);

  // The longest matching of two sequences of keys that keeps both orders: for
  // each element of `a` the index of its partner in `b`, or -1.
  static std::vector<int> AlignInOrder(const std::vector<int>& a, const std::vector<int>& b);

  // For each feed site no station names, the same site of the list in use, if
  // there is one: the site of the same index, or else the first site, whose
  // position agrees with the feed's when both are written with one decimal (as
  // the stations are compared) and which has a name. Null elsewhere.
  static std::vector<const TSiteRec*> KeptSites(const TFeedSiteList& feed, const std::vector<int>& match,
                                                const std::vector<const TSiteRec*>& inUse);

  // "SiteList_" + id + ".csv".
  static QString FileName(int64_t siteConfigId);
  // The file's bytes: UTF-8 with a byte-order mark, the id line, the column line
  // and a line per feed site; a site without a station has position 0,0, empty
  // names and codes 0, unless `kept` holds its site of the list in use, whose map
  // position, names and codes it keeps.
  static QByteArray FileBytes(const TFeedSiteList& feed, const std::vector<TStation>& stations,
                              const std::vector<int>& match, const std::vector<const TSiteRec*>& kept = {});
  // Writes through a temporary file, so the folder never holds half a list.
  static bool SaveFile(const QString& path, const QByteArray& bytes, QString* error);
};
