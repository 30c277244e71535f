#include "TSiteListLoader.h"

#include "AppState.h"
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
  if (*v < low || *v > high) throw TFieldError(("'" + text + "' is out of range").toStdString());
  return *v;
}

float Latitude(const QString& text) { return FloatField(text, -90.0f, 90.0f); }
float Longitude(const QString& text) { return FloatField(text, -180.0f, 180.0f); }

QString Message(const std::exception& e) { return QString::fromStdString(e.what()); }

QStringList ReadFileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open " + path).toStdString());
  return TSiteListLoader::FileTextLines(file.readAll());
}

}  // namespace

QStringList TSiteListLoader::FileTextLines(const QByteArray& bytes) {
  QByteArrayView text(bytes);
  if (text.startsWith("\xEF\xBB\xBF")) text = text.sliced(3);
  QString decoded = QString::fromUtf8(text);
  decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = decoded.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString TSiteListLoader::ReadAreaCodeLines(const QStringList& lines, std::vector<std::unique_ptr<TAreaCodeRec>>& list) {
  try {
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;
      const QStringList f = lines[i].split(u',');
      if (f.size() < 4) continue;
      auto area = std::make_unique<TAreaCodeRec>();
      area->Index = int32_t(i);
      area->AreaCode = IntField(f[0]);
      area->AreaName = f[1];
      area->LatLon.Y = Latitude(f[2]);
      area->LatLon.X = Longitude(f[3]);
      area->MapXY = f.size() == 6 ? TPoint{IntField(f[4]), IntField(f[5])} : LatLonToMapXY(area->LatLon);
      list.push_back(std::move(area));
    }
  } catch (const TFieldError& e) {
    return Message(e);
  }
  return {};
}

void TSiteListLoader::LoadAreaCodeList() { LoadAreaCodeList(LoadLinesFromResource(QStringLiteral("AREACODE"))); }

void TSiteListLoader::LoadAreaCodeList(const QStringList& lines) {
  try {
    App.AreaList.clear();
    const QString error = ReadAreaCodeLines(lines, App.AreaList);
    if (!error.isEmpty()) {
      AddErrorLog(QStringLiteral("TKyoshinLayer.LoadAreaCodeList"), error);
      return;
    }
    AddLogText(ltInfo, QStringLiteral("AreaCodeList loaded (%1)").arg(App.AreaList.size()));
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.LoadAreaCodeList"), Message(e));
  }
}

QString TSiteListLoader::FindNewestSiteListFile(const QString& folder, int64_t& id) {
  id = 0;
  QString path;
  try {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral("SiteList_*.csv")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
      // The id is the last 14 characters of the name without its extension.
      const int64_t number = StrToInt64Zero(QFileInfo(name).completeBaseName().right(14));
      if (number > id) {
        id = number;
        path = dir.filePath(name);
      }
    }
  } catch (const std::exception&) {
    id = 0;
    path.clear();
  }
  return path;
}

QString TSiteListLoader::ReadSiteLines(const QStringList& lines, std::vector<std::unique_ptr<TSiteRec>>& list) {
  list.clear();
  // The first two lines are the id and the column titles.
  for (qsizetype i = 2; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    try {
      const QStringList f = lines[i].split(u',');
      if (f.size() != 9) throw TFieldError(QStringLiteral("%1 fields instead of 9").arg(f.size()).toStdString());
      auto site = std::make_unique<TSiteRec>();
      InitSiteRec(*site, IntField(f[0]));
      // The n-th site must be the n-th character of the feed: a missing or doubled
      // line shows here.
      if (site->Index != int32_t(list.size()))
        throw TFieldError(QStringLiteral("Index %1 where %2 was due").arg(site->Index).arg(list.size()).toStdString());
      site->LatLon.X = Longitude(f[1]);
      site->LatLon.Y = Latitude(f[2]);
      site->MapXY = TPoint{IntField(f[3]), IntField(f[4])};
      site->CityName = f[5];
      site->AreaCode = IntField(f[6]);
      site->AreaIndex = IntField(f[7]);
      site->AreaName = f[8];
      list.push_back(std::move(site));
    } catch (const TFieldError& e) {
      list.clear();
      return QStringLiteral("line %1: ").arg(i + 1) + Message(e);
    }
  }
  return {};
}

void TSiteListLoader::LoadSiteList() {
  try {
    App.SiteList.clear();
    std::vector<std::unique_ptr<TSiteRec>> sites;
    int64_t fileID = 0;
    const QString file = FindNewestSiteListFile(App.Folders.AppFolder, fileID);
    bool loaded = false;
    if (fileID > BuiltInSiteConfigID) {
      AddDebugLog(QStringLiteral("TKyoshinLayer.LoadSiteListFromFile:") + QString::number(fileID));
      // A file with one bad line is refused whole: a site left out would move every
      // later site onto its neighbour's intensity. The built-in list is older, so
      // the feed's next document opens the site-list maker, which writes it anew.
      QString error;
      try {
        error = ReadSiteLines(ReadFileLines(file), sites);
      } catch (const std::exception& e) {
        error = Message(e);
      }
      if (error.isEmpty()) {
        App.SiteConfigID = fileID;
        loaded = true;
      } else {
        AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"),
                    QFileInfo(file).fileName() + u' ' + error + QStringLiteral("; the file is refused"));
      }
    }
    if (!loaded) {
      App.SiteConfigID = BuiltInSiteConfigID;
      const QString error = ReadSiteLines(LoadLinesFromResource(QStringLiteral("SiteList")), sites);
      if (!error.isEmpty()) {
        AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"), QStringLiteral("SiteList ") + error);
        return;
      }
    }

    // The user's site is the nearest one; the earlier one keeps a tie.
    const TPointF here = App.CurrentLocation.PointF;
    float nearestDistance = 10000.0f;
    int32_t nearestIndex = 0;
    for (const auto& site : sites) {
      site->Distance = GetHubenyDistance(site->LatLon, here);
      if (site->Distance < nearestDistance) {
        nearestDistance = site->Distance;
        nearestIndex = site->Index;
      }
    }
    App.SiteList = std::move(sites);
    App.UserSiteIndex = nearestIndex;
    AddLogText(ltInfo, QStringLiteral("SiteList loaded (%1)").arg(App.SiteList.size()));
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"), Message(e));
  }
}
