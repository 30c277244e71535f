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
#include <stdexcept>

namespace {

// A field that must be a number; anything else ends the loading, as a broken line
// would shift every later site against the feed.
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

float FloatField(const QString& text) {
  bool ok = false;
  const float v = text.trimmed().toFloat(&ok);
  if (!ok) throw TFieldError(("'" + text + "' is not a valid floating point value").toStdString());
  return v;
}

QString Message(const std::exception& e) { return QString::fromStdString(e.what()); }

// UTF-8 lines of a file without its byte-order mark; CR LF or LF.
QStringList ReadFileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot open " + path).toStdString());
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  QString text = QString::fromUtf8(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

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
      area->LatLon.Y = FloatField(f[2]);
      area->LatLon.X = FloatField(f[3]);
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

void TSiteListLoader::LoadSiteList() {
  try {
    App.SiteList.clear();
    int64_t fileID = 0;
    const QString file = FindNewestSiteListFile(App.AppFolder, fileID);
    QStringList lines;
    if (fileID > BuiltInSiteConfigID) {
      App.SiteConfigID = fileID;
      AddDebugLog(QStringLiteral("TKyoshinLayer.LoadSiteListFromFile:") + QString::number(fileID));
      lines = ReadFileLines(file);
    } else {
      App.SiteConfigID = BuiltInSiteConfigID;
      lines = LoadLinesFromResource(QStringLiteral("SiteList"));
    }

    const TPointF here = App.CurrentLocation.PointF;
    float nearestDistance = 10000.0f;
    int32_t nearestIndex = 0;
    // The first two lines are the id and the column titles.
    for (qsizetype i = 2; i < lines.size(); ++i) {
      if (lines[i].isEmpty()) continue;
      const QStringList f = lines[i].split(u',');
      if (f.size() != 9) continue;
      auto site = std::make_unique<TSiteRec>();
      InitSiteRec(*site, IntField(f[0]));
      site->LatLon.X = FloatField(f[1]);
      site->LatLon.Y = FloatField(f[2]);
      site->MapXY = TPoint{IntField(f[3]), IntField(f[4])};
      site->CityName = f[5];
      site->AreaCode = IntField(f[6]);
      site->AreaIndex = IntField(f[7]);
      site->AreaName = f[8];
      site->Distance = GetHubenyDistance(site->LatLon, here);
      if (site->Distance < nearestDistance) {
        nearestDistance = site->Distance;
        nearestIndex = site->Index;
      }
      App.SiteList.push_back(std::move(site));
    }
    App.UserSiteIndex = nearestIndex;
    AddLogText(ltInfo, QStringLiteral("SiteList loaded (%1)").arg(App.SiteList.size()));
  } catch (const std::exception& e) {
    // A field that is not a number ends the walk here: the sites read so far stay, the
    // user's site and the loaded line are not written.
    AddErrorLog(QStringLiteral("TKyoshinLayer.LoadSiteList"), Message(e));
  }
}
