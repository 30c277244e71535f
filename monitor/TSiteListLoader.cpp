/*
 * Turns comma-separated text, from files or built-in resources, into area lists and site
 * catalogues. Lines are split into fields and checked, the sites then get their distance from the
 * user's position, and the result is handed out as one shared catalogue. The two kinds of list
 * fail differently: an area list keeps what was read before a bad line, while a site list is taken
 * whole or refused. Readers return the reason for a failure as text, empty on success, and the
 * loaders log it and decide what to use instead.
 */
#include "TSiteListLoader.h"

#include "TSiteCatalogue.h"
#include "MiscPlatform.h"
#include "ParseHelpers.h"
#include "SeismicCalc.h"
#include "TLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

// A field that does not read: it ends the reading of an area list and refuses a
// site list.
class TFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Blanks around the number are allowed, so " 12 " gives 12; an empty field or "1.5" throws.
int32_t IntField(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok, 10);
  if (!ok) throw TFieldError(("'" + text + "' is not a valid integer value").toStdString());
  return v;
}

// A decimal field within [low, high]; the point is the only separator.
float FloatField(const QString& text, float low, float high) {
  const std::optional<float> v = ParseFiniteSingle(text);
  if (!v) throw TFieldError(("'" + text + "' is not a valid floating point value").toStdString());
  // Both limits belong to the range: a latitude of 90 passes, 90.5 throws.
  if (*v < low || *v > high) throw TFieldError(("'" + text + "' is out of range").toStdString());
  return *v;
}

float Latitude(const QString& text) { return FloatField(text, -90.0f, 90.0f); }
float Longitude(const QString& text) { return FloatField(text, -180.0f, 180.0f); }

// A file that does not open raises a plain runtime_error, not a TFieldError; ReadSiteFile catches
// both and turns them into the text of a refusal.
QStringList ReadFileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open " + path).toStdString());
  return TSiteListLoader::FileTextLines(file.readAll());
}

}  // namespace

// Blank lines inside the text are kept, so a position in the result still matches the line in the
// file.
QStringList TSiteListLoader::FileTextLines(const QByteArray& bytes) {
  QByteArrayView text(bytes);
  if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
  QString decoded = QString::fromUtf8(text);
  decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = decoded.split(u'\n');
  // A final line break ends the last line and starts no new one: "a\r\nb\r\n" gives two lines.
  // Empty input gives none.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Appends to `list` without clearing it and stops at the first field that does not read. Blank
// lines and lines of fewer than four fields are passed over without an error.
QString TSiteListLoader::ReadAreaCodeLines(const QStringList& lines, std::vector<TAreaCodeRec>& list) {
  try {
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;
      const QStringList f = lines[i].split(u',');
      if (f.size() < 4) continue;
      TAreaCodeRec area;
      area.Index = int32_t(i);
      area.AreaCode = IntField(f[0]);
      area.AreaName = f[1];
      area.LatLon.Y = Latitude(f[2]);
      area.LatLon.X = Longitude(f[3]);
      // Only a line of exactly six fields brings its own map position; for other lengths it is
      // worked out from the coordinates.
      area.MapXY = f.size() == 6 ? TPoint{IntField(f[4]), IntField(f[5])} : LatLonToMapXY(area.LatLon);
      list.push_back(std::move(area));
    }
  } catch (const TFieldError& e) {
    return ExceptionText(e);
  }
  return {};
}

std::vector<TAreaCodeRec> TSiteListLoader::LoadAreaCodeList() {
  return LoadAreaCodeList(LoadLinesFromResource(QStringLiteral("AREACODE")));
}

std::vector<TAreaCodeRec> TSiteListLoader::LoadAreaCodeList(const QStringList& lines) {
  std::vector<TAreaCodeRec> areas;
  try {
    const QString error = ReadAreaCodeLines(lines, areas);
    if (!error.isEmpty()) {
      // The areas before the line that does not read are kept.
      AddErrorLog(QStringLiteral("TKyoshinLayer.LoadAreaCodeList"), error);
      return areas;
    }
    AddLogText(ltInfo, QStringLiteral("AreaCodeList loaded (%1)").arg(areas.size()));
  } catch (const std::exception& e) {
    // Other exceptions end the reading too, and the areas gathered so far are still returned.
    LogException(QStringLiteral("TKyoshinLayer.LoadAreaCodeList"), e);
  }
  return areas;
}

namespace {

// The site-list files of a folder with their ids: the id is the last 14 characters
// of the name without its extension.
std::vector<std::pair<int64_t, QString>> SiteListFiles(const QString& folder) {
  std::vector<std::pair<int64_t, QString>> files;
  const QDir dir(folder);
  // Sorted by name, so when two files carry the same id, the callers meet the first name first.
  const QStringList names = dir.entryList({QStringLiteral("SiteList_*.csv")}, QDir::Files | QDir::Readable, QDir::Name);
  for (const QString& name : names) {
    // SiteList_10000000000001.csv gives 10000000000001. A name whose ending yields no positive
    // number is left out, which leaves 0 free to mean that no file was found.
    const int64_t number = StrToInt64Zero(QFileInfo(name).completeBaseName().right(14));
    if (number > 0) files.emplace_back(number, dir.filePath(name));
  }
  return files;
}

// The user's site is the nearest one; the earlier one keeps a tie.
PSiteCatalogue MakeCatalogue(int64_t id, std::vector<TSiteRec> sites, std::vector<TAreaCodeRec> areas, TPointF here,
                             const QString& source) {
  auto catalogue = std::make_shared<TSiteCatalogue>();
  // Also the limit of the search: when no site is nearer than this, or there are no sites,
  // UserSiteIndex keeps its initial value.
  float nearestDistance = 10000.0f;
  // Works on the sites themselves, so each keeps its distance; the list may be moved into the
  // catalogue only after this loop.
  for (TSiteRec& site : sites) {
    site.Distance = GetHubenyDistance(site.LatLon, here);
    if (site.Distance < nearestDistance) {
      nearestDistance = site.Distance;
      catalogue->UserSiteIndex = site.Index;
    }
  }
  catalogue->ConfigID = id;
  catalogue->Sites = std::move(sites);
  catalogue->Areas = std::move(areas);
  catalogue->Source = source;
  return catalogue;
}

// The sites of a site-list file; why it is refused, empty when it read.
QString ReadSiteFile(const QString& path, std::vector<TSiteRec>& sites) {
  try {
    return TSiteListLoader::ReadSiteLines(ReadFileLines(path), sites);
  } catch (const std::exception& e) {
    return ExceptionText(e);
  }
}

}  // namespace

// Gives the file with the highest id, or an empty path and an id of 0 when there is none or the
// search fails.
QString TSiteListLoader::FindNewestSiteListFile(const QString& folder, int64_t& id) {
  id = 0;
  QString path;
  try {
    for (const auto& [number, file] : SiteListFiles(folder))
      if (number > id) {
        id = number;
        path = file;
      }
  } catch (const std::exception&) {
    id = 0;
    path.clear();
  }
  return path;
}

// All or nothing: on success the list holds every site in feed order, on failure it is empty and
// the text names the line.
QString TSiteListLoader::ReadSiteLines(const QStringList& lines, std::vector<TSiteRec>& list) {
  list.clear();
  // The first two lines are the id and the column titles.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    try {
      const QStringList f = lines[i].split(u',');
      // Additional fields are refused as well as missing ones, since a stray comma would shift the
      // later columns.
      if (f.size() != 9) throw TFieldError(QStringLiteral("%1 fields instead of 9").arg(f.size()).toStdString());
      TSiteRec site;
      InitSiteRec(site, IntField(f[0]));
      // The n-th site must be the n-th character of the feed: a missing or doubled
      // line shows here.
      if (site.Index != int32_t(list.size()))
        throw TFieldError(QStringLiteral("Index %1 where %2 was due").arg(site.Index).arg(list.size()).toStdString());
      // Longitude comes first here, the other way round from the area list.
      site.LatLon.X = Longitude(f[1]);
      site.LatLon.Y = Latitude(f[2]);
      site.MapXY = TPoint{IntField(f[3]), IntField(f[4])};
      site.CityName = f[5];
      site.AreaCode = IntField(f[6]);
      site.AreaIndex = IntField(f[7]);
      site.AreaName = f[8];
      list.push_back(std::move(site));
    } catch (const TFieldError& e) {
      list.clear();
      return QStringLiteral("line %1: ").arg(i + 1) + ExceptionText(e);
    }
  }
  return {};
}

// Prefers the newest file, then the built-in list, then a catalogue without sites, so a failed
// reading still yields a catalogue.
PSiteCatalogue TSiteListLoader::LoadCatalogue(const QString& appFolder, TPointF here, std::vector<TAreaCodeRec> areas) {
  try {
    std::vector<TSiteRec> sites;
    int64_t fileID = 0;
    const QString file = FindNewestSiteListFile(appFolder, fileID);
    // A file whose id equals the built-in one, or is lower, is not opened.
    if (fileID > BuiltInSiteConfigID) {
      AddDebugLog(QStringLiteral("TKyoshinLayer.LoadSiteListFromFile:") + QString::number(fileID));
      // A file with one bad line is refused whole: a site left out would move every
      // later site onto its neighbour's intensity. The built-in list is older, so
      // the feed's next document opens the site-list maker, which writes it anew.
      const QString error = ReadSiteFile(file, sites);
      if (error.isEmpty()) {
        AddLogText(ltInfo, QStringLiteral("SiteList loaded (%1)").arg(sites.size()));
        // The areas are moved only once the file has been accepted, so after a refusal the
        // built-in list below still gets them.
        return MakeCatalogue(fileID, std::move(sites), std::move(areas), here, file);
      }
      AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"),
                  QFileInfo(file).fileName() + u' ' + error + QStringLiteral("; the file is refused"));
    }
    const QString error = ReadSiteLines(LoadLinesFromResource(QStringLiteral("SiteList")), sites);
    if (!error.isEmpty()) {
      AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"), QStringLiteral("SiteList ") + error);
      sites.clear();
    } else {
      AddLogText(ltInfo, QStringLiteral("SiteList loaded (%1)").arg(sites.size()));
    }
    return MakeCatalogue(BuiltInSiteConfigID, std::move(sites), std::move(areas), here, {});
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TKyoshinLayer.LoadSiteList"), e);
    // The areas may already have been moved away when the exception came, so this catalogue goes
    // without them.
    return MakeCatalogue(BuiltInSiteConfigID, {}, {}, here, {});
  }
}

// Asks for one particular id and has no substitute: null tells the caller that this list could not
// be had, where LoadCatalogue would fall back.
PSiteCatalogue TSiteListLoader::LoadCatalogueOfID(int64_t id, const QString& appFolder, TPointF here,
                                                  std::vector<TAreaCodeRec> areas) {
  const QString place = QStringLiteral("TSiteListLoader.LoadCatalogueOfID");
  try {
    std::vector<TSiteRec> sites;
    // The built-in id is served from the resource without looking into the folder.
    if (id == BuiltInSiteConfigID) {
      const QString error = ReadSiteLines(LoadLinesFromResource(QStringLiteral("SiteList")), sites);
      if (!error.isEmpty()) {
        AddErrorLog(place, QStringLiteral("SiteList ") + error);
        return nullptr;
      }
      return MakeCatalogue(id, std::move(sites), std::move(areas), here, {});
    }
    for (const auto& [number, file] : SiteListFiles(appFolder)) {
      if (number != id) continue;
      const QString error = ReadSiteFile(file, sites);
      if (error.isEmpty()) return MakeCatalogue(id, std::move(sites), std::move(areas), here, file);
      AddErrorLog(place, QFileInfo(file).fileName() + u' ' + error + QStringLiteral("; the file is refused"));
      // The first file with the id decides; after a refusal no further file is tried.
      return nullptr;
    }
    // Having no such file is logged as information, not as an error, and ends in the null below.
    AddLog(ltInfo, place, QStringLiteral("no site list %1 in ").arg(id) + appFolder);
  } catch (const std::exception& e) {
    LogException(place, e);
  }
  return nullptr;
}
