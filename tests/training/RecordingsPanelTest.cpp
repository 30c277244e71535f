// The recorded episodes on the training page: the list and what its buttons ask of the monitor.

#include "DateTimeUtils.h"
#include "TRecordingsPanel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

std::vector<TRecordedDocument> Docs(TDateTime start, std::initializer_list<int> seconds) {
  std::vector<TRecordedDocument> docs;
  for (int s : seconds) docs.push_back({IncSecond(start, s), "{\"s\":" + QByteArray::number(s) + "}"});
  return docs;
}

TEST(RecordingsPanelTest, LineTextsShowStartDocumentsDurationAndDamage) {
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  struct TCase {
    const char* Name;
    TRecording Recording;
    const char* Text;
  };
  TRecording sound{QStringLiteral("a.kvrec"), Docs(t, {0, 1, 185}), false, {}};
  TRecording cut{QStringLiteral("b.kvrec"), Docs(t, {0, 9}), true, QStringLiteral("record cut off")};
  TRecording garbage{QStringLiteral("c.kvrec"), {}, true, QStringLiteral("not a recording")};
  const TCase cases[] = {
      {"sound", sound, "2025/03/01 12:00:00  3件  3分05秒"},
      {"cut", cut, "2025/03/01 12:00:00  2件  0分09秒  （破損）"},
      {"garbage", garbage, "c.kvrec  （破損）"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TRecordingsPanel::LineText(c.Recording), QString::fromUtf8(c.Text)) << c.Name;
}

class RecordingsPanelActions : public ::testing::Test {
 protected:
  void SetUp() override {
    const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
    ASSERT_TRUE(EpisodeRecording::Save(FDir.filePath(EpisodeRecording::FileNameFor(t)), Docs(t, {0, 1, 60})));
    const TDateTime later = IncSecond(t, 86400);
    QFile garbage(FDir.filePath(EpisodeRecording::FileNameFor(later)));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a recording");
    garbage.close();
    FPanel.SetControl({[this](std::vector<TRecording> list, double speed) {
                         for (const auto& r : list) FCalls << QStringLiteral("play %1 x%2").arg(r.FileName).arg(speed);
                       },
                       [this] { FCalls << QStringLiteral("stop"); },
                       [this](bool paused) { FCalls << (paused ? QStringLiteral("pause") : QStringLiteral("resume")); },
                       [this](double s) { FCalls << QStringLiteral("seek %1").arg(s); }});
    FPanel.Reload();
  }
  TTempAppFolder FLogs;
  QTemporaryDir FDir;
  TRecordingsPanel FPanel{FDir.path()};
  QStringList FCalls;
};

TEST_F(RecordingsPanelActions, OnlyAnIntactRecordingPlaysAndTheButtonsReachTheMonitor) {
  ASSERT_EQ(FPanel.List()->count(), 2);
  EXPECT_EQ(FPanel.List()->item(0)->text(), QStringLiteral("20250302-120000.kvrec  （破損）"));  // newest first
  EXPECT_EQ(FPanel.List()->item(1)->text(), QStringLiteral("2025/03/01 12:00:00  3件  1分00秒"));

  EXPECT_FALSE(FPanel.PlayButton()->isEnabled());  // nothing chosen
  FPanel.List()->setCurrentRow(0);
  EXPECT_FALSE(FPanel.PlayButton()->isEnabled());
  FPanel.PlayClick();
  FPanel.PauseClick();  // nothing plays: nothing to pause
  FPanel.SeekTo(10);
  EXPECT_TRUE(FCalls.isEmpty());

  FPanel.List()->setCurrentRow(1);
  EXPECT_TRUE(FPanel.PlayButton()->isEnabled());
  FPanel.SpeedBox()->setCurrentIndex(2);
  FPanel.PlayClick();
  FPanel.PauseClick();
  EXPECT_EQ(FPanel.PauseButton()->text(), QStringLiteral("再開"));
  FPanel.PauseClick();
  FPanel.SeekTo(30);
  FPanel.StopClick();
  FPanel.SeekTo(5);  // stopped: no seek
  EXPECT_EQ(FCalls, (QStringList{QStringLiteral("play 20250301-120000.kvrec x4"), QStringLiteral("pause"),
                                 QStringLiteral("resume"), QStringLiteral("seek 30"), QStringLiteral("stop")}));
}

}  // namespace
