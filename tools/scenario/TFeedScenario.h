#pragma once

#include "KelvorTypes.h"
#include "TSojihyoTable.h"

#include <QByteArray>
#include <QString>

#include <vector>

// An earthquake to play through the feed.
struct TScenarioQuake {
  TDateTime OriginTime = 0;
  TPointF Epicenter{137.2f, 37.5f};
  int DepthKm = 10;
  float Magnitude = 7.0f;
  QString RegionName = QStringLiteral("石川県能登地方");
  int RegionCode = 390;
  int FirstReportSec = 5;     // first report this long after the origin
  int ReportIntervalSec = 3;  // then one report every this many seconds
  int ReportCount = 8;        // the last one is final
  int HoldFinalSec = 40;      // the feed keeps carrying the final report this long
  bool IsTraining = false;
  int CancelFromReport = 0;  // this report number and later ones cancel the warning (0: none)
};

// The feed documents of one generated earthquake for a given site list: every
// site's intensity code rises as the P and then the S wave pass (attenuation as
// in the program's own estimate), EEW reports come every few seconds with
// growing report numbers and a final one, and the wave fronts follow the
// travel-time table.
class TFeedScenario {
 public:
  TFeedScenario(const TScenarioQuake& quake, const std::vector<TPointF>& sites, int64_t siteConfigId);

  // The document of one feed second.
  QByteArray Document(TDateTime second) const { return Compose({this}, second); }
  // One document for several quakes at once: every site shows the strongest
  // shaking of any of them, the reports and wave fronts of all stand side by side.
  static QByteArray Compose(const std::vector<const TFeedScenario*>& quakes, TDateTime second);
  // Its intensity text: one character per site.
  QString IntensityText(TDateTime second) const;
  // Report number in force at that second (0 when none).
  int ReportNoAt(TDateTime second) const;
  // The estimated final intensity at a site.
  float FinalShindo(size_t site) const { return FFinal[site]; }
  float MaxShindo() const { return FMaxShindo; }
  // Seconds after the origin at which the S wave reaches a site.
  double SArrivalSec(size_t site) const { return FSArrival[site]; }
  const TScenarioQuake& Quake() const { return FQuake; }

  // The quake's label text of an intensity ("5-", "6+", "7", "3").
  static QString IntensityLabel(float shindo);

  // The second quake of the overlapping episode: 福島県沖, M6.4, 50 km deep, 12 s
  // after `first` and outlasting it, so two warnings run side by side.
  static TScenarioQuake OverlappingQuake(const TScenarioQuake& first);

  // The feed operator's site-list document for these sites, in this order:
  // {"siteConfigId": id, "items": [[lat, lon], ...]} with positions rounded to 0.1 degree.
  static QByteArray SiteListDocument(const std::vector<TPointF>& sites, int64_t siteConfigId);
  // A newer operator list made from `sites`: "shuffled" puts them in another
  // (fixed) order, "extended" adds sites at the end; anything else keeps them.
  static std::vector<TPointF> RearrangedSites(const std::vector<TPointF>& sites, const QString& how);

 private:
  float SiteShindo(size_t site, double elapsed, int64_t second) const;
  // The report and wave-front items of a second, empty without a report.
  struct TItems {
    QString Report, Wave;
  };
  TItems Items(TDateTime second) const;
  static QString IntensityText(const std::vector<const TFeedScenario*>& quakes, TDateTime second);

  TScenarioQuake FQuake;
  int64_t FSiteConfigId;
  std::unique_ptr<TSojihyoList> FTable;
  std::vector<float> FFinal;     // final intensity per site
  std::vector<double> FPArrival;  // seconds after the origin
  std::vector<double> FSArrival;
  float FMaxShindo = 0;
};
