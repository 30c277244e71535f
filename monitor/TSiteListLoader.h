#pragma once

#include "SharedRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Loads the forecast areas and the observation sites once, when the monitor is
// created, into the process-wide lists; then chooses the site configuration id and
// the user's site. The site list must be in exactly the feed's order: the n-th
// character of every feed document belongs to the n-th site.
class TSiteListLoader {
 public:
  // Id of the built-in site list (the feed's site list it was made from). A site-list
  // file in the application folder is used only when its id is larger.
  static constexpr int64_t BuiltInSiteConfigID = 20240229000000;

  // Fills App.AreaList from the built-in AREACODE data.
  static void LoadAreaCodeList();
  // The same from given AREACODE lines.
  static void LoadAreaCodeList(const QStringList& lines);
  // Chooses the newest site-list source, fills App.SiteList and sets App.SiteConfigID and
  // App.UserSiteIndex (the site nearest to App.CurrentLocation). A site-list file with
  // a line that does not read is refused with an error line, and the built-in list is
  // used in its place.
  static void LoadSiteList();

  // Reads site-list lines (two header lines, then one site per line) into `list`.
  // Empty lines are passed over; every other line must hold nine fields that read,
  // latitude and longitude within range, and an Index equal to its site's position.
  // Returns why the first line that breaks this does ("line 5: 8 fields instead of
  // 9"), with `list` left empty; empty when every line read.
  static QString ReadSiteLines(const QStringList& lines, std::vector<std::unique_ptr<TSiteRec>>& list);

  // Reads AREACODE lines into `list` (appending). Returns the message of the first field
  // that is not a number, which ends the reading; empty when every line was read.
  static QString ReadAreaCodeLines(const QStringList& lines, std::vector<std::unique_ptr<TAreaCodeRec>>& list);

  // The lines of a site-list file's bytes: UTF-8 (a bad byte becomes U+FFFD), an
  // optional byte-order mark, CR LF or LF line ends.
  static QStringList FileTextLines(const QByteArray& bytes);

  // The site-list file with the largest id among "SiteList_*.csv" of `folder`, and that id;
  // an empty path and 0 when there is none.
  static QString FindNewestSiteListFile(const QString& folder, int64_t& id);
};
