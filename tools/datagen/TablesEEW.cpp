/*
 * Builds the earthquake warning catalogue from two kinds of raw input, JSON files and folders of
 * XML telegrams. Both are reduced to TCatalogueEvent: a header line that mixes the first and the
 * last report, followed by one line per report in serial order. The two paths write the same
 * fields in the same order, so a change to one line format has to be made in both. The events are
 * then sorted together by origin time and written in one go; a failure on the way returns before
 * the output file is opened.
 */
#include "TablesEEW.h"

#include "TablesCommon.h"
#include "TEpicenterTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int EpicenterCode(QString name) {
  // A name in brackets was taken from the actual quake rather than the report.
  if (name.startsWith(u'(') && name.endsWith(u')')) name = name.mid(1, name.size() - 2);
  // Both callers take 0 as an unknown name and stop the run.
  return TEpicenterTable::CodeOf(name);
}

// "2024-01-01T16:10:16.6" → "2024/01/01-16:10:16"; the catalogue keeps whole seconds.
QString CatalogueTime(const QString& iso) {
  // Text that is too short or has no T in the eleventh place gives an empty string. Anything after
  // the seconds, a fraction or a zone offset, is cut off without converting the time.
  if (iso.size() < 19 || iso[10] != u'T') return {};
  QString t = iso.left(19);
  t[4] = u'/';
  t[7] = u'/';
  t[10] = u'-';
  return t;
}

// Magnitude with one decimal; 0.0 where the report had none (level-method reports).
QString MagnitudeText(const QJsonValue& v) {
  // A missing, null or text value is not a double in JSON and so ends up as 0.0.
  const double m = v.isDouble() ? v.toDouble() : 0.0;
  return Fixed(std::isfinite(m) ? m : 0.0, 1);
}

// Forecast maximum intensity as the catalogue's label; "-" when there was none or only a level.
QString IntensityLabel(const QJsonObject& forecast) {
  static const char* const labels[] = {"00", "01", "02", "03", "04", "5-", "5+", "6-", "6+", "7"};
  // Max is an index into the labels: 4 gives "04", 5 gives "5-", 8 gives "6+". The default of -9
  // lies outside the range, so a missing value falls through to "-".
  const int max = forecast.value(QStringLiteral("Max")).toInt(-9);
  return max >= 0 && max <= 9 ? QString::fromLatin1(labels[max]) : QStringLiteral("-");
}

// One event ready for output. Lines starts with the event's header line and its report lines
// follow, so sorting events moves whole blocks; OriginTime and ID are kept apart as the sort keys.
struct TCatalogueEvent {
  QString OriginTime;
  QString ID;
  QStringList Lines;
};

// One VXSE45 telegram (JMA XML), as far as the catalogue needs it.
struct TTelegram {
  QString EventID, ReportTime, OriginTime, HypoName, Coordinate, Magnitude, IntFrom, IntTo;
  int Serial = 0;
  bool NewWarning = false;  // a warning area that was not under warning before
};

// Walks the XML once, keeping the names of the open elements in a stack so that equally named
// elements can be told apart by their parents. Pass a fresh TTelegram: the intensity bounds are
// stored only while still empty, and NewWarning is set but never cleared.
bool ReadTelegram(const QString& path, TTelegram& t) {
  QXmlStreamReader xml(ReadRawFile(path));
  QStringList stack;
  QString kindCode;
  bool inKind = false, inLastKind = false;
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QString name = xml.name().toString();
      const QString parent = stack.isEmpty() ? QString() : stack.back();
      stack << name;
      if (name == u"Kind") inKind = true;
      if (name == u"LastKind") inLastKind = true;
      // A new item must not inherit the code of the one before it, or a LastKind could be compared
      // with the wrong Kind.
      if (name == u"Item") kindCode.clear();
      // readElementText reads past the matching end tag, so the EndElement branch below never sees
      // it. The name is therefore popped here; without that the stack would keep stale parents.
      const auto text = [&] { stack.removeLast(); return xml.readElementText(); };
      if (name == u"EventID" && parent == u"Head") t.EventID = text();
      else if (name == u"ReportDateTime" && parent == u"Head") t.ReportTime = text();
      else if (name == u"Serial" && parent == u"Head") t.Serial = text().toInt();
      else if (name == u"OriginTime" && parent == u"Earthquake") t.OriginTime = text();
      else if (name == u"Name" && parent == u"Area" && stack.contains(QStringLiteral("Hypocenter"))) t.HypoName = text();
      else if (name == u"Coordinate" && parent == u"Area" && stack.contains(QStringLiteral("Hypocenter"))) t.Coordinate = text();
      else if (name == u"Magnitude" && parent == u"Earthquake") t.Magnitude = text();
      // The largest forecast intensity is the first ForecastInt, directly under Forecast.
      else if ((name == u"From" || name == u"To") && parent == u"ForecastInt" && stack.size() >= 4 &&
               stack[stack.size() - 3] == u"Forecast" && (name == u"From" ? t.IntFrom : t.IntTo).isEmpty())
        (name == u"From" ? t.IntFrom : t.IntTo) = text();
      else if (name == u"Code" && (inKind || inLastKind) && stack.contains(QStringLiteral("Headline"))) {
        // Within an item the Kind code has to come before the LastKind code. Kind 31 with LastKind
        // 00 marks a new warning, while 31 followed by 31 is one that was already in force. Codes
        // outside these two elements are not looked at.
        const QString code = text();
        if (inKind) kindCode = code;
        else if (kindCode == u"31" && code != u"31") t.NewWarning = true;
      }
    } else if (token == QXmlStreamReader::EndElement) {
      if (xml.name() == u"Kind") inKind = false;
      if (xml.name() == u"LastKind") inLastKind = false;
      if (!stack.isEmpty()) stack.removeLast();
    }
  }
  if (xml.hasError()) return TableFail(path + QStringLiteral(": ") + xml.errorString());
  // A missing or non-numeric Serial reads as 0 and is refused with the other gaps. The hypocentre
  // is checked later, in AddTelegramEvents.
  if (t.EventID.isEmpty() || t.Serial <= 0 || t.ReportTime.isEmpty() || t.OriginTime.isEmpty())
    return TableFail(QStringLiteral("telegram without its head: ") + path);
  return true;
}

// "5-", "4" → the catalogue's label ("5-", "04"); an open upper end ("over") takes the lower one.
QString TelegramIntensity(const TTelegram& t) {
  // From "5-" to "over" gives "5-", and from "3" to "4" gives "04". Empty or unexpected text ends
  // as "-".
  const QString value = t.IntTo == u"over" ? t.IntFrom : t.IntTo;
  if (value.size() == 1 && value[0].isDigit()) return u'0' + value;
  if (value.size() == 2 && value[0].isDigit() && (value[1] == u'-' || value[1] == u'+')) return value;
  return QStringLiteral("-");
}

// Any one of three signs is enough: two in the file name, one in the description inside the
// document.
bool IsDrill(const QString& fileName, const QJsonObject& root) {
  return fileName.contains(QStringLiteral("kunren")) || fileName.startsWith(QStringLiteral("jma-xml")) ||
         root.value(QStringLiteral("Description")).toString().contains(QStringLiteral("訓練"));
}

// The events of a set of telegrams, grouped by event id, each with its reports in
// serial order: the same lines as for the converted pages.
bool AddTelegramEvents(std::vector<TTelegram> telegrams, std::vector<TCatalogueEvent>& events, int& reportTotal) {
  // Puts the telegrams of an event next to each other, which the grouping below needs, and orders
  // them by serial. Equal serials keep the order in which they were passed in.
  std::stable_sort(telegrams.begin(), telegrams.end(), [](const TTelegram& a, const TTelegram& b) {
    return a.EventID != b.EventID ? a.EventID < b.EventID : a.Serial < b.Serial;
  });
  // Latitude, longitude and an optional signed height in metres, closed by a slash, as in
  // "+37.5+137.3-10000/".
  static const QRegularExpression coordinate(QStringLiteral(R"(^([+-]\d+(?:\.\d+)?)([+-]\d+(?:\.\d+)?)([+-]\d+)?/$)"));
  for (size_t begin = 0; begin < telegrams.size();) {
    // The group is the half-open range from begin to end. It holds at least the telegram at begin,
    // so the outer loop moves on and the group has a first and a last report.
    size_t end = begin;
    while (end < telegrams.size() && telegrams[end].EventID == telegrams[begin].EventID) ++end;
    QStringList reportLines;
    bool anyWarning = false;
    QString firstPlace, firstDepth;
    for (size_t i = begin; i < end; ++i) {
      const TTelegram& t = telegrams[i];
      const QRegularExpressionMatch m = coordinate.match(t.Coordinate);
      if (!m.hasMatch()) return TableFail(QStringLiteral("hypocentre of report %1 of %2").arg(t.Serial).arg(t.EventID));
      // Longitude is written first although the telegram gives latitude first: the example above
      // becomes "137.3,37.5".
      const QString place = Fixed(m.captured(2).toDouble(), 1) + u',' + Fixed(m.captured(1).toDouble(), 1);
      // Heights below the surface are negative, so the sign is turned: -10000 becomes 10km. A
      // missing height counts as 0km, and fractions of a kilometre are cut off.
      const QString depth = QString::number(m.captured(3).isEmpty() ? 0 : -m.captured(3).toInt() / 1000) + QStringLiteral("km");
      if (i == begin) {
        firstPlace = place;
        firstDepth = depth;
      }
      bool magnitudeOk = false;
      // Text that does not parse, or parses to something that is not finite, is written as 0.0
      // below, as MagnitudeText does for the JSON reports.
      const double magnitude = t.Magnitude.toDouble(&magnitudeOk);
      anyWarning = anyWarning || t.NewWarning;
      // The place already contains a comma, so these eight strings make nine fields.
      reportLines << QStringList{QStringLiteral("  >>>>"), CatalogueTime(t.ReportTime), QString::number(t.Serial), place,
                                 Fixed(magnitudeOk && std::isfinite(magnitude) ? magnitude : 0.0, 1), depth,
                                 TelegramIntensity(t), t.NewWarning ? QStringLiteral("1") : QStringLiteral("0")}
                         .join(u',');
    }
    // The header takes epicentre, place and depth from the first report, but origin time and
    // magnitude from the last.
    const TTelegram& first = telegrams[begin];
    const TTelegram& last = telegrams[end - 1];
    const int code = EpicenterCode(first.HypoName);
    if (code == 0) return TableFail(QStringLiteral("unknown epicentre ") + first.HypoName);
    bool lastOk = false;
    const double lastMagnitude = last.Magnitude.toDouble(&lastOk);
    TCatalogueEvent event;
    event.OriginTime = CatalogueTime(last.OriginTime);
    event.ID = first.EventID;
    if (event.OriginTime.isEmpty() || event.ID.size() != 14) return TableFail(QStringLiteral("event ") + event.ID);
    // The last two fields sum up the group: three reports of which only the second brings a new
    // warning end in "1,3".
    event.Lines << QStringList{event.OriginTime, event.ID, QString::number(code), firstPlace,
                               Fixed(lastOk && std::isfinite(lastMagnitude) ? lastMagnitude : 0.0, 1), firstDepth,
                               anyWarning ? QStringLiteral("1") : QStringLiteral("0"), QString::number(end - begin)}
                       .join(u',');
    event.Lines << reportLines;
    // Adds to the caller's count, which runs on over the JSON files and all folders.
    reportTotal += int(end - begin);
    events.push_back(std::move(event));
    begin = end;
  }
  return true;
}

}  // namespace

bool WriteEEWCatalogue(const QString& rawDir, const QString& path) {
  const QDir dir(QDir(rawDir).filePath(QStringLiteral("eew")));
  // Sorting by name makes the order of reading, and so the order of events that tie in the final
  // sort, the same on each run.
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  std::vector<TCatalogueEvent> events;
  int reportTotal = 0;
  for (const QString& file : files) {
    const QJsonDocument doc = ReadRawJson(dir.filePath(file));
    if (doc.isNull()) return false;
    const QJsonObject root = doc.object();
    // Drills are not quakes; they stay out of the catalogue.
    if (IsDrill(file, root)) {
      TableNote(QStringLiteral("drill file left out: ") + file);
      continue;
    }
    for (const QJsonValue& listValue : root.value(QStringLiteral("EEWLists")).toArray()) {
      const QJsonObject list = listValue.toObject();
      QJsonArray reports = list.value(QStringLiteral("EEWs")).toArray();
      // An event without reports is skipped; front() and back() below need at least one.
      if (reports.isEmpty()) continue;
      std::vector<QJsonObject> sorted;
      for (const QJsonValue& r : reports) sorted.push_back(r.toObject());
      // Reports may be listed in any order, but first and last below mean lowest and highest
      // serial. A report without a serial counts as 0 and comes first.
      std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("Serial")).toInt() < b.value(QStringLiteral("Serial")).toInt();
      });
      const QJsonObject& first = sorted.front();
      const QJsonObject& last = sorted.back();
      const int code = EpicenterCode(first.value(QStringLiteral("HypoName")).toString());
      if (code == 0) return TableFail(QStringLiteral("unknown epicentre ") + first.value(QStringLiteral("HypoName")).toString());
      bool anyWarning = false;
      QStringList reportLines;
      for (const QJsonObject& r : sorted) {
        // The flag is taken as the file gives it, false when missing; the telegram path has to
        // work it out from the area codes.
        const bool warning = r.value(QStringLiteral("IsWarn")).toBool();
        anyWarning = anyWarning || warning;
        const QString time = CatalogueTime(r.value(QStringLiteral("UpdateTime")).toString());
        if (time.isEmpty()) return TableFail(QStringLiteral("report time in ") + file);
        reportLines << QStringList{QStringLiteral("  >>>>"), time,
                                   QString::number(r.value(QStringLiteral("Serial")).toInt()),
                                   Fixed(r.value(QStringLiteral("HypoLon")).toDouble(), 1),
                                   Fixed(r.value(QStringLiteral("HypoLat")).toDouble(), 1),
                                   MagnitudeText(r.value(QStringLiteral("Magnitude"))),
                                   QString::number(r.value(QStringLiteral("HypoDepth")).toInt()) + QStringLiteral("km"),
                                   IntensityLabel(r.value(QStringLiteral("MaxIntensityD")).toObject()),
                                   warning ? QStringLiteral("1") : QStringLiteral("0")}
                               .join(u',');
      }
      TCatalogueEvent event;
      event.OriginTime = CatalogueTime(last.value(QStringLiteral("OriginTime")).toString());
      event.ID = list.value(QStringLiteral("ID")).toString();
      // CatalogueTime returns an empty string for a time it cannot read. That and an ID that is
      // not 14 characters long stop the run.
      if (event.OriginTime.isEmpty() || event.ID.size() != 14) return TableFail(QStringLiteral("event in ") + file);
      // As for the telegrams, place and depth are those of the first report, origin time and
      // magnitude those of the last. The warning field is 1 if any report had the flag.
      event.Lines << QStringList{event.OriginTime,
                                 event.ID,
                                 QString::number(code),
                                 Fixed(first.value(QStringLiteral("HypoLon")).toDouble(), 1),
                                 Fixed(first.value(QStringLiteral("HypoLat")).toDouble(), 1),
                                 MagnitudeText(last.value(QStringLiteral("Magnitude"))),
                                 QString::number(first.value(QStringLiteral("HypoDepth")).toInt()) + QStringLiteral("km"),
                                 anyWarning ? QStringLiteral("1") : QStringLiteral("0"),
                                 QString::number(sorted.size())}
                         .join(u',');
      event.Lines << reportLines;
      reportTotal += int(sorted.size());
      events.push_back(std::move(event));
    }
  }
  // Folders of JMA XML telegrams, one event each (a folder may also hold several events).
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    // Telegrams are collected per folder before grouping, so the reports of one event have to lie
    // in the same folder. A folder without matching files adds nothing.
    const QDir folder(dir.filePath(sub));
    std::vector<TTelegram> telegrams;
    for (const QString& file : folder.entryList({QStringLiteral("*VXSE45.xml")}, QDir::Files, QDir::Name)) {
      TTelegram t;
      if (!ReadTelegram(folder.filePath(file), t)) return false;
      telegrams.push_back(std::move(t));
    }
    if (!AddTelegramEvents(std::move(telegrams), events, reportTotal)) return false;
  }
  // Origin times have a fixed width and run from year to second, so comparing them as text is
  // comparing them in time. This must come after both sources have been read, as it is what mixes
  // their events.
  std::stable_sort(events.begin(), events.end(), [](const TCatalogueEvent& a, const TCatalogueEvent& b) {
    return a.OriginTime != b.OriginTime ? a.OriginTime < b.OriginTime : a.ID < b.ID;
  });
  QStringList lines;
  for (const TCatalogueEvent& e : events) lines << e.Lines;
  TableNote(QStringLiteral("%1 EEW events, %2 reports").arg(events.size()).arg(reportTotal));
  return WriteTableLines(path, lines);
}
