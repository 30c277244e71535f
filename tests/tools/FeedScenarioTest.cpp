/*
 * Tests the made-up quake feed by passing its documents through the real decoder and checking the
 * records that come out. SetUp builds one scenario on the built-in site list, and At turns seconds
 * from the quake's origin into a decoded record. The tests with a second or a cancelled quake
 * build further scenarios from the same sites and ConfigID, so their documents fit the catalogue
 * that Decode uses.
 */
#include "DateTimeUtils.h"
#include "SeismicCalc.h"
#include "TFeedScenario.h"
#include "TRealTimeDecoder.h"
#include "TSiteListLoader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An M7.0 under the Noto peninsula on the built-in site list.
class FeedScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FSites = TSiteListLoader::LoadCatalogue(FFolder.Path(), {139.6922f, 35.6896f}, {});
    std::vector<TPointF> sites;
    // Keeps the catalogue's order, so that a site's position here is its index there.
    for (const TSiteRec& s : FSites->Sites) sites.push_back(s.LatLon);
    FQuake.OriginTime = EncodeDateTime(2024, 1, 1, 16, 10, 0);
    FScenario = std::make_unique<TFeedScenario>(FQuake, sites, FSites->ConfigID);
  }
  std::unique_ptr<TKyoshinRec> Decode(const QByteArray& document) const {
    return FDecoder.DecodeRealTimeData(document, FSites);
  }
  // Negative seconds give the feed before the quake.
  std::unique_ptr<TKyoshinRec> At(int seconds) const {
    return Decode(FScenario->Document(IncSecond(FQuake.OriginTime, seconds)));
  }
  // The site nearest to a point.
  size_t Nearest(TPointF p) const {
    // Needs at least one site; of equally near ones the first wins.
    size_t best = 0;
    for (size_t i = 1; i < FSites->Sites.size(); ++i)
      if (GetHubenyDistance(p, FSites->Sites[i].LatLon) < GetHubenyDistance(p, FSites->Sites[best].LatLon)) best = i;
    return best;
  }
  static float ShindoOf(const TKyoshinRec& rec, size_t site) {
    for (const TSiteRec& s : rec.RealShindo)
      if (size_t(s.Index) == site) return s.Shindo;
    // Marks a site that the record does not hold, far below the intensities compared here.
    return -99;
  }

  TTempAppFolder FFolder;
  PSiteCatalogue FSites;  // the built-in list
  // Mutable so that the const helpers can decode.
  mutable TRealTimeDecoder FDecoder;
  TScenarioQuake FQuake;
  std::unique_ptr<TFeedScenario> FScenario;
};

}  // namespace

TEST_F(FeedScenarioTest, EveryDocumentDecodesForTheBuiltInSiteList) {
  for (int s = -5; s <= 90; s += 5) {
    auto rec = At(s);
    // Stops here on a failed decode, before the record is used.
    ASSERT_NE(rec, nullptr) << s;
    EXPECT_EQ(rec->RealShindo.size(), FSites->Sites.size());
    EXPECT_DOUBLE_EQ(rec->DateTime, IncSecond(FQuake.OriginTime, s));
  }
}

TEST_F(FeedScenarioTest, ShakingRisesNearTheEpicentreFirstAndFarLater) {
  const size_t near = Nearest({137.2f, 37.4f});      // on the peninsula
  const size_t far = Nearest({139.6922f, 35.6896f});  // Tokyo, about 300 km away
  auto before = At(-2), early = At(8), late = At(90);
  EXPECT_LT(ShindoOf(*before, near), 0.0f);
  EXPECT_GE(ShindoOf(*early, near), 4.0f);
  // Even P waves, at 6 to 8 km/s, cover only some 50 to 60 km in eight seconds.
  EXPECT_LT(ShindoOf(*early, far), 0.0f);
  EXPECT_GT(ShindoOf(*late, far), ShindoOf(*before, far));
}

TEST_F(FeedScenarioTest, ReportsGrowAndEndWithAFinalOne) {
  // The first report is due 5 s after the origin, so at 4 s the list is still empty.
  EXPECT_TRUE(At(4)->EEWList.empty());
  int lastNo = 0;
  // With a report each 3 s from 5 s on, the eighth comes at 5 + 7 * 3 = 26 s, the last second
  // looked at.
  for (int s = 5; s <= 26; ++s) {
    auto rec = At(s);
    ASSERT_EQ(rec->EEWList.size(), 1u) << s;
    const TEEWRec& r = *rec->EEWList[0];
    // Several seconds share one report, so the number may stay the same but must not fall.
    EXPECT_GE(r.ReportNo, lastNo);
    lastNo = r.ReportNo;
    // The origin time written as year to second: 2024-01-01 16:10:00.
    EXPECT_EQ(r.ReportID, QStringLiteral("20240101161000"));
    EXPECT_EQ(r.IsFinal, r.ReportNo == FQuake.ReportCount);
    EXPECT_EQ(r.DepthInt, 10);
    EXPECT_GT(r.SWaveRadius, 0.0f);
    // P waves run ahead of S waves, so their circle is the wider one.
    EXPECT_GT(r.PWaveRadius, r.SWaveRadius);
    EXPECT_EQ(r.EpicenterXY, LatLonToMapXY(r.Epicenter));
  }
  EXPECT_EQ(lastNo, FQuake.ReportCount);
  auto final = At(26);
  EXPECT_FLOAT_EQ(final->EEWList[0]->Magnitude, 7.0f);
  EXPECT_GE(final->EEWList[0]->MaxShindoSingle, 5.0f);
  // The feed drops the warning some time after the final report.
  EXPECT_TRUE(At(5 + 7 * 3 + FQuake.HoldFinalSec + 1)->EEWList.empty());
}

TEST_F(FeedScenarioTest, IntensityLabels) {
  // Levels 5 and 6 are split in halves: 4.5 starts 5-, 5.0 starts 5+, 5.5 starts 6-, 6.0 starts 6+
  // and 6.5 starts 7. A value below zero still reads "0".
  const struct {
    float v;
    const char* label;
  } cases[] = {{6.7f, "7"}, {6.2f, "6+"}, {5.7f, "6-"}, {5.1f, "5+"}, {4.6f, "5-"}, {3.4f, "3"}, {-1.0f, "0"}};
  for (const auto& c : cases) EXPECT_EQ(TFeedScenario::IntensityLabel(c.v), QString::fromLatin1(c.label));
}

TEST_F(FeedScenarioTest, TwoQuakesShareOneDocument) {
  std::vector<TPointF> sites;
  for (const TSiteRec& s : FSites->Sites) sites.push_back(s.LatLon);
  TScenarioQuake other;
  // Starts 12 s after the first quake, so at 10 s it has not begun, and at 20 s it is 8 s old,
  // past its first report.
  other.OriginTime = IncSecond(FQuake.OriginTime, 12);
  other.Epicenter = {141.9f, 37.4f};
  other.DepthKm = 50;
  other.Magnitude = 6.4f;
  other.RegionName = QStringLiteral("福島県沖");
  const TFeedScenario second(other, sites, FSites->ConfigID);
  const auto at = [&](int s) {
    return Decode(TFeedScenario::Compose({FScenario.get(), &second}, IncSecond(FQuake.OriginTime, s)));
  };
  EXPECT_EQ(at(10)->EEWList.size(), 1u);
  auto both = at(20);
  ASSERT_EQ(both->EEWList.size(), 2u);
  // The warnings stand in the order in which the scenarios were given to Compose.
  EXPECT_EQ(both->EEWList[1]->EpicenterName, QStringLiteral("福島県沖"));
  EXPECT_EQ(both->EEWList[1]->ReportID, QStringLiteral("20240101161012"));
  // Each site shows the stronger of the two shakings.
  const size_t noto = Nearest({137.2f, 37.4f}), fukushima = Nearest({141.0f, 37.5f});
  // At 40 s the first quake rules near Noto, so the value there must not change, while the second
  // one lifts the sites near Fukushima.
  const auto alone = At(40);
  const auto together = at(40);
  EXPECT_FLOAT_EQ(ShindoOf(*together, noto), ShindoOf(*alone, noto));
  EXPECT_GT(ShindoOf(*together, fukushima), ShindoOf(*alone, fukushima));
  // The first quake's reports end while the second's go on.
  auto later = at(70);
  ASSERT_EQ(later->EEWList.size(), 1u);
  EXPECT_EQ(later->EEWList[0]->EpicenterName, QStringLiteral("福島県沖"));
}

TEST_F(FeedScenarioTest, ACancellingReportHasNoFronts) {
  std::vector<TPointF> sites;
  for (const TSiteRec& s : FSites->Sites) sites.push_back(s.LatLon);
  TScenarioQuake quake = FQuake;
  quake.ReportCount = 4;
  // The fourth and last report cancels. It comes at 5 + 3 * 3 = 14 s, so 12 s still shows the
  // third and 15 s shows the cancellation.
  quake.CancelFromReport = 4;
  const TFeedScenario scenario(quake, sites, FSites->ConfigID);
  const auto at = [&](int s) { return Decode(scenario.Document(IncSecond(quake.OriginTime, s))); };
  auto live = at(12);
  ASSERT_EQ(live->EEWList.size(), 1u);
  EXPECT_FALSE(live->EEWList[0]->IsCancel);
  EXPECT_GT(live->EEWList[0]->SWaveRadius, 0.0f);
  auto cancelled = at(15);
  // A cancelled warning stays in the list, marked as such, instead of vanishing at once.
  ASSERT_EQ(cancelled->EEWList.size(), 1u);
  EXPECT_TRUE(cancelled->EEWList[0]->IsCancel);
  EXPECT_TRUE(cancelled->EEWList[0]->IsFinal);
  EXPECT_EQ(cancelled->EEWList[0]->ReportNo, 4);
  EXPECT_EQ(cancelled->EEWList[0]->SWaveRadius, 0.0f);
}
