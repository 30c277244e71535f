#include "TJmaListRows.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TLog.h"

#include <QDate>

#include <cmath>

namespace {
QString OneDecimal(double v) { return QString::number(v, 'f', 1); }
}  // namespace

QString TJmaListRows::HeaderText(TDateTime day) {
  static const char* const Weekdays[7] = {"月", "火", "水", "木", "金", "土", "日"};
  const TDateTimeParts p = DecodeDateTime(day);
  const int dow = QDate(p.Year, p.Month, p.Day).dayOfWeek();  // 1 Monday .. 7 Sunday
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
    const TDateTime day = std::floor(rec->OriginTime);
    if (FRows.empty() || day != FJMADate) {
      FJMADate = day;
      TJmaListRow header;
      header.IsHeader = true;
      header.Text = HeaderText(day);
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
