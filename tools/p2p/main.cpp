// kelvor-p2p show FILE: prints what Kelvor reads from a P2PQuake message or an array of
// messages (as the history returns them): a header line per message, then one line per
// area: its grade or intensity, its region or area code ("-" when none matches) and its
// name. What the reader left out goes to standard error. Exit code 0 when something
// was read, 1 when nothing was, 2 on a usage or file error.
//
// kelvor-p2p serve PORT [--every S] [--now] FILE...: P2P地震情報 on 127.0.0.1:PORT with the
// messages of the files (each a message or an array of them), in the order of their
// times: ws://127.0.0.1:PORT/v2/ws pushes the first S seconds (default 5) after the
// first connection and one more every S seconds; http://127.0.0.1:PORT/v2/history
// returns those pushed so far, newest first. A body without the envelope (the relay's
// samples) gets it: "code" from its shape (issue.eventId: 556, points or earthquake:
// 551, areas: 552), "id" from its file and place, "time" from its issue time. With
// --now every time of a message is moved so that it is issued the second it is pushed;
// the quake's own times ("earthquake") move as in the first message of its event, so
// that the reports of one quake still name one quake.
// Exit code 2 on a usage or file error; otherwise it serves until stopped.
#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "P2PMessage.h"
#include "ParseHelpers.h"
#include "TP2PRelay.h"
#include "TTsunamiRegions.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

void Out(const QString& line) { std::fprintf(stdout, "%s\n", line.toUtf8().constData()); }

// A zero time stands for "not given" and prints as "-".
QString Time(TDateTime t) { return t == 0 ? QStringLiteral("-") : FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), t); }

// A negative magnitude means unknown, so 0 still prints as "M0.0".
QString Magnitude(double m) { return m < 0 ? QStringLiteral("M不明") : QStringLiteral("M") + QString::number(m, 'f', 1); }

// A negative depth means unknown, while 0 prints as 0 km.
QString Depth(int d) { return d < 0 ? QStringLiteral("深さ不明") : QStringLiteral("深さ%1km").arg(d); }

// The seismic-intensity areas by name ("石川県能登" → 390).
QHash<QString, int> IntensityAreas() {
  QHash<QString, int> areas;
  for (const QString& line : LoadLinesFromResource(QStringLiteral("AREACODE"))) {
    const QStringList f = line.split(u',');
    // Lines with fewer than two fields are skipped. When a name occurs twice, the later line's
    // code replaces the earlier one.
    if (f.size() >= 2) areas.insert(f[1], f[0].toInt());
  }
  return areas;
}

// Looking up a missing name in the hash yields 0, so 0 has to mean "no code" here, and callers
// need no check of their own.
QString CodeText(int code) { return code > 0 ? QString::number(code) : QStringLiteral("-"); }

// The type held in the body variant picks the layout. A body of some other type prints nothing,
// not even the header line.
void Show(const TP2PMessage& m, const QHash<QString, int>& areas, const TTsunamiRegions& regions) {
  const QString head = QStringLiteral("%1 %2 %3").arg(m.Code).arg(m.Id, Time(m.Time));
  if (const auto* eew = std::get_if<TP2PEEW>(&m.Body)) {
    // The arg calls apply to the literal before the head is joined on, so a percent sign inside
    // the message's id cannot be taken for a placeholder.
    Out(head + QStringLiteral(" 緊急地震速報（警報） %1 第%2報 発表%3 %4 %5 %6%7")
                   .arg(eew->EventId)
                   .arg(eew->Serial)
                   .arg(Time(eew->IssueTime), eew->HypocenterName.isEmpty() ? QStringLiteral("震源不明") : eew->HypocenterName,
                        Magnitude(eew->Magnitude), Depth(eew->Depth), eew->Cancelled ? QStringLiteral(" 取消") : QString()));
    for (const TP2PEEWArea& a : eew->Areas) {
      // Kind code 11 is tested first and hides an arrival time given with it. With neither, the
      // text stays empty and the line ends after the area name.
      const QString arrival = a.KindCode == QLatin1String("11")  ? QStringLiteral("既に主要動到達と推測")
                              : a.ArrivalTime != 0                ? QStringLiteral("到達 ") + Time(a.ArrivalTime)
                                                                  : QString();
      Out(QStringLiteral("  %1 %2 %3%4")
              .arg(P2PScaleRangeText(a.ScaleFrom, a.ScaleTo), CodeText(areas.value(a.Name)), a.Name,
                   arrival.isEmpty() ? QString() : u' ' + arrival));
    }
  } else if (const auto* quake = std::get_if<TP2PQuake>(&m.Body)) {
    Out(head + QStringLiteral(" 地震情報 %1 発表%2 発生%3 %4 %5 %6 最大%7")
                   .arg(quake->Type, Time(quake->IssueTime), Time(quake->Time),
                        quake->HypocenterName.isEmpty() ? QStringLiteral("震源不明") : quake->HypocenterName,
                        Magnitude(quake->Magnitude), Depth(quake->Depth), P2PScaleText(quake->MaxScale)));
    // Only area points are looked up by name. For a station the code is forced to 0, which prints
    // "-", and its prefecture is put before the address.
    for (const TP2PQuakePoint& p : quake->Points)
      Out(QStringLiteral("  %1 %2 %3%4")
              .arg(P2PScaleText(p.Scale), CodeText(p.IsArea ? areas.value(p.Addr) : 0),
                   p.IsArea ? QString() : p.Pref + u' ', p.Addr));
  } else if (const auto* tsunami = std::get_if<TP2PTsunami>(&m.Body)) {
    Out(head + QStringLiteral(" 津波予報 %1 発表%2%3")
                   .arg(tsunami->Type, Time(tsunami->IssueTime), tsunami->Cancelled ? QStringLiteral(" 解除") : QString()));
    for (const TP2PTsunamiArea& a : tsunami->Areas) {
      // Find gives null for a name it does not know, and the code then falls back to 0, printed as
      // "-".
      const TTsunamiRegions::TRegion* region = regions.Find(a.Name);
      // The condition text has priority. The first-wave time is used only when that text is empty
      // and the time is set.
      QString first = a.FirstCondition;
      if (first.isEmpty() && a.FirstArrival != 0) first = QStringLiteral("第１波 ") + Time(a.FirstArrival);
      Out(QStringLiteral("  %1 %2 %3%4%5%6")
              .arg(P2PTsunamiGradeText(a.Grade), CodeText(region ? region->Code : 0), a.Name,
                   a.Immediate ? QStringLiteral(" 直ちに来襲") : QString(),
                   first.isEmpty() ? QString() : u' ' + first,
                   a.MaxHeightDescription.isEmpty() ? QString() : QStringLiteral(" 最大") + a.MaxHeightDescription));
    }
  }
}

using json = nlohmann::json;

QString StampOf(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), t); }

// Every time "yyyy/mm/dd hh:nn:ss[.zzz]" in `j` moved by `seconds`.
void MoveTimes(json& j, int64_t seconds) {
  if (j.is_object() || j.is_array()) {
    for (json& member : j) MoveTimes(member, seconds);
    return;
  }
  if (!j.is_string()) return;
  static const QRegularExpression stamp(QStringLiteral("^(\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2})(\\.\\d+)?$"));
  const QRegularExpressionMatch m = stamp.match(QString::fromStdString(j.get<std::string>()));
  if (!m.hasMatch()) return;
  const TDateTime t = ParseSlashDateTime(m.captured(1));
  if (t != 0) j = (StampOf(IncSecond(t, seconds)) + m.captured(2)).toStdString();
}

std::string TextOr(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The envelope a message on the wire has; false when the shape tells no code.
bool Envelope(json& m, const QString& file, int index, QString& error) {
  const json* issue = m.contains("issue") && m["issue"].is_object() ? &m["issue"] : nullptr;
  if (!m.contains("code")) {
    if (issue && issue->contains("eventId"))
      m["code"] = 556;
    else if (m.contains("points") || m.contains("earthquake"))
      m["code"] = 551;
    else if (m.contains("areas"))
      m["code"] = 552;
    else {
      error = QStringLiteral("%1: message %2 has no code, and its shape tells none").arg(file).arg(index);
      return false;
    }
  }
  if (!m.contains("id")) m["id"] = QStringLiteral("%1-%2").arg(QFileInfo(file).completeBaseName()).arg(index).toStdString();
  if (!m.contains("time")) {
    const std::string issued = issue ? TextOr(*issue, "time") : std::string();
    if (issued.empty()) {
      error = QStringLiteral("%1: message %2 has no time and no issue time").arg(file).arg(index);
      return false;
    }
    m["time"] = issued + ".000";
  }
  return true;
}

int Serve(const QStringList& args) {
  if (args.size() < 3) return -1;
  bool portOk = false;
  const int port = args[1].toInt(&portOk);
  double every = 5.0;
  bool now = false;
  QStringList files;
  for (qsizetype i = 2; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--every") && i + 1 < args.size()) {
      every = args[++i].toDouble();
    } else if (args[i] == QLatin1String("--now")) {
      now = true;
    } else {
      files << args[i];
    }
  }
  if (!portOk || port <= 0 || port > 65535 || every <= 0 || files.isEmpty()) return -1;

  struct TItem {
    json Message;
    TDateTime Time;
  };
  std::vector<TItem> items;
  for (const QString& name : files) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "kelvor-p2p: cannot read %s\n", qPrintable(name));
      return 2;
    }
    const QByteArray text = file.read(kP2PMaxText + 1);
    json doc = text.size() > kP2PMaxText ? json(json::value_t::discarded)
                                         : json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (doc.is_discarded() || !(doc.is_object() || doc.is_array())) {
      std::fprintf(stderr, "kelvor-p2p: %s is not a message or an array of messages\n", qPrintable(name));
      return 2;
    }
    if (doc.is_object()) doc = json::array({doc});
    int index = 0;
    for (json& m : doc) {
      QString error;
      if (!m.is_object() || !Envelope(m, name, index, error)) {
        std::fprintf(stderr, "kelvor-p2p: %s\n",
                     qPrintable(error.isEmpty() ? QStringLiteral("%1: message %2 is not an object").arg(name).arg(index) : error));
        return 2;
      }
      ++index;
      const QString time = QString::fromStdString(TextOr(m, "time")).left(19);
      items.push_back({m, ParseSlashDateTime(time)});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) { return a.Time < b.Time; });

  // Paced from the first connection on.
  auto started = std::make_shared<TDateTime>(0);
  auto made = std::make_shared<std::vector<TRelayMessage>>();
  auto eventShifts = std::make_shared<std::map<std::string, int64_t>>();
  TP2PRelay relay([=](TDateTime at) {
    std::vector<TRelayMessage> due;
    if (*started == 0) return due;
    while (made->size() < items.size()) {
      const size_t k = made->size();
      const TDateTime when = *started + every * double(k + 1) / SecsPerDay;
      if (when > at) break;
      json m = items[k].Message;
      if (now && items[k].Time != 0) {
        const int64_t shift = std::llround((TruncToSecond(when) - items[k].Time) * SecsPerDay);
        // The quake of a series keeps one time in all its messages, the shift of its first.
        std::string event;
        if (m.contains("earthquake") && m["earthquake"].is_object()) {
          if (m.contains("issue") && m["issue"].is_object()) event = TextOr(m["issue"], "eventId");
          if (event.empty()) event = TextOr(m["earthquake"], "time") + TextOr(m["earthquake"], "originTime");
        }
        const int64_t quakeShift = event.empty() ? shift : eventShifts->emplace(event, shift).first->second;
        for (auto it = m.begin(); it != m.end(); ++it) MoveTimes(it.value(), it.key() == "earthquake" ? quakeShift : shift);
      }
      made->push_back({when, m["code"].is_number_integer() ? m["code"].get<int>() : 0, QByteArray::fromStdString(m.dump())});
    }
    return *made;
  });
  relay.Connected = [started] {
    if (*started == 0) *started = SystemNow();
  };
  if (!relay.Listen(quint16(port))) {
    std::fprintf(stderr, "kelvor-p2p: cannot listen on 127.0.0.1:%d\n", port);
    return 2;
  }
  std::fprintf(stderr, "kelvor-p2p: serving %d messages on ws://127.0.0.1:%d/v2/ws and http://127.0.0.1:%d/v2/history\n",
               int(items.size()), port, port);
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  const char* usage = "usage: kelvor-p2p show FILE | kelvor-p2p serve PORT [--every S] [--now] FILE...\n";
  if (!args.isEmpty() && args[0] == QLatin1String("serve")) {
    const int code = Serve(args);
    if (code < 0) std::fprintf(stderr, "%s", usage);
    return code < 0 ? 2 : code;
  }
  if (args.size() != 2 || args[0] != QLatin1String("show")) {
    std::fprintf(stderr, "%s", usage);
    return 2;
  }
  QFile file(args[1]);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "kelvor-p2p: cannot read %s\n", qPrintable(args[1]));
    return 2;
  }
  const TP2PReadResult read = ReadP2PMessages(file.read(kP2PMaxText + 1));
  const QHash<QString, int> areas = IntensityAreas();
  const TTsunamiRegions regions;
  for (const TP2PMessage& m : read.Messages) Show(m, areas, regions);
  for (const QString& problem : read.Problems) std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
  if (read.OtherCodes > 0) std::fprintf(stderr, "%d messages of other codes passed over\n", read.OtherCodes);
  return read.Messages.empty() ? 1 : 0;
}
