// libFuzzer target for the number readers of the settings file and of the feed
// and data files: a number read is finite where the reader promises it, a comma
// is never a separator, and a settings number written back reads again.
#include "FuzzSupport.h"
#include "IniValueParse.h"
#include "ParseHelpers.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const bool comma = text.contains(u',');

  const std::optional<double> decimal = ParseDecimal(text);
  if (comma) FUZZ_CHECK(!decimal);
  if (const std::optional<float> single = ParseFiniteSingle(text)) {
    FUZZ_CHECK(std::isfinite(*single));
  }
  const double lenient = StrToFloatZero(text);
  FUZZ_CHECK(std::isfinite(lenient));

  if (const std::optional<float> single = ParseIniSingle(text)) {
    FUZZ_CHECK(std::isfinite(*single));
    FUZZ_CHECK(!comma);
    for (const int digits : {0, 2, 6}) FUZZ_CHECK(ParseIniSingle(FormatIniSingle(*single, digits)).has_value());
  }
  if (const std::optional<int32_t> integer = ParseIniInteger(text)) FUZZ_CHECK(ParseIniInteger(QString::number(*integer)) == integer);
  return 0;
}
