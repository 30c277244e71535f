#include "TJmaTelegram.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <set>
#include <string>
#include <vector>

namespace JmaTelegram {

namespace {

using json = nlohmann::ordered_json;

// Elements that JMA's JSON always holds as arrays, by parent and name.
bool IsRepeated(const std::string& parent, const std::string& name) {
  static const std::set<std::pair<std::string, std::string>> repeated{
      {"Observation", "Pref"}, {"Pref", "Area"},        {"Area", "City"}, {"City", "IntensityStation"},
      {"Information", "Item"}, {"Item", "Kind"},        {"Areas", "Area"}, {"CodeDefine", "Type"},
  };
  return repeated.count({parent, name}) > 0;
}

// The bytes of `text` in a JSON string: UTF-8, a quote or backslash escaped in two
// bytes, another control character in at most six.
size_t JsonTextBytes(QStringView text) {
  size_t bytes = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    bytes += u == u'"' || u == u'\\' ? 2 : u < 0x20 ? 6 : u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
  }
  return bytes;
}

// JMA's telegrams nest about ten deep under the report and come to some 100 KB of
// JSON; a document beyond these bounds is no telegram and is refused whole.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxJsonBytes = 16u << 20;

// Reads the element the reader stands on (its start tag) with everything inside,
// one open element per entry of a stack of its own (never the call stack). The
// JSON it would print is counted as it grows: each name with its indent, each
// text as its escaped UTF-8.
json ReadElement(QXmlStreamReader& xml, size_t& jsonBytes, QString& error) {
  struct TOpen {
    std::string Name;
    json Object = json::object();
    QString Text;
    bool HasChildren = false;
  };
  std::vector<TOpen> open(1);
  open.back().Name = xml.name().toString().toStdString();
  jsonBytes += open.back().Name.size() + 8;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (open.size() >= kMaxDepth) {
        error = QStringLiteral("line %1: elements nested deeper than %2 levels").arg(xml.lineNumber()).arg(kMaxDepth);
        return nullptr;
      }
      open.back().HasChildren = true;
      open.emplace_back().Name = xml.name().toString().toStdString();
      jsonBytes += open.back().Name.size() + open.size() + 8;
    } else if (xml.isCharacters()) {
      // Only a leaf keeps its text; the layout between child elements is dropped.
      if (!open.back().HasChildren) {
        open.back().Text += xml.text();
        jsonBytes += JsonTextBytes(xml.text());
      }
    } else if (xml.isEndElement()) {
      TOpen done = std::move(open.back());
      open.pop_back();
      json value = done.HasChildren ? std::move(done.Object) : json(done.Text.toStdString());
      if (open.empty()) return value;
      json& parent = open.back().Object;
      if (IsRepeated(open.back().Name, done.Name)) {
        if (!parent.contains(done.Name)) parent[done.Name] = json::array();
        parent[done.Name].push_back(std::move(value));
      } else {
        parent[done.Name] = std::move(value);
      }
    }
    if (jsonBytes > kMaxJsonBytes) {
      error = QStringLiteral("line %1: larger than %2 MB as JSON").arg(xml.lineNumber()).arg(kMaxJsonBytes >> 20);
      return nullptr;
    }
  }
  return nullptr;  // cut off: the reader's own error tells where
}

std::string Str(const json& doc, std::initializer_list<const char*> path) {
  const json* node = &doc;
  for (const char* key : path) {
    if (!node->is_object() || !node->contains(key)) return {};
    node = &(*node)[key];
  }
  return node->is_string() ? node->get<std::string>() : std::string();
}

QString Digits(const std::string& text) {
  QString digits = QString::fromStdString(text).left(19);
  digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digits;
}

}  // namespace

nlohmann::ordered_json ToBosai(const QByteArray& xmlText, QString* error) {
  QXmlStreamReader xml(xmlText);
  json doc = json::object();
  bool inReport = false;
  size_t jsonBytes = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (!inReport) {
      if (xml.name() != QStringLiteral("Report")) {
        if (error) *error = QStringLiteral("not a JMA report: <%1>").arg(xml.name());
        return nullptr;
      }
      inReport = true;
      continue;
    }
    const std::string name = xml.name().toString().toStdString();
    QString bounds;
    json value = ReadElement(xml, jsonBytes, bounds);
    if (!bounds.isEmpty()) {
      if (error) *error = bounds;
      return nullptr;
    }
    doc[name] = std::move(value);
  }
  if (xml.hasError() || !inReport) {
    if (error)
      *error = xml.hasError() ? QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString())
                              : QStringLiteral("no report in the document");
    return nullptr;
  }
  return doc;
}

QString DetailName(const nlohmann::ordered_json& bosai, const QString& telegramType) {
  // Reports without a serial (震度速報, 震源に関する情報) are numbered 0.
  const QString serial = QString::fromStdString(Str(bosai, {"Head", "Serial"}));
  return Digits(Str(bosai, {"Head", "ReportDateTime"})) + u'_' + QString::fromStdString(Str(bosai, {"Head", "EventID"})) +
         u'_' + telegramType + u'_' + (serial.isEmpty() ? QStringLiteral("0") : serial) + QStringLiteral(".json");
}

nlohmann::ordered_json ListItem(const nlohmann::ordered_json& bosai, const QString& name) {
  json item = json::object();
  const std::string title = Str(bosai, {"Head", "Title"});
  item["json"] = name.toStdString();
  // A 震度速報 has no origin time of its own: the event's id is the first detection.
  std::string at = Str(bosai, {"Body", "Earthquake", "OriginTime"});
  if (at.empty()) {
    const QString id = QString::fromStdString(Str(bosai, {"Head", "EventID"}));
    if (id.size() >= 12)
      at = QStringLiteral("%1-%2-%3T%4:%5:00+09:00")
               .arg(id.mid(0, 4), id.mid(4, 2), id.mid(6, 2), id.mid(8, 2), id.mid(10, 2))
               .toStdString();
  }
  item["at"] = at;
  item["eid"] = Str(bosai, {"Head", "EventID"});
  item["ift"] = Str(bosai, {"Head", "InfoType"});
  item["ser"] = Str(bosai, {"Head", "Serial"});
  item["ttl"] = title;
  item["anm"] = Str(bosai, {"Body", "Earthquake", "Hypocenter", "Area", "Name"});
  item["acd"] = Str(bosai, {"Body", "Earthquake", "Hypocenter", "Area", "Code"});
  item["cod"] = Str(bosai, {"Body", "Earthquake", "Hypocenter", "Area", "Coordinate"});
  item["mag"] = Str(bosai, {"Body", "Earthquake", "Magnitude"});
  item["maxi"] = Str(bosai, {"Body", "Intensity", "Observation", "MaxInt"});
  item["rdt"] = Str(bosai, {"Head", "ReportDateTime"});
  json ints = json::array();
  const json* observation = &bosai;
  for (const char* key : {"Body", "Intensity", "Observation"}) {
    if (!observation || !observation->is_object() || !observation->contains(key)) {
      observation = nullptr;
      break;
    }
    observation = &(*observation)[key];
  }
  if (observation && observation->is_object() && observation->contains("Pref") && (*observation)["Pref"].is_array())
    for (const json& pref : (*observation)["Pref"])
      ints.push_back(json{{"code", Str(pref, {"Code"})}, {"maxi", Str(pref, {"MaxInt"})}});
  if (!ints.empty()) item["int"] = std::move(ints);
  return item;
}

bool IsListedReport(const nlohmann::ordered_json& bosai, const QString& name) {
  static const QRegularExpression notListedType(QStringLiteral("(^|_)(VT[A-Z]{2}[0-9]{2}|VXSE4[0-9])(_|\\.|$)"));
  if (notListedType.match(name).hasMatch()) return false;
  for (const std::string& text : {Str(bosai, {"Control", "Title"}), Str(bosai, {"Head", "Title"}),
                                  Str(bosai, {"Head", "InfoKind"})}) {
    const QString t = QString::fromStdString(text);
    if (t.contains(QStringLiteral("津波")) || t.contains(QStringLiteral("緊急地震速報"))) return false;
  }
  return true;
}

}  // namespace JmaTelegram
