/*
 * Reads a feed document into a site list in one pass, all or nothing: the first check that fails
 * puts its reason into error, if given, and returns no list. The config id is checked first, then
 * the size of the items array, then each coordinate pair.
 */
#include "TFeedSiteList.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using json = nlohmann::json;

std::optional<int64_t> ConfigIdOf(const json& value) {
  // The feed writes the id as a text of 14 digits; a number is taken as well.
  if (value.is_number_integer()) {
    const int64_t id = value.get<int64_t>();
    return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // Eighteen digits stay below the int64 maximum of about 9.22e18, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t id = 0;
  for (const char c : text) {
    // Signs and spaces are refused too; leading zeros pass, so "007" gives 7.
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  // A text of zeros alone is no id.
  return id > 0 ? std::optional<int64_t>(id) : std::nullopt;
}

}  // namespace

std::optional<TFeedSiteList> TFeedSiteList::Parse(const QByteArray& document, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (document.trimmed().isEmpty()) return fail(QStringLiteral("the document is empty"));
  // The last argument turns exceptions off, so bad input comes back as a discarded value.
  const json doc = json::parse(document.constBegin(), document.constEnd(), nullptr, false);
  if (doc.is_discarded()) return fail(QStringLiteral("the document is not JSON"));
  if (!doc.is_object()) return fail(QStringLiteral("the document is not a JSON object"));
  const auto id = doc.find("siteConfigId");
  if (id == doc.end()) return fail(QStringLiteral("siteConfigId is missing"));
  TFeedSiteList list;
  if (const auto value = ConfigIdOf(*id)) {
    list.SiteConfigId = *value;
  } else {
    return fail(QStringLiteral("siteConfigId is not an id of digits"));
  }
  const auto items = doc.find("items");
  if (items == doc.end() || !items->is_array()) return fail(QStringLiteral("items is missing or not an array"));
  if (items->empty()) return fail(QStringLiteral("items holds no site"));
  // Checked before reserve, so the feed cannot dictate a larger allocation.
  if (items->size() > MaxSites) return fail(QStringLiteral("items holds more than %1 sites").arg(MaxSites));
  list.Sites.reserve(items->size());
  for (size_t i = 0; i < items->size(); ++i) {
    const json& item = (*items)[i];
    // Elements after the first two are accepted and ignored.
    if (!item.is_array() || item.size() < 2 || !item[0].is_number() || !item[1].is_number())
      return fail(QStringLiteral("item %1 is not a pair of numbers").arg(i));
    const double lat = item[0].get<double>(), lon = item[1].get<double>();
    // The limits themselves are valid: latitude 90 and longitude -180 pass.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
      return fail(QStringLiteral("item %1 is not a position on the globe").arg(i));
    list.Sites.push_back(TSite{lat, lon});
  }
  return list;
}
