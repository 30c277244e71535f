/*
 * Finds the forecast area, prefecture and city that belong to a written address. Load fills a city
 * table and an area table from comma-separated lines; BestEntry then picks the city whose name
 * shares the longest start with the address, and its code leads to the area name.
 * AddressToAreaCode hands the result back without changing the object, while SetAddress stores it
 * in the fields.
 */
#include "TAreaCodeLocation.h"

#include "MiscPlatform.h"
#include "TLog.h"

#include <exception>

namespace {

}  // namespace

TAreaCodeLocation::TAreaCodeLocation()
    : TAreaCodeLocation(LoadLinesFromResource(QStringLiteral("CITYNAME")),
                        LoadLinesFromResource(QStringLiteral("AREACODE"))) {
  FCities = TCityLocator();
}

TAreaCodeLocation::TAreaCodeLocation(const QStringList& cityLines, const QStringList& areaLines) {
  Load(cityLines, areaLines);
}

void TAreaCodeLocation::Load(const QStringList& cityLines, const QStringList& areaLines) {
  try {
    for (const QString& line : cityLines) {
      const QStringList f = line.split(u',');
      // Lines without exactly a name and a code are skipped, not reported, and so are lines whose
      // code is no number.
      if (f.size() != 2) continue;
      bool ok = false;
      const int code = f[1].trimmed().toInt(&ok);
      if (!ok) continue;
      FCityList.push_back(TCityRec{f[0], code});
    }
    for (const QString& line : areaLines) {
      const QStringList f = line.split(u',');
      if (f.size() < 2) continue;
      bool ok = false;
      const int code = f[0].trimmed().toInt(&ok);
      if (!ok) continue;
      TAreaRec area{code, f[1]};
      // Coordinates are optional, latitude first; a line with fewer fields still gives a usable
      // area.
      if (f.size() >= 4) {
        area.Latitude = f[2].toDouble();
        area.Longitude = f[3].toDouble();
      }
      FAreaCodeList.push_back(area);
    }
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TAreaCodeLocation.Create"), e);
  }
}

const TAreaCodeLocation::TCityRec* TAreaCodeLocation::BestEntry(const QString& address) const {
  // An empty address shares no start with any entry, so the search is spared.
  if (address.trimmed().isEmpty()) return nullptr;
  const TCityRec* best = nullptr;
  qsizetype bestLength = 0;
  for (const TCityRec& rec : FCityList) {
    const qsizetype limit = std::min(rec.City.size(), address.size());
    qsizetype common = 0;
    while (common < limit && rec.City[common] == address[common]) ++common;
    // Strictly longer, so the first of several equal matches wins. A partial match is enough:
    // sharing only the prefecture still returns an entry. The pointer refers into FCityList and
    // holds only while that list is unchanged.
    if (common > bestLength) {
      bestLength = common;
      best = &rec;
    } else if (common < bestLength) {
      // The table is grouped by prefecture and name, so entries that share a longer
      // start with the address lie together: once the common part shrinks, none follows.
      break;
    }
  }
  return best;
}

QString TAreaCodeLocation::AreaNameOf(int code) const {
  // 0 stands for no area, so it is not looked up.
  if (code == 0) return {};
  for (const TAreaRec& area : FAreaCodeList)
    if (area.AreaCode == code) return area.AreaName;
  return {};
}

QString TAreaCodeLocation::AddressToAreaCode(const QString& address, int& areaCode) const {
  areaCode = 0;
  try {
    const TCityRec* best = BestEntry(address);
    if (!best) return {};
    areaCode = best->Code;
    return AreaNameOf(areaCode);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TAreaCodeLocation.AddressToAreaCode"), e);
    areaCode = 0;
    return {};
  }
}

void TAreaCodeLocation::SplitCity(const QString& entry, QString& pref, QString& city) {
  pref.clear();
  // These four prefectures do not end in 県 and are matched by full name. Others are cut after the
  // first 県: "千葉県千葉市" gives "千葉県" and "千葉市". With neither, pref stays empty and city is the whole
  // entry.
  for (const char16_t* word : {u"東京都", u"北海道", u"京都府", u"大阪府"}) {
    const QString w = QString::fromUtf16(word);
    if (entry.startsWith(w)) {
      pref = w;
      break;
    }
  }
  if (pref.isEmpty()) {
    const qsizetype ken = entry.indexOf(u'県');
    if (ken >= 0) pref = entry.left(ken + 1);
  }
  city = entry.mid(pref.size()).trimmed();
}

void TAreaCodeLocation::SetAddress(const QString& address) {
  try {
    FPrefName.clear();
    FCityName.clear();
    // A blank address leaves the area name and code as they were; one that matches no entry clears
    // them too.
    if (address.trimmed().isEmpty()) return;
    FAreaName.clear();
    FAreaCode = 0;
    const TCityRec* best = BestEntry(address);
    if (!best) return;
    FAreaCode = best->Code;
    FAreaName = AreaNameOf(FAreaCode);
    // Split from the table's entry, not from the address, so street and house number do not end up
    // in the city name.
    SplitCity(best->City, FPrefName, FCityName);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TAreaCodeLocation.setAddress"), e);
  }
}
