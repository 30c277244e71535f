/*
 * Turns earthquake records into list rows and keeps them grouped by day. Adding, inserting and
 * replacing share one pattern: the texts and glyph are worked out from the record first, and only
 * then does the row take ownership of it. FJMADate is the day of the top header and tells Add
 * whether a new section starts; for older reports Insert finds the section from the neighbouring
 * rows instead. Once the list has rows, row 0 is a header, so a new top report goes in at position
 * 1.
 */
#include "TJmaListRows.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TLog.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {
QString OneDecimal(double v) { return QString::number(v, 'f', 1); }
}  // namespace

QString TJmaListRows::HeaderText(TDateTime day) {
  static const char* const Weekdays[7] = {"月", "火", "水", "木", "金", "土", "日"};
  const TDateTimeParts p = DecodeDateTime(day);
  const int dow = QDate(p.Year, p.Month, p.Day).dayOfWeek();  // 1 Monday .. 7 Sunday
  // QDate gives 0 for an invalid date, which leaves the brackets empty instead of reading outside
  // the table. A Wednesday is 3 and takes entry 2, "水".
  const QString weekday = dow >= 1 && dow <= 7 ? QString::fromUtf8(Weekdays[dow - 1]) : QString();
  return FormatDateTime(QStringLiteral("yyyy/mm/dd"), day) + QStringLiteral("（") + weekday + QStringLiteral("）");
}

QString TJmaListRows::ItemText(const TJmaRec& rec) {
  return FormatDateTime(QStringLiteral("hh:nn"), rec.OriginTime) + u' ' + rec.EpicenterName;
}

QString TJmaListRows::DetailText(const TJmaRec& rec) {
  if (rec.ReportType == rtNormal) {
    // (0, 0) is no position (none was given, or it lay off the globe).
    const QString where = rec.Epicenter.X == 0.0f && rec.Epicenter.Y == 0.0f
                              ? QStringLiteral("- ")
                              : OneDecimal(rec.Epicenter.Y) + QStringLiteral("N ") + OneDecimal(rec.Epicenter.X) +
                                    QStringLiteral("E ");
    return u'M' + OneDecimal(rec.Magnitude) + u' ' + where + u' ' + rec.Depth;
  }
  return FormatDateTime(QStringLiteral("［hh:nn発表］"), rec.ReportTime) + rec.Title;
}

int TJmaListRows::ImageIndexOf(const TJmaRec& rec) {
  switch (rec.ReportType) {
    case rtEpicenterOnly:
      return 12;
    case rtTeleseism:
      return 13;
    case rtEpicenterChanged:
    case rtOthers:
      return 14;
    case rtNormal:
    case rtIntensityOnly:
      break;
  }
  // Only the two types that break out of the switch get here; their glyph comes from the maximum
  // intensity, the others have a fixed one.
  return ShindoToIconIndex(ShindoTextToValue(rec.MaxIntesity));
}

TJmaListRows::TAdded TJmaListRows::Add(std::unique_ptr<TJmaRec> rec) {
  TAdded added;
  if (!rec) return added;
  try {
    TJmaListRow row;
    row.Text = ItemText(*rec);
    row.Detail = DetailText(*rec);
    row.ImageIndex = ImageIndexOf(*rec);
    // The whole part of a TDateTime is the day and the fraction is the time, so the floor is local
    // midnight of the origin day. It has to be read before the record is moved into the row.
    const TDateTime day = std::floor(rec->OriginTime);
    if (FRows.empty() || day != FJMADate) {
      FJMADate = day;
      TJmaListRow header;
      header.IsHeader = true;
      header.Text = HeaderText(day);
      header.Day = day;
      FRows.push_front(std::move(header));
      added.HeaderAdded = true;
    }
    row.Rec = std::move(rec);
    FRows.insert(FRows.begin() + 1, std::move(row));
    added.Ok = true;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TJmaEqInfoForm.SetListview"), e);
  }
  return added;
}

int TJmaListRows::FindReport(const QString& title, TDateTime reportTime) const {
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TJmaListRow& row = FRows[i];
    // Report times are whole minutes: equal within a second.
    if (!row.IsHeader && row.Rec && row.Rec->Title == title && std::abs(row.Rec->ReportTime - reportTime) < 1.0 / 86400.0)
      return int(i);
  }
  return -1;
}

// The row keeps its position even if the new record has other times. The old record is destroyed
// here, so pointers to it must not be used afterwards.
bool TJmaListRows::Replace(int row, std::unique_ptr<TJmaRec> rec) {
  if (!rec || row < 0 || size_t(row) >= FRows.size() || FRows[size_t(row)].IsHeader) return false;
  TJmaListRow& r = FRows[size_t(row)];
  r.Text = ItemText(*rec);
  r.Detail = DetailText(*rec);
  r.ImageIndex = ImageIndexOf(*rec);
  r.Rec = std::move(rec);
  return true;
}

TJmaListRows::TInserted TJmaListRows::Insert(std::unique_ptr<TJmaRec> rec) {
  TInserted inserted;
  if (!rec) return inserted;
  // Newer than every report (or the first): the top, as Add puts it.
  const auto first = std::find_if(FRows.begin(), FRows.end(), [](const TJmaListRow& r) { return !r.IsHeader; });
  // Strictly newer only: a report with the same report time as the top one takes the path below
  // and lands under it.
  if (first == FRows.end() || first->Rec->ReportTime < rec->ReportTime) {
    const TAdded added = Add(std::move(rec));
    inserted.Ok = added.Ok;
    inserted.HeaderAdded = added.HeaderAdded;
    inserted.Row = added.Ok ? 1 : -1;
    return inserted;
  }
  // Older: after the last row that is newer, in its day's section.
  size_t pos = 0;
  while (pos < FRows.size() && (FRows[pos].IsHeader || FRows[pos].Rec->ReportTime >= rec->ReportTime)) ++pos;
  const TDateTime day = std::floor(rec->OriginTime);
  auto dayOf = [&](size_t i) { return FRows[i].IsHeader ? FRows[i].Day : std::floor(FRows[i].Rec->OriginTime); };
  // A header at `pos` already stands for the next older section.
  while (pos > 0 && FRows[pos - 1].IsHeader) --pos;
  TJmaListRow row;
  row.Text = ItemText(*rec);
  row.Detail = DetailText(*rec);
  row.ImageIndex = ImageIndexOf(*rec);
  row.Rec = std::move(rec);
  // Rows are ordered by report time but grouped by origin day, so the day is compared on both
  // sides of the gap. With rows 27th header, A, 26th header, B and a report between A and B, `pos`
  // is now 2: a report of the 27th goes in there, at the end of its section.
  const bool sameDayAbove = pos > 0 && !FRows[pos - 1].IsHeader && dayOf(pos - 1) == day;
  const bool sameDayHeaderHere = pos < FRows.size() && FRows[pos].IsHeader && dayOf(pos) == day;
  // A report of the 26th in that example steps past the header and becomes row 3, above B.
  if (sameDayHeaderHere) ++pos;
  // With neither neighbour of that day, a header goes in first and the report follows it. FJMADate
  // stays as it is, because the top section has not changed.
  if (!sameDayAbove && !sameDayHeaderHere) {
    TJmaListRow header;
    header.IsHeader = true;
    header.Text = HeaderText(day);
    header.Day = day;
    FRows.insert(FRows.begin() + qsizetype(pos), std::move(header));
    ++pos;
    inserted.HeaderAdded = true;
  }
  FRows.insert(FRows.begin() + qsizetype(pos), std::move(row));
  inserted.Ok = true;
  inserted.Row = int(pos);
  return inserted;
}
