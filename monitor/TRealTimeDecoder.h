#pragma once

#include "SharedRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Turns one real-time feed document into a decoded record: one site copy per
// site with a value and the EEW reports in force. Reads the site list, the site
// configuration id and the user site index; safe on any thread.
class TRealTimeDecoder {
 public:
  // Null when the document is not a JSON object, was laid out for a newer site
  // list, or has a member that does not read (the whole second is dropped).
  static std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QByteArray& utf8Text);
  static std::unique_ptr<TKyoshinRec> DecodeRealTimeData(const QString& text) {
    return DecodeRealTimeData(text.toUtf8());
  }

  // Real-time intensity of a feed intensity code: code / 2 - 5 within -3.0..7.0.
  static float ScaleToShindo(int scale);
};
