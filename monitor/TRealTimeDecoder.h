#pragma once

#include "SharedRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Turns one real-time feed document into a decoded record: one site copy per
// site with a value and the EEW reports in force. Reads the site list, the site
// configuration id and the user site index; safe on any thread.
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
  // list, or has a member that does not read (the whole second is dropped).
  static std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QByteArray& utf8Text);
  static std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QString& text) {
    return DecodeRealTimeData(text.toUtf8());
  }

  // Real-time intensity of a feed intensity code: code / 2 - 5 within -3.0..7.0.
  static float ScaleToShindo(int scale);
};
