#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The feed operator's list of observation sites: the site configuration id and,
// in feed order, each site's position rounded to 0.1 degree. The n-th character
// of every feed document belongs to the n-th site.
struct TFeedSiteList {
  struct TSite {
    double Lat = 0;
    double Lon = 0;
  };

  // Far more sites than the feed has ever had (about 1,500); a longer list is no site list.
  static constexpr size_t MaxSites = 10000;

  int64_t SiteConfigId = 0;
  std::vector<TSite> Sites;

  // Reads the document {"siteConfigId": "yyyymmddhhnnss", "items": [[lat, lon], ...]}.
  // Anything else (not JSON, no id, no sites, a member of the wrong type, a position
  // off the globe, too many sites) gives nothing and the reason in `error`.
  static std::optional<TFeedSiteList> Parse(const QByteArray& document, QString* error);
};
