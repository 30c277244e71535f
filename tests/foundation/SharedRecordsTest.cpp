/*
 * Checks how the shared records are reset, copied, written as text and released. The Init
 * functions are given records that already hold values, so a field they failed to clear would show
 * up. The last test follows ownership: a TKyoshinRec is filled, moved into a TResponseRec, and
 * then released through it. The text form is compared in full, which makes the order of lines, the
 * CRLF endings and the number formats part of what is guaranteed.
 */
#include "DateTimeUtils.h"
#include "SharedRecords.h"

#include <gtest/gtest.h>

// The fields are filled before the call because a newly made record could be blank already and
// would prove nothing. The index comes from the argument; whatever the record held before is lost.
TEST(SharedRecords, InitSiteRecKeepsOnlyTheIndex) {
  TSiteRec site;
  site.CityName = QStringLiteral("新宿");
  site.Scale = 12;
  site.Shindo = 3.4f;
  site.MapXY = {1, 2};
  InitSiteRec(site, 17);
  EXPECT_EQ(site.Index, 17);
  EXPECT_TRUE(site.CityName.isEmpty());
  EXPECT_EQ(site.Scale, 0);
  EXPECT_EQ(site.Shindo, 0.0f);
  EXPECT_EQ(site.MapXY, (TPoint{0, 0}));
}

TEST(SharedRecords, CopySiteRecIsIndependent) {
  TSiteRec site;
  InitSiteRec(site, 3);
  site.CityName = QStringLiteral("輪島");
  site.LatLon = {136.9f, 37.4f};
  // The original is changed only after the copy is made. If the two shared their contents, the
  // copy's name would now read "changed".
  auto copy = CopySiteRec(site);
  site.CityName = QStringLiteral("changed");
  EXPECT_EQ(copy->Index, 3);
  EXPECT_EQ(copy->CityName, QStringLiteral("輪島"));
  EXPECT_EQ(copy->LatLon, (TPointF{136.9f, 37.4f}));
}

// The same approach as for the site record: flag, intensity, time and report number start out set,
// and afterwards only the id passed in remains.
TEST(SharedRecords, InitEEWRecZeroesAndSetsTheId) {
  TEEWRec rec;
  rec.IsNewReport = true;
  rec.EstShindo = 5.0f;
  rec.ArrivalTime = 123.0;
  rec.ReportNo = 9;
  InitEEWRec(rec, QStringLiteral("20240101161010"));
  EXPECT_EQ(rec.ReportID, QStringLiteral("20240101161010"));
  EXPECT_FALSE(rec.IsNewReport);
  EXPECT_EQ(rec.EstShindo, 0.0f);
  EXPECT_EQ(rec.ArrivalTime, 0.0);
  EXPECT_EQ(rec.ReportNo, 0);
}

TEST(SharedRecords, EEWRecToTextLinesAndFormats) {
  TEEWRec rec;
  InitEEWRec(rec, QStringLiteral("20240101161010"));
  rec.IsFinal = true;
  rec.ReportNo = 3;
  rec.ReportTime = EncodeDateTime(2024, 1, 1, 16, 10, 22);
  rec.OriginTime = EncodeDateTime(2024, 1, 1, 16, 10, 9);
  rec.Magnitude = 7.6f;
  rec.EpicenterCode = 390;
  rec.EpicenterName = QStringLiteral("石川県能登地方");
  // The two coordinates show how rounding meets float storage. 137.25 is exact in binary and is
  // written as 137.3, while 37.55 is stored as about 37.5499992 and so becomes 37.5.
  rec.Epicenter = {137.25f, 37.55f};
  rec.EpicenterXY = {537, 397};
  rec.Depth = QStringLiteral("10km");
  rec.DepthInt = 10;
  rec.MaxShindo = QStringLiteral("6.5");
  rec.PWaveRadius = 80.12345f;
  rec.SWaveRadius = 0.0f;
  rec.PWaveRadiusInMap = 31.5f;
  rec.EstShindo = 4.46f;
  // Keys are compared letter for letter, so Magunitude and EpicenterCoder are part of the format.
  // A radius of 0 is written as " -", with its leading blank, and other radii get three decimals:
  // 80.12345 becomes 80.123.
  const QString expected = QStringLiteral(
      "IsCancel=false\r\nIsFinal=true\r\nIsTraining=false\r\nIsAlert=false\r\n"
      "ReportNo=3\r\nReportID=20240101161010\r\n"
      "ReportTime=2024-01-01 16:10:22\r\nOriginTime=2024-01-01 16:10:09\r\n"
      "Magunitude=7.6\r\nEpicenterCoder=390\r\nEpicenterName=石川県能登地方\r\n"
      "Epicenter=137.3,37.5\r\nEpicenterXY=537,397\r\nDepth=10km\r\nDepthInt=10\r\nMaxShindo=6.5\r\n"
      "PWaveRadius=80.123\r\nSWaveRadius= -\r\nPWaveRadiusInMap=31.500\r\nSWaveRadiusInMap= -\r\n"
      "EstShindo=4.0\r\n");
  EXPECT_EQ(EEWRecToText(rec), expected);
  // The estimate keeps one significant digit and is then shown with one decimal, so 4.46 gave 4.0
  // and 4.6 gives 5.0. The decimal shown is always 0 for such values.
  rec.EstShindo = 4.6f;
  EXPECT_TRUE(EEWRecToText(rec).endsWith(QStringLiteral("EstShindo=5.0\r\n")));
  // A magnitude the feed did not give is logged as unknown, not as 0.0.
  rec.Magnitude = 0;
  rec.MagnitudeKnown = false;
  EXPECT_TRUE(EEWRecToText(rec).contains(QStringLiteral("\r\nMagunitude=-\r\n")));
}

// The second argument is the number of significant digits, the third the number of decimals
// printed. 38.26 with 3 digits becomes 38.3, and 4.46 with 1 digit becomes 4, printed as "4.0".
// Zero, which has no leading digit to count from, still prints as "0.0".
TEST(SharedRecords, FormatSignificant) {
  EXPECT_EQ(FormatSignificant(142.35, 4, 1), QStringLiteral("142.4"));
  EXPECT_EQ(FormatSignificant(38.26, 3, 1), QStringLiteral("38.3"));
  EXPECT_EQ(FormatSignificant(4.46, 1, 1), QStringLiteral("4.0"));
  EXPECT_EQ(FormatSignificant(0.0, 1, 1), QStringLiteral("0.0"));
}

TEST(SharedRecords, KyoshinAndResponseLifecycle) {
  auto kyoshin = std::make_unique<TKyoshinRec>();
  InitKyoshinRec(*kyoshin, 45000.5);
  EXPECT_EQ(kyoshin->DateTime, 45000.5);
  EXPECT_TRUE(kyoshin->RealShindo.empty());
  EXPECT_TRUE(kyoshin->EEWList.empty());
  EXPECT_EQ(kyoshin->UserSiteRec, nullptr);
  EXPECT_EQ(kyoshin->KyoshinDateTime, 0.0);

  TSiteRec site;
  InitSiteRec(site, 5);
  kyoshin->RealShindo.push_back(site);
  // UserSiteRec points at an element inside RealShindo and owns nothing. It must be set after the
  // list is filled, because a later push_back may move the elements and leave it dangling.
  kyoshin->UserSiteRec = &kyoshin->RealShindo.back();
  kyoshin->EEWList.push_back(std::make_unique<TEEWRec>());

  TResponseRec resp;
  // Ownership passes to the response. Only the unique_ptr moves, the record stays at its address,
  // so UserSiteRec still points at the site with index 5 afterwards. The local kyoshin is null
  // from here on.
  InitResponseRec(resp, std::move(kyoshin), 45000.6, 200);
  EXPECT_EQ(resp.AccessTime, 45000.6);
  EXPECT_EQ(resp.ResponseCode, 200);
  EXPECT_EQ(resp.ReportTime, 0.0);
  EXPECT_TRUE(resp.URL.isEmpty());
  ASSERT_NE(resp.KyoshinRec, nullptr);
  EXPECT_EQ(resp.KyoshinRec->UserSiteRec->Index, 5);
  FreeResponseRec(resp);
  EXPECT_EQ(resp.KyoshinRec, nullptr);

  // A document with no sites and no reports frees just as well.
  TResponseRec empty;
  auto bare = std::make_unique<TKyoshinRec>();
  InitKyoshinRec(*bare, 1.0);
  InitResponseRec(empty, std::move(bare), 1.0, 200);
  FreeResponseRec(empty);
  EXPECT_EQ(empty.KyoshinRec, nullptr);
  FreeResponseRec(empty);  // twice is harmless
}
