#include "TJmaTelegram.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <set>
#include <string>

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

// Reads the element the reader stands on (its start tag) with everything inside.
json ReadElement(QXmlStreamReader& xml) {
  const std::string name = xml.name().toString().toStdString();
  json object = json::object();
  QString text;
  bool hasChildren = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      hasChildren = true;
      const std::string child = xml.name().toString().toStdString();
      json value = ReadElement(xml);
      if (IsRepeated(name, child)) {
        if (!object.contains(child)) object[child] = json::array();
        object[child].push_back(std::move(value));
      } else {
        object[child] = std::move(value);
      }
    } else if (xml.isCharacters()) {
      text += xml.text();
    } else if (xml.isEndElement()) {
      break;
    }
  }
  if (hasChildren) return object;
  return text.toStdString();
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
    doc[name] = ReadElement(xml);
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
