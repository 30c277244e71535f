#pragma once

#include "KelvorTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct TMainListRec;

// One report of a past warning, as the catalogue lists it.
struct TReportRec {
  TDateTime ReportTime = 0;
  int32_t ReportNo = 0;
  TPointF Epicenter;     // X longitude, Y latitude
  TPoint EpicenterXY;    // map position, filled when a replay starts
  float Magnitude = 0.0f;
  QString Depth;         // as written, e.g. "10km"
  QString MaxShindo;     // intensity label, e.g. "02", "5-"
  bool IsAlert = false;
  TMainListRec* ParentRec = nullptr;  // the event that owns the report
  int32_t DepthInt = 0;
  float MaxShindoDP = 0.0f;
};

// One past warning (event) with its reports.
struct TMainListRec {
  TDateTime OriginTime = 0;
  QString ReportID;
  int32_t EpicenterCode = 0;
  TPointF Epicenter;
  TPoint EpicenterXY;  // not filled for events
  float Magnitude = 0.0f;
  QString Depth;
  bool IsAlert = false;
  int32_t ReportCount = 0;
  std::vector<std::unique_ptr<TReportRec>> FReports;  // in file order
  int32_t DepthInt = 0;
  float MaxShindoDP = 0.0f;  // the value of the event's last report line

  // The reports that count: those at the indexes below ReportCount that exist.
  std::vector<TReportRec*> Reports() const;
  bool IsFinal(const TReportRec& report) const { return report.ReportNo == ReportCount; }
};

// Events are shared: the replay's time table keeps the event it plays alive
// after the catalogue has let it go.
using PMainListRec = std::shared_ptr<TMainListRec>;

enum class TSortOrder { Time, Magnitude, Epicenter, Shindo };

// The search of the event list. Choice k of the magnitude and intensity lists
// means "at least k"; 0 is "指定なし".
struct TSearchFilter {
  QDate StartDate;
  QDate EndDate;
  int MagnitudeIndex = 5;
  int ShindoIndex = 0;
  // 0: every epicentre. EpicenterChosen is false while the epicentre text says "指定なし".
  int32_t EpicenterCode = 0;
  bool EpicenterChosen = false;
};

// The catalogue of past warnings ("EEWData"): loading with every field rule,
// the search, the sort orders and the texts of the event and report lists.
class TEEWCatalogue {
 public:
  // Reads catalogue lines (the built-in catalogue by LoadBuiltIn). Lines without exactly
  // nine fields are skipped; a field that is no number, or a report line before
  // the first event line, ends the load at that line with an error logged as
  // "TTrainingForm.LoadList" (the events read so far stay, but the catalogue
  // does not count as loaded). True when the whole text was read.
  bool LoadList(const QStringList& lines);
  bool LoadBuiltIn();
  void ClearEEWList();

  const std::vector<PMainListRec>& EEWList() const { return FEEWList; }
  bool Loaded() const { return FLoaded; }
  TDateTime FirstDate() const { return FFirstDate; }
  TDateTime LastDate() const { return FLastDate; }

  // The events that pass the filter, in file order, sorted; nullopt when every
  // filter stands at "指定なし" (the list then keeps its lines).
  std::optional<std::vector<PMainListRec>> Search(const TSearchFilter& filter, TSortOrder order) const;
  static void ListSort(std::vector<PMainListRec>& lines, TSortOrder order);

  // "yyyy/mm/dd-hh:nn:ss" (19 characters) or with a one-digit hour (18); 0 otherwise.
  static TDateTime ParseTime(const QString& text);

  // The texts of the lists.
  static QString EventText(const TMainListRec& event);
  static QString EventDetail(const TMainListRec& event);
  static QString DetailsHeading(const TMainListRec& event);
  static QString ReportText(const TReportRec& report);
  static QString ReportDetail(const TReportRec& report);
  static QString LoadedStatus(int count) { return QStringLiteral("読込件数: ") + QString::number(count); }
  static QString SearchStatus(int count) { return QStringLiteral("検索結果: ") + QString::number(count); }
  // The choices of the magnitude and intensity lists.
  static QStringList ChoiceTexts();

 private:
  std::vector<PMainListRec> FEEWList;
  TDateTime FFirstDate = 0;
  TDateTime FLastDate = 0;
  bool FLoaded = false;
};
