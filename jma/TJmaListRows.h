#pragma once

#include "SharedRecords.h"

#include <QString>

#include <deque>
#include <memory>

// One line of the report list: a date header or a report.
struct TJmaListRow {
  bool IsHeader = false;
  QString Text;
  QString Detail;       // the grey second line of a report
  int ImageIndex = -1;  // intensity glyph (0..15); -1 for headers
  TDateTime Day = 0;    // a header's day
  std::unique_ptr<TJmaRec> Rec;  // reports only
};

// The rows of the report list, newest first under date headers. Reports are added
// oldest first; each goes directly under the top header, and a report of a new day
// first puts a new header on top. The rows own their records. Nothing is ever removed.
class TJmaListRows {
 public:
  // What an Add did to the front of the list: a header was put at position 0
  // (when `HeaderAdded`), and the report is now at position 1.
  struct TAdded {
    bool Ok = false;
    bool HeaderAdded = false;
  };
  TAdded Add(std::unique_ptr<TJmaRec> rec);
  // The row of the report with this title and report time; -1 when there is none.
  int FindReport(const QString& title, TDateTime reportTime) const;
  // The record of report row `row` is replaced (texts too); false when `row` is no report.
  bool Replace(int row, std::unique_ptr<TJmaRec> rec);
  // A report that may be older than the top one goes where its report time puts it,
  // under its day's header (made when there is none). `Row` is where it went; a new
  // header, when `HeaderAdded`, is at `Row` - 1.
  struct TInserted {
    bool Ok = false;
    bool HeaderAdded = false;
    int Row = -1;
  };
  TInserted Insert(std::unique_ptr<TJmaRec> rec);

  const std::deque<TJmaListRow>& Rows() const { return FRows; }
  size_t Count() const { return FRows.size(); }
  TDateTime JMADate() const { return FJMADate; }

  // "2023/12/27（水）"
  static QString HeaderText(TDateTime day);
  // "22:47 石川県能登地方"
  static QString ItemText(const TJmaRec& rec);
  // "M3.1 37.5N 137.3E  10km" for complete reports, else "［22:50発表］震度速報".
  static QString DetailText(const TJmaRec& rec);
  static int ImageIndexOf(const TJmaRec& rec);

 private:
  TDateTime FJMADate = 0;
  std::deque<TJmaListRow> FRows;
};
