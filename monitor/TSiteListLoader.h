#pragma once

#include "SharedRecords.h"
#include "TSiteCatalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Builds the site catalogue: the forecast areas and the observation sites, with the
// site configuration id and the user's site. The site list must be in exactly the
// feed's order: the n-th character of every feed document belongs to the n-th site.
// The site-list maker keeps every list it saves as "SiteList_<id>.csv" in the
// application folder, so the list of any id it once saved can be read again.
class TSiteListLoader {
 public:
  // Id of the built-in site list (the feed's site list it was made from). A site-list
  // file in the application folder is used only when its id is larger.
  static constexpr int64_t BuiltInSiteConfigID = 20240229000000;

  // The built-in AREACODE data.
  static std::vector<TAreaCodeRec> LoadAreaCodeList();
  // The same from given AREACODE lines; empty (and logged) when a field does not read.
  static std::vector<TAreaCodeRec> LoadAreaCodeList(const QStringList& lines);
  // The newest site-list source of `appFolder` (a file newer than the built-in list,
  // else the built-in list) with `areas`, and the site nearest to `here` as the
  // user's site. A site-list file with a line that does not read is refused with an
  // error line, and the built-in list is used in its place. Never null; its Sites
  // are empty when not even the built-in list reads.
  static PSiteCatalogue LoadCatalogue(const QString& appFolder, TPointF here, std::vector<TAreaCodeRec> areas);
  // The site list of exactly `id`: the built-in one, or "SiteList_<id>.csv" of
  // `appFolder`. Null (and logged) when there is no such list or it does not read.
  static PSiteCatalogue LoadCatalogueOfID(int64_t id, const QString& appFolder, TPointF here,
                                          std::vector<TAreaCodeRec> areas);

  // Reads site-list lines (two header lines, then one site per line) into `list`.
  // Empty lines are passed over; every other line must hold nine fields that read,
  // latitude and longitude within range, and an Index equal to its site's position.
  // Returns why the first line that breaks this does ("line 5: 8 fields instead of
  // 9"), with `list` left empty; empty when every line read.
  static QString ReadSiteLines(const QStringList& lines, std::vector<TSiteRec>& list);

  // Reads AREACODE lines into `list` (appending). Returns the message of the first field
  // that is not a number, which ends the reading; empty when every line was read.
  static QString ReadAreaCodeLines(const QStringList& lines, std::vector<TAreaCodeRec>& list);

  // The lines of a site-list file's bytes: UTF-8 (a bad byte becomes U+FFFD), an
  // optional byte-order mark, CR LF or LF line ends.
  static QStringList FileTextLines(const QByteArray& bytes);

  // The site-list file with the largest id among "SiteList_*.csv" of `folder`, and that id;
  // an empty path and 0 when there is none.
  static QString FindNewestSiteListFile(const QString& folder, int64_t& id);
};
