#pragma once

#include "SharedRecords.h"
#include "P2PMessage.h"
#include "TJsonText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// Reading JMA's earthquake list document (an array of reports, newest first) into
// report records. Plain functions of their input, safe on any thread.
namespace JmaEqList {

// The start of the list window: local midnight of `today` minus 72 hours (0, "3日分"),
// 168 hours (1, "1週間分") or 744 hours (2, "1か月分"); any other value counts as 0.
TDateTime ListWindowStart(int getCount, TDateTime today);

// The report type of a list title. "震源に関する情報" is the older name of
// "震源速報" and is renamed first (`title` receives the name used from then on).
TReportType ReportTypeOfTitle(QString& title);

// The prefecture of a JMA prefecture code 1..47; empty for 0 and for any code outside.
QString PrefectureName(int code);

// Reads an ISO 6709 coordinate text ("+35.7+139.7-10000/") into the record's
// epicentre and depth text. A point off the globe leaves the epicentre (0, 0),
// unknown; a depth below 1000 km or a height above 10 km leaves the depth "-".
void ParseCod(const QString& cod, TJmaRec& rec);

// The zone offset (ms) of each hour of UTC (hours since the epoch) that a reading
// has met: the system is asked once per hour, as a month of reports touches only a
// few hundred. One reading of a list keeps one.
using TZoneOffsets = std::unordered_map<int64_t, int64_t>;

// One list element as a record; null when the element is not an object.
// `offsets` keeps the zone offsets for the next elements of the same list.
std::unique_ptr<TJmaRec> RecordOfItem(const TJsonText& doc, const nlohmann::json& item, TZoneOffsets& offsets);
std::unique_ptr<TJmaRec> RecordOfItem(const TJsonText& doc, const nlohmann::json& item);

// A quake report relayed by P2P地震情報 (code 551) as a report record of the list,
// with the title JMA's list gives that kind of report; null for a report the list
// has no place for. It has no detail document until JMA's own list brings it.
std::unique_ptr<TJmaRec> RecordOfRelayedReport(const TP2PQuake& quake);

// Walks the list document from the newest report and stops at the first one that
// equals `lastJson` (already shown), lies before `windowStart`, or when `closing`
// holds. The first report taken becomes `lastJson`. Elements that are no report
// (not an object, no "json" text) or have no time that reads are skipped and
// counted in one log line ("TJmaEqInfoForm.GetEqList"); the walk goes on. A
// document that is not a JSON array is logged and gives nothing.
std::vector<std::unique_ptr<TJmaRec>> GetEqList(const QByteArray& text, QString& lastJson, TDateTime windowStart,
                                                const std::function<bool()>& closing = {});

// The version our information page announces: the text between the marker
// id="lastversion"> and the next "</span>"; empty without the marker.
QString SiteVersionOf(const QString& page);
// The build number of a version text: its fourth dot-separated piece when it has
// exactly four, else 0.
int BuildNumberOf(const QString& version);

}  // namespace JmaEqList
