#pragma once

#include "SharedRecords.h"
#include "TSiteCatalogue.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>

// Turns one real-time feed document into a decoded record: one site copy per
// site with a value and the EEW reports in force, on the site catalogue it is given
// (which the document then carries). Safe on any thread; each decoder keeps its own
// memory of the last error line it wrote.
//
// What comes out is bounded whatever the feed sends: at most MaxReports reports,
// text members of at most MaxTextLength characters, and numbers within what the
// earth allows. A number that reads but is no value ("1e39", a negative radius, a
// latitude of 95) is dropped as if the member were absent, the rest of the report
// stays, and one error line says what was dropped (repeated only when it changes).
class TRealTimeDecoder {
 public:
  // No second has carried more than a handful of reports at once; reports beyond
  // these are dropped.
  static constexpr size_t MaxReports = 10;
  // Longer texts are cut to this; a longer reportId drops its report (a cut id
  // could merge two report series).
  static constexpr qsizetype MaxTextLength = 64;
  // A wave front this far from its epicentre has left the Japan map whatever the
  // epicentre (the map's diagonal is about 3,700 km).
  static constexpr float MaxWaveRadiusKm = 4000.0f;

  // Null when the document is not a JSON object, was laid out for a newer site
  // list than `catalogue` (its siteConfigId then goes to `newerSiteList` when given),
  // or has a member that does not read (the whole second is dropped).
  std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QByteArray& utf8Text, const PSiteCatalogue& catalogue,
                                                  int64_t* newerSiteList = nullptr);
  std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QString& text, const PSiteCatalogue& catalogue,
                                                  int64_t* newerSiteList = nullptr) {
    return DecodeRealTimeData(text.toUtf8(), catalogue, newerSiteList);
  }

  // Real-time intensity of a feed intensity code: code / 2 - 5 within -3.0..7.0.
  static float ScaleToShindo(int scale);

 private:
  // Writes what was dropped from a document (empty: nothing) unless it is what was written last.
  void LogDropped(const QString& text);

  std::mutex FLogLock;
  QString FLastLogged;
};
