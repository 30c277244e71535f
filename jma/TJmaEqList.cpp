#include "TJmaEqList.h"

#include "DateTimeUtils.h"
#include "TLog.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace JmaEqList {

namespace {

// The titles in the order of TReportType; the last entry stands for every other title.
const std::array<QString, 5> ReportTitles{
    QStringLiteral("震源・震度情報"), QStringLiteral("震源速報"), QStringLiteral("震度速報"),
    QStringLiteral("遠地地震に関する情報"), QStringLiteral("顕著な地震の震源要素更新のお知らせ")};

// JMA's prefecture codes are the national ones: 1 北海道 .. 47 沖縄県.
const std::array<const char*, 47> Prefectures{
    "北海道", "青森県", "岩手県", "宮城県", "秋田県", "山形県", "福島県", "茨城県", "栃木県", "群馬県",
    "埼玉県", "千葉県", "東京都", "神奈川県", "新潟県", "富山県", "石川県", "福井県", "山梨県", "長野県",
    "岐阜県", "静岡県", "愛知県", "三重県", "滋賀県", "京都府", "大阪府", "兵庫県", "奈良県", "和歌山県",
    "鳥取県", "島根県", "岡山県", "広島県", "山口県", "徳島県", "香川県", "愛媛県", "高知県", "福岡県",
    "佐賀県", "長崎県", "熊本県", "大分県", "宮崎県", "鹿児島県", "沖縄県"};

// A latitude or longitude piece: a plain decimal, or above 180 degrees and
// minutes run together (+3542.0 is 35 degrees 42 minutes). Not a number reads as
// 0; minutes of 60 or more are no angle at all (NaN).
double CoordinateOf(const QString& piece) {
  bool ok = false;
  const double value = piece.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return 0.0;
  if (std::fabs(value) <= 180.0) return value;
  QString digits = piece;
  const bool negative = digits.startsWith(u'-');
  if (digits.startsWith(u'+') || negative) digits.remove(0, 1);
  qsizetype point = digits.indexOf(u'.');
  if (point < 0) point = digits.size();
  if (point < 3) return value;  // cannot be degrees and minutes; keep the plain reading
  const double degrees = digits.left(point - 2).toDouble();
  const double minutes = digits.mid(point - 2).toDouble();
  if (!(minutes < 60.0)) return std::nan("");
  const double result = degrees + minutes / 60.0;
  return negative ? -result : result;
}

// Deeper than any earthquake, or higher than any mountain: no depth at all.
constexpr qlonglong DeepestMetres = 1000000;
constexpr qlonglong HighestMetres = 10000;

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int Digits(const QString& t, qsizetype at, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = t[at + i];
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c.unicode() - u'0');
  }
  return v;
}

// JMA writes its times as "2023-12-27T22:47:00+09:00". That form is read here
// directly, as local time, with the zone offset looked up once per hour of UTC
// (kept in `offsets`): a list of hundreds of reports would otherwise spend most of
// its time in the general date parser. Any other form goes to the general parser.
bool ParseJmaTime(const QString& t, TDateTime& out, TZoneOffsets& offsets) {
  if (t.size() == 25 && t[4] == u'-' && t[7] == u'-' && t[10] == u'T' && t[13] == u':' && t[16] == u':' &&
      (t[19] == u'+' || t[19] == u'-') && t[22] == u':') {
    const int y = Digits(t, 0, 4), mo = Digits(t, 5, 2), d = Digits(t, 8, 2), h = Digits(t, 11, 2),
              mi = Digits(t, 14, 2), s = Digits(t, 17, 2), zh = Digits(t, 20, 2), zm = Digits(t, 23, 2);
    if (y > 1900 && mo >= 1 && mo <= 12 && d >= 1 && d <= 31 && h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 &&
        s < 60 && zh >= 0 && zh < 24 && zm >= 0 && zm < 60 && QDate::isValid(y, mo, d)) {
      const int64_t zone = (t[19] == u'-' ? -1 : 1) * (zh * 3600 + zm * 60);
      const int64_t utc = (DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s - zone) * 1000;
      if (offsets.size() > 20000) offsets.clear();
      const int64_t hour = utc / 3600000;
      auto it = offsets.find(hour);
      if (it == offsets.end())
        it = offsets.emplace(hour, int64_t(QDateTime::fromMSecsSinceEpoch(hour * 3600000).offsetFromUtc()) * 1000).first;
      out = double(utc + it->second) / MSecsPerDay + 25569.0;
      return true;
    }
  }
  return TryParseISO8601(t, out);
}

QString Text(const TJsonText& doc, const nlohmann::json& item, std::string_view path) {
  return TJsonText::Text(doc.Find(path, &item));
}

}  // namespace

TDateTime ListWindowStart(int getCount, TDateTime today) {
  int hours = 72;
  if (getCount == 1) hours = 168;
  if (getCount == 2) hours = 744;
  return std::floor(today) - hours / 24.0;
}

TReportType ReportTypeOfTitle(QString& title) {
  if (title == QStringLiteral("震源に関する情報")) title = QStringLiteral("震源速報");
  for (size_t i = 0; i < ReportTitles.size(); ++i)
    if (title.compare(ReportTitles[i], Qt::CaseInsensitive) == 0) return TReportType(i);
  return rtOthers;
}

QString PrefectureName(int code) {
  if (code < 1 || code > int(Prefectures.size())) return {};
  return QString::fromUtf8(Prefectures[size_t(code - 1)]);
}

void ParseCod(const QString& cod, TJmaRec& rec) {
  QString marked;
  marked.reserve(cod.size() + 4);
  for (const QChar c : cod) {
    if (c == u'+' || c == u'-') marked += u',';
    if (c != u'/') marked += c;
  }
  const QStringList pieces = marked.split(u',');
  rec.Epicenter = TPointF{0.0f, 0.0f};
  rec.Depth = QStringLiteral("-");
  // Piece 0 is whatever stood before the first sign (normally nothing).
  if (pieces.size() > 2) {
    const double lat = CoordinateOf(pieces[1]);
    const double lon = CoordinateOf(pieces[2]);
    // A point off the globe is no position: it stays (0, 0), which every view
    // shows as unknown.
    if (std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0) {
      rec.Epicenter.Y = float(lat);
      rec.Epicenter.X = float(lon);
    }
  }
  if (pieces.size() > 3) {
    bool ok = false;
    const qlonglong height = pieces[3].toLongLong(&ok);
    const double d = ok ? -double(height) : 0.0;
    if (ok && (height < -DeepestMetres || height > HighestMetres))
      rec.Depth = QStringLiteral("-");
    else if (d <= 0.0)
      rec.Depth = QStringLiteral("ごく浅い");
    else
      rec.Depth = QString::number(std::nearbyint(d / 1000.0), 'f', 0) + QStringLiteral("km");
  }
}

std::unique_ptr<TJmaRec> RecordOfItem(const TJsonText& doc, const nlohmann::json& item) {
  TZoneOffsets offsets;
  return RecordOfItem(doc, item, offsets);
}

std::unique_ptr<TJmaRec> RecordOfItem(const TJsonText& doc, const nlohmann::json& item, TZoneOffsets& offsets) {
  if (!item.is_object()) return nullptr;
  auto rec = std::make_unique<TJmaRec>();
  rec->Json = Text(doc, item, "json");
  if (!ParseJmaTime(Text(doc, item, "at"), rec->OriginTime, offsets)) rec->OriginTime = 0;
  rec->ID = Text(doc, item, "eid");
  rec->IsTraining = Text(doc, item, "ift").contains(QStringLiteral("_K"), Qt::CaseInsensitive);
  bool ok = false;
  rec->EpicenterCode = Text(doc, item, "acd").toInt(&ok);
  if (!ok) rec->EpicenterCode = 0;
  rec->EpicenterName = Text(doc, item, "anm");
  if (rec->EpicenterName.isEmpty()) rec->EpicenterCode = 0;
  if (doc.Has("ttl", &item)) {
    rec->Title = Text(doc, item, "ttl");
    rec->ReportType = ReportTypeOfTitle(rec->Title);
  } else {
    rec->ReportType = rtOthers;
  }
  if (rec->ReportType == rtIntensityOnly) {
    const nlohmann::json* ints = doc.Find("int", &item);
    if (ints && ints->is_array() && !ints->empty()) {
      const int code = Text(doc, ints->front(), "code").toInt(&ok);
      if (ok) rec->EpicenterName = PrefectureName(code);
    }
  }
  if (!ParseJmaTime(Text(doc, item, "rdt"), rec->ReportTime, offsets)) rec->ReportTime = 0;
  ParseCod(Text(doc, item, "cod"), *rec);
  const float mag = Text(doc, item, "mag").toFloat(&ok);
  rec->Magnitude = ok && std::isfinite(mag) ? mag : 0.0f;
  rec->MaxIntesity = Text(doc, item, "maxi");
  rec->HasDetails = false;
  return rec;
}

std::unique_ptr<TJmaRec> RecordOfRelayedReport(const TP2PQuake& quake) {
  static const struct {
    const char* Type;
    const char* Title;
  } kinds[] = {{"ScalePrompt", "震度速報"},
               {"Destination", "震源速報"},
               {"ScaleAndDestination", "震源・震度情報"},
               {"DetailScale", "震源・震度情報"},
               {"Foreign", "遠地地震に関する情報"}};
  auto rec = std::make_unique<TJmaRec>();
  for (const auto& k : kinds)
    if (quake.Type == QLatin1String(k.Type)) rec->Title = QString::fromUtf8(k.Title);
  if (rec->Title.isEmpty() || quake.IssueTime == 0) return nullptr;
  rec->ReportType = ReportTypeOfTitle(rec->Title);
  rec->Relayed = true;
  rec->OriginTime = quake.Time;
  rec->ReportTime = quake.IssueTime;
  rec->ID = FormatDateTime(QStringLiteral("yyyymmddhhnnss"), quake.Time);
  rec->EpicenterName = quake.HypocenterName;
  if (rec->ReportType == rtIntensityOnly && !quake.Points.empty()) rec->EpicenterName = quake.Points.front().Pref;
  // (0, 0) is no position, as in JMA's list.
  if (quake.Latitude >= -90.0 && quake.Latitude <= 90.0 && quake.Longitude >= -180.0 && quake.Longitude <= 180.0)
    rec->Epicenter = TPointF{float(quake.Longitude), float(quake.Latitude)};
  rec->Depth = quake.Depth < 0 ? QStringLiteral("-") : quake.Depth == 0 ? QStringLiteral("ごく浅い")
                                                                        : QStringLiteral("%1km").arg(quake.Depth);
  rec->Magnitude = quake.Magnitude > 0 ? float(quake.Magnitude) : 0.0f;
  static const struct {
    int Scale;
    const char* Text;
  } scales[] = {{10, "1"}, {20, "2"}, {30, "3"}, {40, "4"}, {45, "5-"}, {46, "5-"}, {50, "5+"}, {55, "6-"}, {60, "6+"}, {70, "7"}};
  for (const auto& sc : scales)
    if (quake.MaxScale == sc.Scale) rec->MaxIntesity = QString::fromLatin1(sc.Text);
  rec->Comments[0] = P2PAttribution();
  return rec;
}

std::vector<std::unique_ptr<TJmaRec>> GetEqList(const QByteArray& text, QString& lastJson, TDateTime windowStart,
                                                const std::function<bool()>& closing) {
  std::vector<std::unique_ptr<TJmaRec>> result;
  static const QString place = QStringLiteral("TJmaEqInfoForm.GetEqList");
  if (text.isEmpty()) return result;
  try {
    TJsonText doc;
    if (!doc.Parse(text)) {
      AddErrorLog(place, QStringLiteral("the list is not a JSON document"));
      return result;
    }
    if (!doc.Root().is_array()) {
      AddErrorLog(place, QStringLiteral("the list is not a JSON array"));
      return result;
    }
    // The newest report of the earlier refresh; lastJson moves on with the first taken now.
    const QString previous = lastJson;
    // Items that are no report, or whose time does not read, cannot be placed in
    // the list; one such item must not hide the reports after it. They are
    // skipped and counted in one line.
    size_t skipped = 0, firstSkipped = 0;
    const auto skip = [&](size_t position) {
      if (skipped++ == 0) firstSkipped = position;
    };
    const nlohmann::json& root = doc.Root();
    TZoneOffsets offsets;
    for (size_t position = 0; position < root.size(); ++position) {
      if (closing && closing()) break;
      const nlohmann::json& item = root[position];
      const nlohmann::json* json = item.is_object() ? doc.Find("json", &item) : nullptr;
      const QString name = TJsonText::Text(json);
      if (!item.is_object() || (json && !json->is_string() && !json->is_null()) || name.isEmpty()) {
        skip(position);
        continue;
      }
      if (name == previous) break;
      auto rec = RecordOfItem(doc, item, offsets);
      if (rec->OriginTime <= 0) {
        skip(position);
        continue;
      }
      if (rec->OriginTime < windowStart) break;
      if (result.empty()) lastJson = name;
      result.push_back(std::move(rec));
    }
    if (skipped > 0)
      AddErrorLog(place, QStringLiteral("items skipped (not a report, or no time): %1, the first: item %2")
                             .arg(skipped)
                             .arg(firstSkipped));
  } catch (const std::exception& e) {
    LogException(place, e);
  }
  return result;
}

QString SiteVersionOf(const QString& page) {
  static const QString marker = QStringLiteral("id=\"lastversion\">");
  const qsizetype at = page.indexOf(marker);
  if (at < 0) return {};
  const qsizetype from = at + marker.size();
  const qsizetype end = page.indexOf(QStringLiteral("</span>"), from);
  return end < 0 ? page.mid(from) : page.mid(from, end - from);
}

int BuildNumberOf(const QString& version) {
  const QStringList pieces = version.split(u'.');
  if (pieces.size() != 4) return 0;
  bool ok = false;
  const int build = pieces[3].trimmed().toInt(&ok);
  return ok ? build : 0;
}

}  // namespace JmaEqList
