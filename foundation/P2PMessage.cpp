/*
 * Turns relayed JSON text into typed messages, and intensity and tsunami codes into display text.
 * The text is checked for size and syntax, then each object is read on its own: its code picks one
 * of three body readers, and a fresh TReader collects what was wrong with it. Wrong optional
 * members cost only themselves, while a wrong required one drops that message and leaves its
 * neighbours alone. Whatever was left out ends as a line in the result's problem list, so
 * malformed input is reported there and not by an exception.
 */
#include "P2PMessage.h"

#include "DateTimeUtils.h"
#include "ParseHelpers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

using json = nlohmann::json;

// Reads the members of one message, noting every member that is there but not of
// its kind; a required member that is missing or wrong makes the message fail.
class TReader {
 public:
  // Paths such as "areas[2].scaleTo" of members passed over; the message is still kept.
  QStringList Ignored;
  // Why the message cannot be used; empty as long as no required member has failed.
  QString Failure;

  // The pointer returned points into the parsed document and is valid only while that lives. Null
  // covers both absent and wrong kind, so callers only test the pointer.
  const json* Object(const json& parent, const char* key, const QString& where, bool required = false) {
    const json* v = Member(parent, key);
    if (v && v->is_object()) return v;
    Note(v, where + QLatin1String(key), QStringLiteral("an object"), required);
    return nullptr;
  }
  const json* Array(const json& parent, const char* key, const QString& where) {
    const json* v = Member(parent, key);
    if (v && v->is_array()) return v;
    Note(v, where + QLatin1String(key), QStringLiteral("a list"), false);
    return nullptr;
  }
  QString Text(const json& parent, const char* key, const QString& where, bool required = false) {
    const json* v = Member(parent, key);
    if (v && v->is_string()) return QString::fromUtf8(v->get_ref<const std::string&>().c_str());
    Note(v, where + QLatin1String(key), QStringLiteral("a text"), required);
    return {};
  }
  double Number(const json& parent, const char* key, const QString& where, double fallback) {
    const json* v = Member(parent, key);
    if (v && v->is_number()) {
      const double d = v->get<double>();
      if (std::isfinite(d)) return d;
    }
    // Reached for a missing member, another kind or a number that is not finite; Note tells these
    // apart, and a missing one goes unrecorded.
    Note(v, where + QLatin1String(key), QStringLiteral("a number"), false);
    return fallback;
  }
  int Integer(const json& parent, const char* key, const QString& where, int fallback) {
    const double d = Number(parent, key, where, fallback);
    // The range is checked before rounding because a value too large for int could not be
    // converted reliably. 2e9 is therefore noted and replaced by the fallback.
    if (d < -1e6 || d > 1e6) {
      Ignored << where + QLatin1String(key);
      return fallback;
    }
    return int(std::lround(d));
  }
  bool Boolean(const json& parent, const char* key, const QString& where) {
    const json* v = Member(parent, key);
    if (v && v->is_boolean()) return v->get<bool>();
    Note(v, where + QLatin1String(key), QStringLiteral("true or false"), false);
    return false;
  }
  // A time "yyyy/mm/dd hh:nn:ss" (with or without ".mmm"); 0 when absent, null or empty.
  TDateTime Time(const json& parent, const char* key, const QString& where, bool required = false) {
    const json* v = Member(parent, key);
    if (!v || v->is_null() || (v->is_string() && v->get_ref<const std::string&>().empty())) {
      Note(v, where + QLatin1String(key), QStringLiteral("a time"), required);
      return 0;
    }
    if (v->is_string()) {
      const QString text = QString::fromUtf8(v->get_ref<const std::string&>().c_str());
      // The first 19 characters are the date and time to the second; a fraction is handled apart,
      // and 0 from the parser means unreadable.
      TDateTime t = ParseSlashDateTime(text.left(19));
      if (t != 0 && text.size() > 20 && text[19] == u'.') {
        bool ok = false;
        // Padding on the right makes the digits a fraction: ".5" becomes "500", so 500 ms and not
        // 5.
        const int ms = text.mid(20, 3).leftJustified(3, u'0').toInt(&ok);
        if (ok) t = IncMilliSecond(t, ms);
      }
      // Only the bare 19 characters, or a dot with one to three more, are accepted. Longer text,
      // such as one with a zone suffix, is refused rather than read as if the rest were not there.
      if (t != 0 && (text.size() == 19 || (text.size() > 20 && text.size() <= 23 && text[19] == u'.'))) return t;
    }
    Note(v, where + QLatin1String(key), QStringLiteral("a time"), required);
    return 0;
  }

 private:
  // Finds without inserting; a parent that is not an object simply has no members.
  static const json* Member(const json& parent, const char* key) {
    if (!parent.is_object()) return nullptr;
    const auto it = parent.find(key);
    return it == parent.end() ? nullptr : &*it;
  }
  // Absent or null optional members are normal; anything else is noted.
  void Note(const json* v, const QString& name, const QString& kind, bool required) {
    if (required) {
      // The first failure is kept, since later ones are often only its consequences. A required
      // member that is null counts as present but of the wrong kind.
      if (Failure.isEmpty()) Failure = name + (v ? QStringLiteral(" is not ") + kind : QStringLiteral(" is missing"));
      return;
    }
    if (v && !v->is_null()) Ignored << name;
  }
};

void ReadHypocenter(TReader& r, const json* h, const QString& where, QString& name, double& lat, double& lon,
                    int& depth, double& mag, double unknownPlace) {
  // Without a hypocenter object the caller's variables keep the defaults of their struct. With
  // one, unknownPlace stands in for missing coordinates: 0 for warnings, -200 for quake reports.
  if (!h) return;
  name = r.Text(*h, "name", where);
  lat = r.Number(*h, "latitude", where, unknownPlace);
  lon = r.Number(*h, "longitude", where, unknownPlace);
  depth = r.Integer(*h, "depth", where, -1);
  mag = r.Number(*h, "magnitude", where, -1.0);
}

// Calls `read(item, where, key text)` for every object of the list `key` whose member
// `nameKey` is a text that is not empty; other items are noted and passed over.
template <typename F>
void ForEachNamed(TReader& r, const json& m, const char* key, const char* nameKey, F read) {
  const json* list = r.Array(m, key, QString());
  if (!list) return;
  size_t index = 0;
  for (const json& item : *list) {
    // The index also advances over items that are skipped, so the path names the position in the
    // received list. The closing dot lets member names be appended, and is chopped off when the
    // item itself is noted.
    const QString where = QStringLiteral("%1[%2].").arg(QLatin1String(key)).arg(index++);
    const QString name = item.is_object() ? r.Text(item, nameKey, where) : QString();
    if (name.isEmpty())
      r.Ignored << where.chopped(1);
    else
      read(item, where, name);
  }
}

std::optional<TP2PEEW> ReadEEW(TReader& r, const json& m) {
  TP2PEEW eew;
  const json* issue = r.Object(m, "issue", QString(), true);
  if (!issue) return std::nullopt;
  eew.EventId = r.Text(*issue, "eventId", QStringLiteral("issue."), true);
  // Text returns an empty string both for a failed member and for a genuinely empty one, so
  // Failure is tested first and emptiness gets its own reason below.
  if (!r.Failure.isEmpty()) return std::nullopt;
  if (eew.EventId.isEmpty()) {
    r.Failure = QStringLiteral("issue.eventId is empty");
    return std::nullopt;
  }
  eew.IssueTime = r.Time(*issue, "time", QStringLiteral("issue."));
  // The serial is a text in the relay's messages; a number is taken too.
  const auto serial = issue->find("serial");
  // The kind is tested beforehand so that a numeric serial does not go through Text, which would
  // note it as wrong.
  if (serial != issue->end() && serial->is_number())
    eew.Serial = r.Integer(*issue, "serial", QStringLiteral("issue."), 0);
  else
    eew.Serial = StrToIntZero(r.Text(*issue, "serial", QStringLiteral("issue.")));
  eew.Cancelled = r.Boolean(m, "cancelled", QString());
  if (const json* q = r.Object(m, "earthquake", QString())) {
    eew.OriginTime = r.Time(*q, "originTime", QStringLiteral("earthquake."));
    eew.ArrivalTime = r.Time(*q, "arrivalTime", QStringLiteral("earthquake."));
    eew.Condition = r.Text(*q, "condition", QStringLiteral("earthquake."));
    ReadHypocenter(r, r.Object(*q, "hypocenter", QStringLiteral("earthquake.")), QStringLiteral("earthquake.hypocenter."),
                   eew.HypocenterName, eew.Latitude, eew.Longitude, eew.Depth, eew.Magnitude, 0.0);
  }
  ForEachNamed(r, m, "areas", "name", [&](const json& a, const QString& where, const QString& name) {
    TP2PEEWArea area;
    area.Name = name;
    area.Pref = r.Text(a, "pref", where);
    // -1 marks an unknown intensity, as 0 is itself a valid code.
    area.ScaleFrom = r.Integer(a, "scaleFrom", where, -1);
    area.ScaleTo = r.Integer(a, "scaleTo", where, -1);
    area.KindCode = r.Text(a, "kindCode", where);
    area.ArrivalTime = r.Time(a, "arrivalTime", where);
    eew.Areas.push_back(area);
  });
  return eew;
}

std::optional<TP2PQuake> ReadQuake(TReader& r, const json& m) {
  TP2PQuake quake;
  const json* issue = r.Object(m, "issue", QString(), true);
  const json* q = r.Object(m, "earthquake", QString(), true);
  // Both objects are looked up before this test; if both are missing, Failure names the issue,
  // which was read first.
  if (!issue || !q) return std::nullopt;
  quake.Expire = r.Time(m, "expire", QString());
  quake.Source = r.Text(*issue, "source", QStringLiteral("issue."));
  quake.IssueTime = r.Time(*issue, "time", QStringLiteral("issue."));
  quake.Type = r.Text(*issue, "type", QStringLiteral("issue."));
  quake.Correct = r.Text(*issue, "correct", QStringLiteral("issue."));
  quake.Time = r.Time(*q, "time", QStringLiteral("earthquake."));
  ReadHypocenter(r, r.Object(*q, "hypocenter", QStringLiteral("earthquake.")), QStringLiteral("earthquake.hypocenter."),
                 quake.HypocenterName, quake.Latitude, quake.Longitude, quake.Depth, quake.Magnitude, -200.0);
  // -1 stands for no known maximum, distinct from code 0.
  quake.MaxScale = r.Integer(*q, "maxScale", QStringLiteral("earthquake."), -1);
  quake.DomesticTsunami = r.Text(*q, "domesticTsunami", QStringLiteral("earthquake."));
  quake.ForeignTsunami = r.Text(*q, "foreignTsunami", QStringLiteral("earthquake."));
  ForEachNamed(r, m, "points", "addr", [&](const json& p, const QString& where, const QString& addr) {
    TP2PQuakePoint point;
    point.Addr = addr;
    point.Pref = r.Text(p, "pref", where);
    point.Scale = r.Integer(p, "scale", where, -1);
    point.IsArea = r.Boolean(p, "isArea", where);
    quake.Points.push_back(point);
  });
  if (const json* comments = r.Object(m, "comments", QString()))
    quake.FreeFormComment = r.Text(*comments, "freeFormComment", QStringLiteral("comments."));
  return quake;
}

std::optional<TP2PTsunami> ReadTsunami(TReader& r, const json& m) {
  TP2PTsunami tsunami;
  const json* issue = r.Object(m, "issue", QString(), true);
  if (!issue) return std::nullopt;
  tsunami.Expire = r.Time(m, "expire", QString());
  tsunami.Source = r.Text(*issue, "source", QStringLiteral("issue."));
  tsunami.IssueTime = r.Time(*issue, "time", QStringLiteral("issue."));
  tsunami.Type = r.Text(*issue, "type", QStringLiteral("issue."));
  tsunami.Cancelled = r.Boolean(m, "cancelled", QString());
  ForEachNamed(r, m, "areas", "name", [&](const json& a, const QString& where, const QString& name) {
    TP2PTsunamiArea area;
    area.Name = name;
    area.Grade = r.Text(a, "grade", where);
    area.Immediate = r.Boolean(a, "immediate", where);
    // A region without a first-height object keeps arrival time 0 and an empty condition; the same
    // holds for the maximum height below.
    if (const json* first = r.Object(a, "firstHeight", where)) {
      area.FirstArrival = r.Time(*first, "arrivalTime", where + QStringLiteral("firstHeight."));
      area.FirstCondition = r.Text(*first, "condition", where + QStringLiteral("firstHeight."));
    }
    if (const json* max = r.Object(a, "maxHeight", where)) {
      area.MaxHeightDescription = r.Text(*max, "description", where + QStringLiteral("maxHeight."));
      area.MaxHeight = r.Number(*max, "value", where + QStringLiteral("maxHeight."), 0.0);
    }
    tsunami.Areas.push_back(area);
  });
  return tsunami;
}

// Keeps an overlong id from swamping a problem line: beyond 40 characters it is cut and marked
// with an ellipsis.
QString Shown(const QString& id) { return id.size() > 40 ? id.left(40) + QStringLiteral("…") : id; }

// Appends at most one message and at most one problem line to the result. The code is settled
// before the id and body are checked, so codes that are not read raise no complaints about their
// content.
void ReadOne(const json& m, qsizetype index, TP2PReadResult& out) {
  const QString at = QStringLiteral("P2P message %1").arg(index);
  if (!m.is_object()) {
    out.Problems << at + QStringLiteral(": not an object");
    return;
  }
  TReader r;
  TP2PMessage message;
  // A missing code becomes 0 and ends below as an unknown code.
  message.Code = r.Integer(m, "code", QString(), 0);
  message.Id = r.Text(m, "id", QString());
  const QString name = QStringLiteral("P2P %1 %2").arg(message.Code).arg(Shown(message.Id));
  if (message.Code != 551 && message.Code != 552 && message.Code != 556) {
    // Peers (555), detections (554), felt reports (561, 9611) and the like are not read.
    static const int others[] = {554, 555, 561, 9611};
    // Known but unread codes are only counted, so ordinary traffic does not fill the problem list;
    // any other code is reported.
    if (std::find(std::begin(others), std::end(others), message.Code) != std::end(others))
      ++out.OtherCodes;
    else
      out.Problems << name + QStringLiteral(": unknown code");
    return;
  }
  if (message.Id.isEmpty()) {
    out.Problems << name + QStringLiteral(": no id");
    return;
  }
  message.Time = r.Time(m, "time", QString());
  bool ok = false;
  // Accepts any of the three optional types and moves its value into the variant. The ok flag is
  // needed because Body starts out holding an empty TP2PEEW and cannot itself show that reading
  // failed.
  auto take = [&](auto body) {
    if (!body) return;
    message.Body = std::move(*body);
    ok = true;
  };
  if (message.Code == 556)
    take(ReadEEW(r, m));
  else if (message.Code == 551)
    take(ReadQuake(r, m));
  else
    take(ReadTsunami(r, m));
  // Each body reader sets Failure before it returns nothing, so the line always has a reason to
  // give.
  if (!ok) {
    out.Problems << name + QStringLiteral(": left out, ") + r.Failure;
    return;
  }
  if (!r.Ignored.isEmpty()) {
    // At most five paths are listed: with eight ignored, the line holds five and then "… (8 in
    // all)".
    QStringList first = r.Ignored.mid(0, 5);
    if (r.Ignored.size() > 5) first << QStringLiteral("… (%1 in all)").arg(r.Ignored.size());
    out.Problems << name + QStringLiteral(": read without ") + first.join(QStringLiteral(", "));
  }
  // Written anew from the parsed object, so one item of an array becomes a text of its own.
  // Spacing and member order may differ from what was received.
  message.Text = QByteArray::fromStdString(m.dump());
  out.Messages.push_back(std::move(message));
}

}  // namespace

TP2PReadResult ReadP2PMessages(const QByteArray& text) {
  TP2PReadResult out;
  // Checked before parsing, because the parsed tree can take far more memory than the text.
  // Exactly kP2PMaxText bytes still pass.
  if (text.size() > kP2PMaxText) {
    out.Problems << QStringLiteral("P2P text of %1 bytes refused (more than %2)").arg(text.size()).arg(kP2PMaxText);
    return out;
  }
  // The parser would stop at a NUL byte and take what came before it for the whole text.
  const json doc = text.contains('\0') ? json(json::value_t::discarded)
                                        : json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
  // With exceptions switched off, the parser marks bad input as discarded. Empty text ends here
  // too, while an empty array is valid and gives no messages and no problems.
  if (doc.is_discarded()) {
    out.Problems << QStringLiteral("P2P text is not JSON (%1 bytes)").arg(text.size());
    return out;
  }
  if (doc.is_array()) {
    qsizetype index = 0;
    for (const json& m : doc) ReadOne(m, index++, out);
  } else {
    // A lone value is treated as item 0; if it is not an object, ReadOne reports it.
    ReadOne(doc, 0, out);
  }
  return out;
}

QString P2PAttribution() { return QStringLiteral("出典：気象庁（P2P地震情報経由）"); }

namespace {

// JMA's intensity codes: the text, and an intensity within the class (none for
// 0 and the estimated "5弱以上").
const struct {
  int Scale;
  const char* Text;
  // Not simply the code divided by ten: 60 gives 6.0 but 70 gives 6.5, where class 7 begins. -1
  // means no usable intensity.
  float Shindo;
} kP2PScales[] = {{10, "震度1", 1.0f},   {20, "震度2", 2.0f},   {30, "震度3", 3.0f},
                  {40, "震度4", 4.0f},   {45, "震度5弱", 4.5f}, {46, "震度5弱以上（推定）", -1.0f},
                  {50, "震度5強", 5.0f}, {55, "震度6弱", 5.5f}, {60, "震度6強", 6.0f},
                  {70, "震度7", 6.5f},   {0, "震度0", -1.0f}};

}  // namespace

QString P2PScaleText(int scale) {
  // Codes must match exactly; -1 or a value between the classes, such as 42, falls through to the
  // unknown text.
  for (const auto& s : kP2PScales)
    if (s.Scale == scale) return QString::fromUtf8(s.Text);
  return QStringLiteral("震度不明");
}

float P2PScaleShindo(int scale) {
  for (const auto& s : kP2PScales)
    if (s.Scale == scale) return s.Shindo;
  return -1.0f;
}

QString P2PScaleRangeText(int from, int to) {
  const QString low = P2PScaleText(from);
  // 99 is an open upper end and no entry of the table, so it is handled before any lookup: 45 to
  // 99 gives "震度5弱以上".
  if (to == 99) return low + QStringLiteral("以上");
  // An unknown upper end or equal ends show the lower one alone, so 40 to 40 is "震度4".
  if (to == from || to < 0) return low;
  // mid(2) drops the leading "震度" of the second text: 40 to 45 gives "震度4～5弱". Each table text has
  // to begin with those two characters for this to work.
  return low + QStringLiteral("～") + P2PScaleText(to).mid(2);
}

QString P2PTsunamiGradeText(const QString& grade) {
  // The comparison is case-sensitive; a grade that matches none is returned unchanged, so a new
  // one still shows up.
  if (grade == QLatin1String("MajorWarning")) return QStringLiteral("大津波警報");
  if (grade == QLatin1String("Warning")) return QStringLiteral("津波警報");
  if (grade == QLatin1String("Watch")) return QStringLiteral("津波注意報");
  if (grade == QLatin1String("Forecast")) return QStringLiteral("津波予報");
  if (grade == QLatin1String("Unknown")) return QStringLiteral("不明");
  return grade;
}
