#include "TLog.h"
#include "JmaTestSupport.h"

#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "TSiteListLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <ctime>

namespace {
// The reports are in Japan time and the list shows them as local time: the tests
// run in Japan's zone wherever they run, set before anything reads the zone.
const bool JapanZone = [] {
  setenv("TZ", "JST-9", 1);
  tzset();
  return true;
}();
}  // namespace

QString JmaTestData(const QString& name) {
  (void)JapanZone;
  return QStringLiteral(KELVOR_JMA_TEST_DATA) + u'/' + name;
}

QByteArray JmaTestFile(const QString& name) { return ReadFileBytes(JmaTestData(name)); }

TDateTime SampleToday() { return EncodeDateTime(2023, 12, 28); }

QString ErrorLogText() {
  return QString::fromUtf8(ReadFileBytes(LogFolderFile(LogFileName(ltError))));
}

const std::vector<TAreaCodeRec>& BuiltInAreas() {
  static const std::vector<TAreaCodeRec> areas = TSiteListLoader::LoadAreaCodeList();
  return areas;
}
