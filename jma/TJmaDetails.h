#pragma once

#include "SharedRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Reading one JMA detail document into its report record, and what the details
// page shows of a record: the summary rows, the comment line, the text lines,
// which picture and which lower view, and the intensity tree. Plain functions.
namespace JmaDetails {

// The path of a report's detail document below JMA's site.
QString DetailPath(const TJmaRec& rec);

// Reads the document's members into `rec` (a missing member leaves its field as it
// was). False, and a line in the error log ("TJmaDetailsForm.GetDetails"), when
// the text is not a JSON object.
bool ReadDetails(const QByteArray& text, TJmaRec& rec);

// The four summary values: "発生日時", "震央名", "震央（経緯度／深さ）", "マグニチュード／震度".
std::array<QString, 4> SummaryRows(const TJmaRec& rec);
extern const std::array<QString, 4> SummaryCaptions;

enum class TPictureKind { Placeholder, Epicenter, WorldMap, IntensityMap };
enum class TLowerView { Text, Tree };

struct TDetailsView {
  QString Comment;
  QStringList TextLines;
  TPictureKind Picture = TPictureKind::Placeholder;
  TLowerView Lower = TLowerView::Text;
  bool InfoBox = false;  // the origin-time and epicentre box over the picture
  QString InfoTime;
  QString InfoName;
};
TDetailsView ViewOf(const TJmaRec& rec);

// One line of the intensity tree: prefecture (level 1), area, city, station (4).
struct TTreeNode {
  QString Name;
  int Level = 1;
  int Glyph = -1;     // intensity glyph index; -1 for prefectures
  int AreaCode = 0;   // areas only
  std::vector<TTreeNode> Children;
};
// The tree of a record's intensity text; empty when the text is empty or not a
// non-empty array (logged as "TJmaDetailsForm.JsonToTreeview" when it does not read).
std::vector<TTreeNode> IntensityTree(const QString& intensity);
// The intensity-map entries: one per area of the tree.
std::vector<TShindListRec> MapEntries(const std::vector<TTreeNode>& tree);

}  // namespace JmaDetails
