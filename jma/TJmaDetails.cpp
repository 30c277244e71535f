/*
 * Turns a JMA detail document into fields of a report record, and a record into what the details
 * page displays. ReadDetails fills the record first; SummaryRows and ViewOf then choose texts and
 * picture by report type. The intensities stay in the record as JSON text until IntensityTree
 * parses them into nodes, from which MapEntries takes the areas for the map. No state is kept
 * between calls.
 */
#include "TJmaDetails.h"

#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TJsonText.h"
#include "TLog.h"

#include <cmath>

namespace JmaDetails {

const std::array<QString, 4> SummaryCaptions{QStringLiteral("発生日時"), QStringLiteral("震央名"),
                                             QStringLiteral("震央（経緯度／深さ）"),
                                             QStringLiteral("マグニチュード／震度")};

namespace {

QString OneDecimal(double v) { return QString::number(v, 'f', 1); }

// Sets `field` from a member that is present; an absent one leaves it.
void ReadMember(const TJsonText& doc, std::string_view path, QString& field) {
  if (const nlohmann::json* value = doc.Find(path)) field = TJsonText::Text(value);
}

// Appends a text to the text view, with an empty line between texts.
void AppendText(QStringList& lines, const QString& text) {
  if (text.isEmpty()) return;
  if (!lines.isEmpty()) lines << QString();
  lines << text;
}

int GlyphOfText(const QString& text) { return ShindoToIconIndex(ShindoTextToValue(text)); }

// Walks prefectures, areas, cities and stations by recursion, one array per level. Anything but an
// array adds nothing, and an entry that is not an object or has no Name is skipped together with
// everything below it.
void AddNodes(const TJsonText& doc, const nlohmann::json* array, int level, std::vector<TTreeNode>& out) {
  if (!array || !array->is_array()) return;
  // Indexed by the parent's level: 1 leads to Area, 2 to City, 3 to IntensityStation. Levels run
  // from 1 to 4 and level 4 is not descended, so the empty ends only fill the index.
  static const char* const ChildArray[] = {"", "Area", "City", "IntensityStation", ""};
  for (const nlohmann::json& item : *array) {
    if (!item.is_object() || !doc.Has("Name", &item)) continue;
    TTreeNode node;
    node.Name = doc.Text("Name", &item);
    node.Level = level;
    // Areas and cities carry their intensity in MaxInt, stations in Int; prefectures keep the
    // default glyph of -1.
    if (level == 2 || level == 3) node.Glyph = GlyphOfText(doc.Text("MaxInt", &item));
    if (level == 4) node.Glyph = GlyphOfText(doc.Text("Int", &item));
    if (level == 2) {
      bool ok = false;
      node.AreaCode = doc.Text("Code", &item).toInt(&ok);
      if (!ok) node.AreaCode = 0;
    }
    if (level < 4) AddNodes(doc, doc.Find(ChildArray[level], &item), level + 1, node.Children);
    out.push_back(std::move(node));
  }
}

}  // namespace

QString DetailPath(const TJmaRec& rec) { return QStringLiteral("/bosai/quake/data/") + rec.Json; }

bool ReadDetails(const QByteArray& text, TJmaRec& rec) {
  static const QString place = QStringLiteral("TJmaDetailsForm.GetDetails");
  try {
    if (text.isEmpty()) return false;
    TJsonText doc;
    if (!doc.Parse(text) || !doc.IsObject()) {
      AddErrorLog(place, QStringLiteral("the detail of %1 is not a JSON object").arg(rec.Json));
      return false;
    }
    // What a slot of Comments holds depends on the report type: forecast comment, VarComment and
    // free text here, but InfoKind, text and appendix for rtOthers. Slot 3 is the headline for
    // both. ViewOf relies on this numbering.
    if (rec.ReportType != rtOthers) {
      ReadMember(doc, "Body.Comments.ForecastComment.Text", rec.Comments[0]);
      ReadMember(doc, "Body.Comments.VarComment.Text", rec.Comments[1]);
      ReadMember(doc, "Body.Comments.FreeFormComment", rec.Comments[2]);
      // Kept as JSON text in the record; IntensityTree parses it again when the page is filled.
      if (const nlohmann::json* pref = doc.Find("Body.Intensity.Observation.Pref"))
        rec.Intensity = QString::fromStdString(pref->dump());
      ReadMember(doc, "Body.Earthquake.Hypocenter.Area.DetailedName", rec.DetailedName);
    } else {
      ReadMember(doc, "Body.EarthquakeInfo.InfoKind", rec.Comments[0]);
      ReadMember(doc, "Body.EarthquakeInfo.Text", rec.Comments[1]);
      ReadMember(doc, "Body.EarthquakeInfo.Appendix", rec.Comments[2]);
      rec.Intensity.clear();
    }
    ReadMember(doc, "Head.Headline.Text", rec.Comments[3]);
    // Reached only when nothing threw. An exception on the way can leave rec partly changed, so
    // the details form reads into a copy and drops it on false.
    rec.HasDetails = true;
    return true;
  } catch (const std::exception& e) {
    LogException(place, e);
    return false;
  }
}

std::array<QString, 4> SummaryRows(const TJmaRec& rec) {
  std::array<QString, 4> rows;
  if (rec.ReportType == rtOthers) {
    rows[0] = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), rec.ReportTime);
    return rows;
  }
  rows[0] = FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn"), rec.OriginTime);
  // The brackets hold DetailedName if there is one, else the epicentre code when it is 1 or more;
  // otherwise the name stands alone.
  if (!rec.EpicenterName.isEmpty()) {
    if (!rec.DetailedName.isEmpty())
      rows[1] = rec.EpicenterName + QStringLiteral(" (") + rec.DetailedName + u')';
    else if (rec.EpicenterCode < 1)
      rows[1] = rec.EpicenterName;
    else
      rows[1] = rec.EpicenterName + QStringLiteral(" (") + QString::number(rec.EpicenterCode) + u')';
  }
  // Y = -5.5 and X = 120.3 give "5.5S 120.3E " with the depth appended; a coordinate of exactly 0
  // adds nothing.
  const float lat = rec.Epicenter.Y, lon = rec.Epicenter.X;
  if (lat > 0) rows[2] += OneDecimal(lat) + QStringLiteral("N ");
  if (lat < 0) rows[2] += OneDecimal(std::fabs(lat)) + QStringLiteral("S ");
  if (lon > 0) rows[2] += OneDecimal(lon) + QStringLiteral("E ");
  if (lon < 0) rows[2] += OneDecimal(std::fabs(lon)) + QStringLiteral("W ");
  rows[2] += rec.Depth;
  // A magnitude of 0 counts as unknown and shows as a dash.
  rows[3] = rec.Magnitude != 0.0f ? u'M' + OneDecimal(rec.Magnitude) + QStringLiteral("  ") : QStringLiteral("-  ");
  if (!rec.MaxIntesity.isEmpty()) rows[3] += QStringLiteral(" 最大 ") + rec.MaxIntesity;
  return rows;
}

TDetailsView ViewOf(const TJmaRec& rec) {
  TDetailsView view;
  const auto& c = rec.Comments;
  switch (rec.ReportType) {
    case rtOthers:
      AppendText(view.TextLines, c[3]);
      AppendText(view.TextLines, c[1]);
      AppendText(view.TextLines, c[2]);
      view.Picture = TPictureKind::Placeholder;
      return view;  // no comment line and no info box
    case rtEpicenterOnly:
      view.Picture = TPictureKind::Epicenter;
      break;
    case rtTeleseism:
      // Unlike the AppendText cases, c[2] is added here even when empty, and c[1] is not shown.
      if (!c[3].isEmpty()) view.TextLines << c[3] << QString();
      view.TextLines << c[2];
      view.Picture = TPictureKind::WorldMap;
      break;
    case rtEpicenterChanged:
      AppendText(view.TextLines, c[3]);
      AppendText(view.TextLines, c[1]);
      AppendText(view.TextLines, c[2]);
      view.Picture = TPictureKind::Epicenter;
      break;
    case rtNormal:
    case rtIntensityOnly:
      view.Picture = TPictureKind::IntensityMap;
      view.Lower = TLowerView::Tree;
      break;
  }
  view.Comment = c[0];
  // The box needs both a time and a name; lacking either it stays off and its texts stay empty.
  if (rec.OriginTime > 0 && !rec.EpicenterName.isEmpty()) {
    view.InfoBox = true;
    view.InfoTime = FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn"), rec.OriginTime);
    view.InfoName = rec.DetailedName.isEmpty() ? rec.EpicenterName
                                               : rec.EpicenterName + QStringLiteral("（") + rec.DetailedName + QStringLiteral("）");
  }
  return view;
}

std::vector<TTreeNode> IntensityTree(const QString& intensity) {
  std::vector<TTreeNode> tree;
  if (intensity.isEmpty()) return tree;
  try {
    TJsonText doc;
    if (!doc.Parse(intensity.toUtf8())) {
      AddErrorLog(QStringLiteral("TJmaDetailsForm.JsonToTreeview"), QStringLiteral("the intensities are not JSON"));
      return tree;
    }
    if (!doc.Root().is_array() || doc.Root().empty()) return tree;
    AddNodes(doc, &doc.Root(), 1, tree);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TJmaDetailsForm.JsonToTreeview"), e);
    // A tree cut short by an exception is dropped whole, not shown in part.
    tree.clear();
  }
  return tree;
}

// Flattens the second level of the tree: two prefectures with three and two areas give five
// entries, in document order. Cities and stations do not reach the map.
std::vector<TShindListRec> MapEntries(const std::vector<TTreeNode>& tree) {
  std::vector<TShindListRec> entries;
  for (const TTreeNode& pref : tree)
    for (const TTreeNode& area : pref.Children) {
      TShindListRec e;
      e.ImageIndex = area.Glyph;
      e.Caption = area.Name;
      e.AreaCode = area.AreaCode;
      entries.push_back(e);
    }
  return entries;
}

}  // namespace JmaDetails
