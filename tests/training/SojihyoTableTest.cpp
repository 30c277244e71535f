#include "TSojihyoTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class SojihyoTest : public ::testing::Test {
 protected:
  void SetUp() override { TSojihyoTable::LoadSojihyo(FList); }
  std::unique_ptr<TSojihyoList> FList;
  TTempAppFolder FFolder;
};

}  // namespace

TEST_F(SojihyoTest, LoadsEveryRowOfTheBuiltInTable) {
  ASSERT_NE(FList, nullptr);
  ASSERT_EQ(FList->size(), 236u);
  EXPECT_EQ(FList->front()->Distance, 0);
  EXPECT_EQ((*FList)[25]->Distance, 50);
  EXPECT_EQ((*FList)[26]->Distance, 55);
  EXPECT_EQ(FList->back()->Distance, 2000);
  // The row at 50 km, depth columns 0 and 15, in seconds.
  EXPECT_FLOAT_EQ((*FList)[25]->PTime[0], 9.226f);
  EXPECT_FLOAT_EQ((*FList)[25]->STime[15], 37.351f);
}

TEST_F(SojihyoTest, RadiiAtKnownTimes) {
  const struct {
    int depth;
    float seconds;
    float p, s;
    bool ok;
  } cases[] = {
      {10, 5.0f, 26.7f, 13.4f, true},  {10, 10.0f, 57.0f, 32.1f, true}, {10, 60.0f, 420.5f, 223.6f, true},
      {100, 30.0f, 196.9f, 73.2f, true}, {0, 0.0f, 0.0f, 0.0f, false},
  };
  for (const auto& c : cases) {
    float p = -1, s = -1;
    EXPECT_EQ(TSojihyoTable::EEWSecToDistance(FList.get(), c.depth, p, s, c.seconds), c.ok) << c.depth << "/" << c.seconds;
    EXPECT_NEAR(p, c.p, 0.06f) << c.depth << "/" << c.seconds;
    EXPECT_NEAR(s, c.s, 0.06f) << c.depth << "/" << c.seconds;
  }
}

TEST_F(SojihyoTest, EdgesOfTheTable) {
  float p = -1, s = -1;
  // Shortly after a 50 km deep quake the S front has not reached the surface.
  EXPECT_FALSE(TSojihyoTable::EEWSecToDistance(FList.get(), 50, p, s, 10.0f));
  EXPECT_NEAR(p, 43.8f, 0.06f);
  EXPECT_LT(s, 0.0f);
  // 150 km still uses the last column; 151 km is not looked up.
  EXPECT_TRUE(TSojihyoTable::EEWSecToDistance(FList.get(), 150, p, s, 60.0f));
  EXPECT_FALSE(TSojihyoTable::EEWSecToDistance(FList.get(), 151, p, s, 60.0f));
  EXPECT_EQ(p, 0.0f);
  EXPECT_EQ(s, 0.0f);
  // A time equal to a row's time gives exactly that row's distance (50 km, P, depth 0).
  EXPECT_TRUE(TSojihyoTable::EEWSecToDistance(FList.get(), 0, p, s, 15.630f));
  EXPECT_FLOAT_EQ(s, 50.0f);
  // Past the last S time there is no circle.
  EXPECT_FALSE(TSojihyoTable::EEWSecToDistance(FList.get(), 0, p, s, 1000.0f));
  EXPECT_EQ(s, 0.0f);
}

TEST_F(SojihyoTest, WithoutATableTheLookupLogsAndGivesNothing) {
  float p = -1, s = -1;
  EXPECT_FALSE(TSojihyoTable::EEWSecToDistance(nullptr, 10, p, s, 10.0f));
  EXPECT_EQ(p, 0.0f);
  EXPECT_EQ(s, 0.0f);
  const QStringList lines = ReadLines(FFolder.FilePath(QStringLiteral("KelvorError.log")));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].mid(20).startsWith(QStringLiteral("EEWSecToDistance:")));
  TSojihyoTable::ClearSojihyo(FList);
  EXPECT_EQ(FList, nullptr);
}

TEST_F(SojihyoTest, ATruncatedTableKeepsTheWholeRows) {
  TSojihyoList rows;
  QByteArray data(TSojihyoTable::kRecordSize * 2 + 50, '\0');
  data[128] = 7;  // first row's distance
  TSojihyoTable::ReadRows(data, rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->Distance, 7);
}
