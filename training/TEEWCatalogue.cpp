/*
 * Parses a comma-separated list of past earthquake warnings into events that own their reports,
 * then searches, sorts and words them for display. LoadList fills FEEWList from lines in which an
 * event line is followed by its report lines. Search picks events from that list by date, strength
 * and epicenter and passes the result through ListSort. The text methods at the end work on a
 * single record and need no loaded list.
 */
#include "TEEWCatalogue.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "ParseHelpers.h"
#include "SeismicCalc.h"
#include "TEpicenterTable.h"
#include "TLog.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The leading spaces are part of the marker, since fields are compared untrimmed.
const QString ReportMarker = QStringLiteral("  >>>>");

// Throws on bad text instead of returning a default; LoadList catches this and gives up the whole
// load.
int32_t IntegerField(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) throw std::runtime_error("'" + text.toStdString() + "' is not an integer");
  return value;
}

float DecimalField(const QString& text) {
  const std::optional<float> value = ParseFiniteSingle(text);
  if (!value) throw std::runtime_error("'" + text.toStdString() + "' is not a number");
  return *value;
}

// Accepts "10km" as well as "10" and gives 10 for both; text without a plain number gives 0 and is
// no error, unlike in IntegerField. The copy is there because remove changes the string in place.
int32_t DepthOf(const QString& depth) {
  bool ok = false;
  const int value = QString(depth).remove(QStringLiteral("km")).toInt(&ok, 10);
  return ok ? value : 0;
}

// An invalid date becomes 0, which Search relies on for an open start or end.
TDateTime DayStart(const QDate& date) {
  return date.isValid() ? EncodeDateTime(date.year(), date.month(), date.day()) : 0;
}

QString OneDecimal(double value) { return QString::number(value, 'f', 1); }

}  // namespace

// Limited both by the count stated on the event line and by the reports really read: a count of 5
// with 3 report lines gives 3, a count of 2 gives the first 2. The pointers belong to the event
// and are valid only as long as it lives.
std::vector<TReportRec*> TMainListRec::Reports() const {
  std::vector<TReportRec*> out;
  for (int32_t i = 0; i < ReportCount && size_t(i) < FReports.size(); ++i) out.push_back(FReports[size_t(i)].get());
  return out;
}

TDateTime TEEWCatalogue::ParseTime(const QString& text) {
  // Only the digit positions count; a part that is no number or an impossible date gives 0.
  return ParseSlashDateTime(text);
}

bool TEEWCatalogue::LoadBuiltIn() { return LoadList(LoadLinesFromResource(QStringLiteral("EEWData"))); }

// Drops just the list's own references; events that an earlier Search handed out stay alive with
// their holders.
void TEEWCatalogue::ClearEEWList() {
  FEEWList.clear();
  FLoaded = false;
}

// Replaces the former list. A malformed number ends the load with false, and the events read
// before it stay in FEEWList while FLastDate is not updated. Input without any event line still
// counts as loaded.
bool TEEWCatalogue::LoadList(const QStringList& lines) {
  if (!FEEWList.empty()) ClearEEWList();
  try {
    TMainListRec* current = nullptr;
    bool first = true;
    for (QString line : lines) {
      // A byte order mark would shift the digit positions that ParseTime reads in the first field.
      if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
      if (line.isEmpty()) continue;
      const QStringList f = line.split(u',');
      // Event and report lines both have nine fields; a line with any other number is passed over
      // without an error.
      if (f.size() != 9) continue;
      // A report line carries no event id; it belongs to the event line read most recently.
      if (f[0].startsWith(ReportMarker)) {
        if (!current) throw std::runtime_error("a report line before the first event line");
        auto report = std::make_unique<TReportRec>();
        report->ParentRec = current;
        report->ReportTime = ParseTime(f[1]);
        report->ReportNo = IntegerField(f[2]);
        report->Epicenter = TPointF{DecimalField(f[3]), DecimalField(f[4])};
        report->Magnitude = DecimalField(f[5]);
        report->Depth = f[6];
        report->DepthInt = DepthOf(f[6]);
        report->MaxShindo = f[7];
        report->MaxShindoDP = ShindoTextToValue(f[7]);
        report->IsAlert = f[8] == u"1";
        // Overwritten by each report, so the event ends up with the value of its last report and
        // not the largest: reports of 3, 5 and 4 leave 4. Search and ListSort work with this
        // value.
        current->MaxShindoDP = report->MaxShindoDP;
        current->FReports.push_back(std::move(report));
        continue;
      }
      auto event = std::make_shared<TMainListRec>();
      event->OriginTime = ParseTime(f[0]);
      event->ReportID = f[1];
      event->EpicenterCode = IntegerField(f[2]);
      event->Epicenter = TPointF{DecimalField(f[3]), DecimalField(f[4])};
      event->Magnitude = DecimalField(f[5]);
      event->Depth = f[6];
      event->DepthInt = DepthOf(f[6]);
      event->IsAlert = f[7] == u"1";
      event->ReportCount = IntegerField(f[8]);
      // Taken from the first event line in list order, as FLastDate is from the last; they span
      // the data only if the list is in time order.
      if (first) FFirstDate = event->OriginTime;
      first = false;
      // The raw pointer stays good after the move below, because the record itself does not change
      // its place when the shared pointer moves or the vector grows. ParentRec depends on this
      // too.
      current = event.get();
      FEEWList.push_back(std::move(event));
    }
    FLastDate = FEEWList.empty() ? 0 : FEEWList.back()->OriginTime;
    FLoaded = true;
    return true;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TTrainingForm.LoadList"), e);
  }
  return false;
}

// No value means that nothing but dates was asked for, so no search was made; an empty vector
// means that a search found nothing. The result shares its event records with the catalogue.
std::optional<std::vector<PMainListRec>> TEEWCatalogue::Search(const TSearchFilter& filter, TSortOrder order) const {
  if (filter.MagnitudeIndex == 0 && filter.ShindoIndex == 0 && !filter.EpicenterChosen) return std::nullopt;
  // The whole end day counts: up to, not including, the next day's midnight.
  const TDateTime from = DayStart(filter.StartDate);
  const TDateTime until = DayStart(filter.EndDate.addDays(1));
  std::vector<PMainListRec> lines;
  for (const PMainListRec& event : FEEWList) {
    // An until of 0 stands for no end date and drops the upper limit. An event whose time could
    // not be parsed has time 0 and falls out as soon as a later start date is given.
    if (event->OriginTime < from || (until > 0 && event->OriginTime >= until)) continue;
    // The choice index serves directly as the threshold: index 4 keeps magnitudes from 4.0 up, and
    // the intensity index works the same way.
    if (event->Magnitude < float(filter.MagnitudeIndex)) continue;
    if (event->MaxShindoDP < float(filter.ShindoIndex)) continue;
    // Code 0 matches any epicenter, so a chosen epicenter with code 0 lists all events that pass
    // the other tests.
    if (filter.EpicenterCode != 0 && filter.EpicenterCode != event->EpicenterCode) continue;
    lines.push_back(event);
  }
  ListSort(lines, order);
  return lines;
}

// Time and epicenter code run upwards, magnitude and intensity from the strongest down. The sort
// is stable, so ties keep their previous order, which after Search is the order of the loaded
// list.
void TEEWCatalogue::ListSort(std::vector<PMainListRec>& lines, TSortOrder order) {
  const auto less = [order](const PMainListRec& a, const PMainListRec& b) {
    switch (order) {
      case TSortOrder::Time:
        return a->OriginTime < b->OriginTime;
      case TSortOrder::Magnitude:
        return a->Magnitude > b->Magnitude;
      case TSortOrder::Shindo:
        return a->MaxShindoDP > b->MaxShindoDP;
      case TSortOrder::Epicenter:
        return a->EpicenterCode < b->EpicenterCode;
    }
    // Reached only by a value outside the four cases; all lines then count as equal and keep their
    // order.
    return false;
  };
  std::stable_sort(lines.begin(), lines.end(), less);
}

QString TEEWCatalogue::EventText(const TMainListRec& event) {
  return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), event.OriginTime) + QStringLiteral("  ") +
         TEpicenterTable::NameOf(event.EpicenterCode);
}

// The intensity here is the number kept from the last report, while ReportDetail shows the list's
// original text. The report count is the one stated on the event line and can differ from the
// number of reports held.
QString TEEWCatalogue::EventDetail(const TMainListRec& event) {
  return u'M' + OneDecimal(event.Magnitude) + QStringLiteral("  深さ:") + event.Depth + QStringLiteral("  最大震度:") +
         OneDecimal(event.MaxShindoDP) + QStringLiteral("  報数:") + QString::number(event.ReportCount);
}

QString TEEWCatalogue::DetailsHeading(const TMainListRec& event) {
  return QStringLiteral("発生時刻: ") + FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), event.OriginTime) +
         QStringLiteral("  震央: ") + TEpicenterTable::NameOf(event.EpicenterCode);
}

// Gives the time of day without the date, and X before Y as in the list's fields.
QString TEEWCatalogue::ReportText(const TReportRec& report) {
  return QStringLiteral("発報:") + FormatDateTime(QStringLiteral("hh:nn:ss"), report.ReportTime) +
         QStringLiteral(" 震源:") + OneDecimal(report.Epicenter.X) + u' ' + OneDecimal(report.Epicenter.Y) +
         QStringLiteral(" 深さ:") + report.Depth;
}

QString TEEWCatalogue::ReportDetail(const TReportRec& report) {
  return QStringLiteral("規模:") + OneDecimal(report.Magnitude) + QStringLiteral(" 最大震度:") + report.MaxShindo;
}

// The position of an entry is its meaning: Search uses the index as the lower limit, so the order
// must stay and entry n must read n.0, with entry 0 for no limit.
QStringList TEEWCatalogue::ChoiceTexts() {
  return {QStringLiteral("指定なし"), QStringLiteral("1.0以上"), QStringLiteral("2.0以上"), QStringLiteral("3.0以上"),
          QStringLiteral("4.0以上"),  QStringLiteral("5.0以上"), QStringLiteral("6.0以上")};
}
