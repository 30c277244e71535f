/*
 * Extracts coast lines and region names from one GeoJSON file and writes them as two text tables.
 * Both are collected in maps keyed by region code, then flattened, with the alternative names
 * added after the regular ones. The region code ties the two tables together.
 */
#include "TablesTsunami.h"

#include "TablesCommon.h"

#include <QJsonArray>
#include <QJsonObject>

#include <map>

namespace {

// Names that JMA's telegrams (and so P2PQuake's code 552) use today where the coast
// lines carry a shorter or older one (tsunami/SOURCE.txt).
const struct {
  int Code;
  const char* Name;
} kTelegramNames[] = {
    {600, "愛媛県宇和海沿岸"},
    {601, "愛媛県瀬戸内海沿岸"},
    {521, "兵庫県瀬戸内海沿岸"},
    {772, "奄美諸島・トカラ列島"},
};

// "code,lon,lat,…" of one line string; empty when it has fewer than two points.
QString CoastLine(int code, const QJsonArray& points) {
  QStringList fields{QString::number(code)};
  QString last;
  for (const QJsonValue& v : points) {
    const QJsonArray p = v.toArray();
    if (p.size() < 2) continue;
    // Three decimals (about 100 m) are finer than a coast drawn on the monitor map.
    const QString pair = Fixed(p[0].toDouble(), 3) + u',' + Fixed(p[1].toDouble(), 3);
    // Neighbouring points can become equal through rounding: 135.0001 and 135.0004 both give
    // 135.000. Comparing the rounded text drops such repeats, but only consecutive ones, so a
    // closed line keeps its end point.
    if (pair == last) continue;
    fields << pair;
    last = pair;
  }
  // A pair is a single field here, so the code and two points make three fields.
  return fields.size() < 3 ? QString() : fields.join(u',');
}

}  // namespace

bool WriteTsunamiTables(const QString& rawDir, const QString& coastPath, const QString& namePath) {
  const QString path = rawDir + QStringLiteral("/tsunami/tsunami_areas.geojson");
  const QJsonDocument doc = ReadRawJson(path);
  if (doc.isNull()) return false;
  std::map<int, QStringList> coasts;  // by code, so a rerun writes the same order
  std::map<int, QString> names;
  for (const QJsonValue& f : doc.object().value(QStringLiteral("features")).toArray()) {
    const QJsonObject props = f.toObject().value(QStringLiteral("properties")).toObject();
    const QJsonObject geometry = f.toObject().value(QStringLiteral("geometry")).toObject();
    bool ok = false;
    // The code has to be a JSON string; a bare number yields an empty text and is refused below.
    const int code = props.value(QStringLiteral("code")).toString().toInt(&ok);
    const QString name = props.value(QStringLiteral("name")).toString();
    if (!ok || name.isEmpty()) return TableFail(path + QStringLiteral(": a region without code or name"));
    names[code] = name;
    const QString type = geometry.value(QStringLiteral("type")).toString();
    const QJsonArray coordinates = geometry.value(QStringLiteral("coordinates")).toArray();
    // A LineString is one list of points and a MultiLineString a list of such lists; both are
    // brought to the second form so that one loop handles them.
    QList<QJsonArray> lines;
    if (type == u"LineString")
      lines << coordinates;
    else if (type == u"MultiLineString")
      for (const QJsonValue& l : coordinates) lines << l.toArray();
    else
      return TableFail(path + QStringLiteral(": unexpected geometry ") + type);
    for (const QJsonArray& l : lines) {
      const QString line = CoastLine(code, l);
      // A region whose lines are all too short gets no coast entry but keeps its name.
      if (!line.isEmpty()) coasts[code] << line;
    }
  }
  QStringList coastLines, nameLines;
  int points = 0;
  for (const auto& [code, lines] : coasts)
    for (const QString& line : lines) {
      coastLines << line;
      // A line with n points has 2n commas, the code adding the first: "600,132.1,33.2,132.3,33.4"
      // has 4, so 2 points.
      points += int(line.count(u',') / 2);
    }
  for (const auto& [code, name] : names) nameLines << QString::number(code) + u',' + name;
  for (const auto& alias : kTelegramNames) {
    // An alias for a code the source no longer has stops the run before either table is written.
    if (!names.count(alias.Code)) return TableFail(QStringLiteral("no tsunami region %1").arg(alias.Code));
    // Adds a second line for the code instead of replacing the first, so both names lead to the
    // region.
    nameLines << QString::number(alias.Code) + u',' + QString::fromUtf8(alias.Name);
  }
  TableNote(QStringLiteral("%1 tsunami regions, %2 stretches of coast, %3 points")
                .arg(names.size())
                .arg(coastLines.size())
                .arg(points));
  return WriteTableLines(coastPath, coastLines) && WriteTableLines(namePath, nameLines);
}
