// libFuzzer target for JMA's documents: the same bytes go through the list reader,
// the detail reader with its intensity tree, and the telegram converter. None of
// them may crash or leak; the list keeps its promises: every report has a name, a
// second walk over the same document takes nothing, each report gets one row
// under a header of its own day, lies on the globe, and the texts built from
// numbers are well formed.
#include "FuzzSupport.h"
#include "TJmaDetails.h"
#include "TJmaEqList.h"
#include "TJmaListRows.h"
#include "TJmaTelegram.h"

#include <QByteArray>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

namespace {

void CheckTree(const std::vector<JmaDetails::TTreeNode>& nodes, int level) {
  for (const auto& node : nodes) {
    FUZZ_CHECK(node.Level == level);
    FUZZ_CHECK(level == 1 ? node.Glyph == -1 : (node.Glyph >= 1 && node.Glyph <= 11));
    CheckTree(node.Children, level + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));

  QString last;
  auto list = JmaEqList::GetEqList(text, last, 0);
  static const QRegularExpression depth(QStringLiteral("^(-|ごく浅い|[0-9]+km)$"));
  for (const auto& rec : list) {
    FUZZ_CHECK(!rec->Json.isEmpty());
    FUZZ_CHECK(std::isfinite(rec->Magnitude));
    FUZZ_CHECK(std::isfinite(rec->Epicenter.X) && std::isfinite(rec->Epicenter.Y));
    FUZZ_CHECK(std::fabs(rec->Epicenter.Y) <= 90.0f && std::fabs(rec->Epicenter.X) <= 180.0f);  // on the globe
    FUZZ_CHECK(rec->OriginTime > 0);  // every report has a day to stand under
    FUZZ_CHECK(depth.match(rec->Depth).hasMatch());
    FUZZ_CHECK(rec->ReportType >= rtNormal && rec->ReportType <= rtOthers);
  }
  if (!list.empty()) {
    FUZZ_CHECK(last == list.front()->Json);
    QString again = last;
    FUZZ_CHECK(JmaEqList::GetEqList(text, again, 0).empty());
    FUZZ_CHECK(again == last);
  }
  TJmaListRows rows;
  const size_t count = list.size();
  for (auto it = list.rbegin(); it != list.rend(); ++it) FUZZ_CHECK(rows.Add(std::move(*it)).Ok);
  size_t reports = 0;
  for (const TJmaListRow& row : rows.Rows()) {
    if (!row.IsHeader) {
      ++reports;
      FUZZ_CHECK(row.Rec && row.ImageIndex >= 0 && row.ImageIndex < 16);
    }
  }
  FUZZ_CHECK(reports == count);
  FUZZ_CHECK(rows.Rows().empty() || rows.Rows().front().IsHeader);

  for (const TReportType type : {rtNormal, rtOthers}) {
    TJmaRec rec;
    rec.ReportType = type;
    if (JmaDetails::ReadDetails(text, rec)) {
      CheckTree(JmaDetails::IntensityTree(rec.Intensity), 1);
      JmaDetails::ViewOf(rec);
      JmaDetails::SummaryRows(rec);
    }
  }

  const auto bosai = JmaTelegram::ToBosai(text);
  FUZZ_CHECK(bosai.is_null() || bosai.is_object());
  if (bosai.is_object()) JmaTelegram::ListItem(bosai, QStringLiteral("x.json"));
  return 0;
}
