#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Records that travel between the subsystems and threads.

struct TSiteRec {
  int32_t Index = 0;        // site number; position of its character in the feed's intensity text
  TPointF LatLon;           // X longitude, Y latitude
  TPoint MapXY;             // position on the Japan base map
  QString CityName;
  int32_t AreaCode = 0;     // forecast area code
  int32_t AreaIndex = 0;    // 0-based line of that area in the area list
  QString AreaName;         // prefecture name
  int32_t Scale = 0;        // feed intensity code 0..20 (0 when not decoded)
  float Shindo = 0.0f;      // real-time intensity -3.0..7.0
  float Distance = 0.0f;    // km from the current location
};
using PSiteRec = TSiteRec*;

struct TAreaCodeRec {
  int32_t Index = 0;
  int32_t AreaCode = 0;
  QString AreaName;
  TPointF LatLon;
  TPoint MapXY;
  float Shindo = 0.0f;      // highest intensity of the area's sites in the current document
  QString Cities;           // names of the area's sites at or above the panel threshold, each + " "
};

// Where a report came from: the strong-motion feed, or JMA's warning as
// P2P地震情報 relays it.
enum class TEEWSource { Feed, P2P };

struct TEEWRec {
  bool IsCancel = false;
  bool IsFinal = false;
  bool IsTraining = false;
  bool IsAlert = false;
  int32_t ReportNo = 0;
  QString ReportID;
  TDateTime ReportTime = 0;
  TDateTime OriginTime = 0;
  float Magnitude = 0.0f;
  bool MagnitudeKnown = true;  // false when the feed sent none, or a value that is none (Magnitude then 0)
  int32_t EpicenterCode = 0;
  QString EpicenterName;
  TPointF Epicenter;
  TPoint EpicenterXY;       // (0, 0) unless latitude and longitude are both positive
  QString Depth;            // as received, e.g. "10km"
  int32_t DepthInt = 0;
  QString MaxShindo;        // decimal text, e.g. "4.5"
  float MaxShindoSingle = 0.0f;
  float PWaveRadius = 0.0f;
  float SWaveRadius = 0.0f;
  float PWaveRadiusInMap = 0.0f;
  float SWaveRadiusInMap = 0.0f;
  TDateTime ArrivalTime = 0;  // 0 when passed, -1 when the countdown is off
  bool IsNewReport = false;
  float EstShindo = 0.0f;
  TEEWSource Source = TEEWSource::Feed;
};
using PEEWRec = TEEWRec*;

struct TSiteCatalogue;

struct TKyoshinRec {
  TDateTime DateTime = 0;
  // The site list it was decoded with: its sites and areas are the ones to draw it on,
  // whatever list is in use by the time it is drawn.
  std::shared_ptr<const TSiteCatalogue> Catalogue;
  std::vector<TSiteRec> RealShindo;  // one copy per site with a value, in site order
  TSiteRec* UserSiteRec = nullptr;   // entry of RealShindo
  TDateTime KyoshinDateTime = 0;
  std::vector<std::unique_ptr<TEEWRec>> EEWList;
};
using PKyoshinRec = TKyoshinRec*;

struct TResponseRec {
  std::unique_ptr<TKyoshinRec> KyoshinRec;
  TDateTime AccessTime = 0;
  TDateTime ReportTime = 0;
  int32_t ResponseCode = 0;
  int64_t ResponseTime = 0;
  QString URL;
  QByteArray Body;  // the document's text as fetched, for the episode recorder; empty for replays
  TDateTime ArrivedAt = 0;  // when the body came in, on the program's clock; 0 for replays
};

enum TLogType { ltError, ltInfo, ltEEW, ltNetError, ltAlert, ltDebug, ltMessage };

struct TLogRec {
  TDateTime DateTime = 0;  // 0: stamped when written
  TLogType LogType = ltInfo;
  QString Text;
};

struct TIDRec {
  TDateTime DateTime = 0;
  QString ID;
  int32_t ReportNo = 0;
};

struct TCurrentLocation {
  bool IsSensor = false;
  TPointF PointF;
  TPoint PointXY;
  QString City;
  QString AreaName;
  int32_t AreaCode = 0;
  QString Prefecture;
  float AmpFactor = 0.0f;
};

enum TReportType { rtNormal, rtEpicenterOnly, rtIntensityOnly, rtTeleseism, rtEpicenterChanged, rtOthers };

struct TJmaRec {
  TReportType ReportType = rtNormal;
  bool IsTraining = false;
  QString Json;  // JMA's detail document; empty for a report relayed by P2P地震情報
  bool HasDetails = false;
  bool Relayed = false;  // relayed by P2P地震情報, until JMA's own list brings the report
  QString ID;
  QString Title;
  TDateTime OriginTime = 0;
  TDateTime ReportTime = 0;
  TPointF Epicenter;
  QString EpicenterName;
  int32_t EpicenterCode = 0;
  QString DetailedName;
  QString Depth;
  float Magnitude = 0.0f;
  QString MaxIntesity;
  std::array<QString, 4> Comments;
  QString Intensity;
};
using PJmaRec = TJmaRec*;

struct TShindListRec {
  int32_t ImageIndex = 0;
  int32_t AreaCode = 0;
  TPointF LatLon;
  TPoint DispXY;
  QString Caption;
};

using TExecuteProc = std::function<void(const QString&)>;
using THTTPResult = std::function<void(const QString& text, int status)>;
using TResultProc = std::function<void(const QString& result)>;

struct TExecuteRec {
  TDateTime FExecuteDateTime = 0;
  TExecuteProc ExecuteProc;
  QString AMessage;
  int32_t Index = 0;  // cancellation key, 0 = none
};
using PExecuteRec = TExecuteRec*;

struct TRequestRec {
  TDateTime ImageTimeStamp = 0;
  int32_t SerialNo = 0;
  // The feed timeline's epoch when the request was made: a clock set back since
  // then makes the request, and any answer to it, belong to the old clock.
  int64_t Epoch = 0;
};

// Record helpers.
void InitSiteRec(TSiteRec& site, int32_t index);
std::unique_ptr<TSiteRec> CopySiteRec(const TSiteRec& site);
void InitEEWRec(TEEWRec& rec, const QString& reportID);
QString EEWRecToText(const TEEWRec& rec);
void InitKyoshinRec(TKyoshinRec& rec, TDateTime dataTime);
void FreeKyoshinRec(TKyoshinRec& rec);
void InitResponseRec(TResponseRec& resp, std::unique_ptr<TKyoshinRec> kyoshin, TDateTime accessTime,
                     int32_t code);
void FreeResponseRec(TResponseRec& resp);

// Numeric text helpers for report texts.
// Rounds to `digits` significant digits and writes it with `decimals` decimals.
QString FormatSignificant(double value, int digits, int decimals);
