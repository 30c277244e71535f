#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

// JMA's telegrams as P2P地震情報 relays them: JSON objects with an id, a code and
// the time the relay received them, pushed over its WebSocket one a frame and
// returned as an array by its history. Kelvor reads three codes: 556 (JMA's EEW
// warning), 551 (quake reports) and 552 (tsunami warnings and forecasts). Times are
// JST wall-clock times as written ("2024/01/16 18:42:25"); 0 where none is given.

// 556: one forecast area of an EEW warning.
struct TP2PEEWArea {
  QString Pref;
  QString Name;
  int ScaleFrom = -1;  // JMA's intensity codes: 10 … 70 (45: 5弱); -1 unknown
  int ScaleTo = -1;    // 99: "… 以上"
  QString KindCode;    // "10" main shaking not yet arrived, "11" already arrived, "19" no forecast
  TDateTime ArrivalTime = 0;
  bool operator==(const TP2PEEWArea&) const = default;
};

struct TP2PEEW {
  TDateTime IssueTime = 0;
  QString EventId;  // JMA's event id, the feed's report id ("20240116184216")
  int Serial = 0;
  bool Cancelled = false;
  TDateTime OriginTime = 0;
  TDateTime ArrivalTime = 0;
  QString Condition;
  QString HypocenterName;
  double Latitude = 0.0, Longitude = 0.0;  // 0 with Depth -1 and Magnitude -1 when unknown
  int Depth = -1;
  double Magnitude = -1.0;
  std::vector<TP2PEEWArea> Areas;
};

// 551: a place (or area) with its intensity.
struct TP2PQuakePoint {
  QString Pref;
  QString Addr;
  int Scale = -1;
  bool IsArea = false;
};

struct TP2PQuake {
  TDateTime Expire = 0;
  QString Source;
  TDateTime IssueTime = 0;
  QString Type;     // ScalePrompt, Destination, ScaleAndDestination, DetailScale, Foreign, Other
  QString Correct;  // None, Unknown, ScaleOnly, DestinationOnly, ScaleAndDestination
  TDateTime Time = 0;
  QString HypocenterName;
  double Latitude = -200.0, Longitude = -200.0;  // -200 unknown
  int Depth = -1;
  double Magnitude = -1.0;
  int MaxScale = -1;
  QString DomesticTsunami;
  QString ForeignTsunami;
  std::vector<TP2PQuakePoint> Points;
  QString FreeFormComment;
};

// 552: one tsunami forecast region.
struct TP2PTsunamiArea {
  QString Name;
  QString Grade;  // MajorWarning, Warning, Watch, Unknown (or a forecast grade the relay adds)
  bool Immediate = false;
  TDateTime FirstArrival = 0;
  QString FirstCondition;  // "第１波の到達を確認", "津波到達中と推測", …
  QString MaxHeightDescription;
  double MaxHeight = 0.0;
};

struct TP2PTsunami {
  TDateTime Expire = 0;  // when the relay considers it ended; 0 when it says nothing
  QString Source;
  TDateTime IssueTime = 0;
  QString Type;
  bool Cancelled = false;
  std::vector<TP2PTsunamiArea> Areas;
};

struct TP2PMessage {
  QString Id;
  int Code = 0;
  TDateTime Time = 0;  // when the relay received the telegram
  std::variant<TP2PEEW, TP2PQuake, TP2PTsunami> Body;
  // The message as one JSON object, for keeping it (episode recordings).
  QByteArray Text;
};

struct TP2PReadResult {
  std::vector<TP2PMessage> Messages;
  // One line for each message left out (or the whole text), and for each part of a
  // message that was left out while the rest was kept.
  QStringList Problems;
  // Messages of codes Kelvor does not read (peers, felt reports, …), passed over quietly.
  int OtherCodes = 0;
};

// The largest text read: a bigger one is refused whole.
constexpr qsizetype kP2PMaxText = 16 * 1024 * 1024;

// One message (a JSON object) or an array of them, as the history returns it.
TP2PReadResult ReadP2PMessages(const QByteArray& text);

// The line every text relayed from P2P地震情報 carries: "出典：気象庁（P2P地震情報経由）".
QString P2PAttribution();

// "震度5弱" for 45, "5弱以上" style ranges for EEW areas ("震度4～5弱", "震度5弱以上").
QString P2PScaleText(int scale);
QString P2PScaleRangeText(int from, int to);
// An intensity code as an intensity within its class (45: 4.5, the lower end of
// 5弱); -1 for 0, the estimated 46 and unknown codes.
float P2PScaleShindo(int scale);
// "大津波警報", "津波警報", "津波注意報", "津波予報" or the grade as written.
QString P2PTsunamiGradeText(const QString& grade);
