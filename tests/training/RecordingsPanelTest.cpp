// The recorded episodes on the training page: the list and what its buttons ask of the monitor.

#include "DateTimeUtils.h"
#include "THostileRecordings.h"
#include "TPersonDriver.h"
#include "TRecordingsPanel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
  TRecording sound{QStringLiteral("a.kvrec"), Docs(t, {0, 1, 185}), false, {}, {}, 0, {}};
  TRecording cut{QStringLiteral("b.kvrec"), Docs(t, {0, 9}), true, QStringLiteral("record cut off"), {}, 0, {}};
  TRecording garbage{QStringLiteral("c.kvrec"), {}, true, QStringLiteral("not a recording"), {}, 0, {}};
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
                       [this](double s) { FCalls << QStringLiteral("seek %1").arg(s); },
                       {}});
    FPanel.Reload();
    ASSERT_TRUE(WaitUntil([this] { return !FPanel.Loading(); }));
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

// The seek bar as a person uses it, with a recording playing: a click on the bar
// puts the replay there, so do the keys and the wheel; a drag moves it once, when
// let go; and the handle follows the replay without moving it.
TEST_F(RecordingsPanelActions, TheSeekBarMovesTheReplayByClickKeysWheelAndDragAndFollowsIt) {
  double position = -1;
  TRecordingsPanel::TControl control;
  control.Play = [this](std::vector<TRecording>, double) { FCalls << QStringLiteral("play"); };
  control.Stop = [this] { FCalls << QStringLiteral("stop"); };
  control.Seek = [this](double s) { FCalls << QStringLiteral("seek %1").arg(s); };
  control.Position = [&] { return position; };
  FPanel.SetControl(control);
  FPanel.resize(400, 400);
  FPanel.show();
  ASSERT_TRUE(TPersonDriver::Activate(&FPanel));
  ASSERT_TRUE(TPersonDriver::Click(FPanel.Toggle()));
  ASSERT_TRUE(WaitUntil([this] { return FPanel.List()->count() == 2 && !FPanel.Loading(); }));
  QListWidget* list = FPanel.List();
  ASSERT_TRUE(TPersonDriver::Click(list->viewport(), list->visualItemRect(list->item(1)).center()));
  ASSERT_EQ(list->currentRow(), 1);
  QSlider* bar = FPanel.SeekSlider();
  ASSERT_EQ(bar->maximum(), 60);
  ASSERT_TRUE(TPersonDriver::ClickButton(FPanel.PlayButton()));
  ASSERT_EQ(FCalls, QStringList{QStringLiteral("play")});
  FCalls.clear();

  // A click three quarters along the bar: the replay goes there, once.
  ASSERT_TRUE(TPersonDriver::Click(bar, QPoint(bar->width() * 3 / 4, bar->height() / 2)));
  ASSERT_EQ(FCalls.size(), 1) << FCalls.join(u'|').toStdString();
  const double clicked = FCalls[0].mid(5).toDouble();
  EXPECT_NEAR(clicked, 45, 4);
  // The keys: to the end, to the start, a step on.
  FCalls.clear();
  TPersonDriver::PressKey(Qt::Key_End, Qt::NoModifier, bar);
  TPersonDriver::PressKey(Qt::Key_Home, Qt::NoModifier, bar);
  TPersonDriver::PressKey(Qt::Key_Right, Qt::NoModifier, bar);
  EXPECT_EQ(FCalls, (QStringList{QStringLiteral("seek 60"), QStringLiteral("seek 0"), QStringLiteral("seek 1")}));
  // The wheel.
  FCalls.clear();
  TPersonDriver::Wheel(bar, 1);
  ASSERT_EQ(FCalls.size(), 1);
  EXPECT_GT(FCalls[0].mid(5).toDouble(), 1);
  // A drag of the handle from the start to the middle seeks once, at the end.
  TPersonDriver::PressKey(Qt::Key_Home, Qt::NoModifier, bar);
  FCalls.clear();
  const QPoint handle(4, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle);
  for (int x = 10; x <= bar->width() / 2; x += 10) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, handle.y()), bar->mapToGlobal(QPointF(x, handle.y())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
  }
  EXPECT_TRUE(FCalls.isEmpty()) << FCalls.join(u'|').toStdString();
  FCalls.clear();
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, handle.y()));
  ASSERT_EQ(FCalls.size(), 1) << FCalls.join(u'|').toStdString();
  EXPECT_NEAR(FCalls[0].mid(5).toDouble(), 30, 5);

  // Played on, the handle follows the replay, and that is no seek.
  FCalls.clear();
  position = 41.7;
  EXPECT_TRUE(WaitUntil([&] { return bar->value() == 41; }, std::chrono::milliseconds(4 * TRecordingsPanel::FollowMs)));
  EXPECT_TRUE(FCalls.isEmpty()) << FCalls.join(u'|').toStdString();
  // Ended by itself, the replay is followed no more; the bar stays where it was.
  EXPECT_TRUE(FPanel.Following());
  position = -1;
  EXPECT_TRUE(WaitUntil([&] { return !FPanel.Following(); }, std::chrono::milliseconds(4 * TRecordingsPanel::FollowMs)));
  EXPECT_EQ(bar->value(), 41);

  // Stopped, the bar moves nothing.
  ASSERT_TRUE(TPersonDriver::ClickButton(FPanel.StopButton()));
  FCalls.clear();
  TPersonDriver::PressKey(Qt::Key_End, Qt::NoModifier, bar);
  EXPECT_TRUE(FCalls.isEmpty()) << FCalls.join(u'|').toStdString();
}

// The panel as the training page holds it: shown, its list opened by a click.
class RecordingsPanelListing : public ::testing::Test {
 protected:
  QString PathFor(TDateTime first) const { return FDir.filePath(EpisodeRecording::FileNameFor(first)); }
  void Open() {
    FPanel.resize(400, 600);
    FPanel.show();
    QTest::mouseClick(FPanel.Toggle(), Qt::LeftButton);
    ASSERT_TRUE(FPanel.Toggle()->isChecked());
  }
  bool Filled() { return WaitUntil([this] { return !FPanel.Loading(); }, std::chrono::milliseconds(60000)); }
  QStringList Rows() const {
    QStringList rows;
    for (int i = 0; i < FPanel.List()->count(); ++i) rows << FPanel.List()->item(i)->text();
    return rows;
  }
  TTempAppFolder FLogs;
  QTemporaryDir FDir;
  TRecordingsPanel FPanel{FDir.path()};
};

TEST_F(RecordingsPanelListing, AThousandRecordingsShowAtOnceAndFillWhileTheWindowKeepsAnswering) {
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  // Written plainly (saving each through a synced file would take the disk's time a thousand times).
  for (int i = 0; i < 1000; ++i) {
    QByteArray bytes = EpisodeRecording::Header();
    for (const TRecordedDocument& d : Docs(IncSecond(t, 600 * i), {0, 1, 75}))
      bytes += EpisodeRecording::Record(d.Second, d.Body);
    ASSERT_TRUE(HostileRecordings::WriteFile(PathFor(IncSecond(t, 600 * i)), bytes));
  }
  int ticksWhileFilling = 0;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] { ticksWhileFilling += FPanel.Loading() ? 1 : 0; });
  ticker.start();
  Open();
  // Every row is there before the event loop has turned once; none is read yet.
  ASSERT_EQ(FPanel.List()->count(), 1000);
  EXPECT_EQ(FPanel.List()->item(0)->text(), FPanel.Recordings()[0].FileName + QStringLiteral("  （読込中）"));
  EXPECT_EQ(FPanel.Recordings()[0].FileName, QFileInfo(PathFor(IncSecond(t, 600 * 999))).fileName());  // newest first
  ASSERT_TRUE(Filled());
  EXPECT_GT(ticksWhileFilling, 3);  // the event loop went on turning while the rows filled
  const QStringList rows = Rows();
  ASSERT_EQ(rows.size(), 1000);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(rows[i], FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), IncSecond(t, 600 * (999 - i))) +
                           QStringLiteral("  3件  1分15秒"))
        << i;

  // Leaving the page drops the rows; coming back reads the folder again.
  FPanel.hide();
  EXPECT_EQ(FPanel.List()->count(), 0);
  EXPECT_TRUE(FPanel.Recordings().empty());
  FPanel.show();
  EXPECT_EQ(FPanel.List()->count(), 1000);
  ASSERT_TRUE(Filled());
  EXPECT_EQ(Rows(), rows);
}

// A recording still being written: listed again, by the list's own refresh while it
// is open or by opening it again, it shows every document the file holds by then.
TEST_F(RecordingsPanelListing, ARecordingStillBeingWrittenIsCountedWholeWhenListedAgain) {
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  QFile file(PathFor(t));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const auto write = [&](int from, int to) {
    for (int s = from; s < to; ++s) file.write(EpisodeRecording::Record(IncSecond(t, s), "{\"s\":" + QByteArray::number(s) + "}"));
    file.flush();
  };
  file.write(EpisodeRecording::Header());
  write(0, 252);
  Open();
  ASSERT_TRUE(Filled());
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("2025/03/01 12:00:00  252件  4分11秒")});
  FPanel.List()->setCurrentRow(0);
  EXPECT_EQ(FPanel.SeekSlider()->maximum(), 251);

  write(252, 292);
  EXPECT_TRUE(WaitUntil([&] { return Rows() == QStringList{QStringLiteral("2025/03/01 12:00:00  292件  4分51秒")}; },
                        std::chrono::milliseconds(4 * TRecordingsPanel::RefreshMs)))
      << Rows().join(u'|').toStdString();
  EXPECT_EQ(FPanel.List()->currentRow(), 0);  // the choice stays
  EXPECT_EQ(FPanel.SeekSlider()->maximum(), 291);

  write(292, 300);
  QTest::mouseClick(FPanel.Toggle(), Qt::LeftButton);  // closed
  QTest::mouseClick(FPanel.Toggle(), Qt::LeftButton);  // and opened again
  ASSERT_TRUE(Filled());
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("2025/03/01 12:00:00  300件  4分59秒")});
}

TEST_F(RecordingsPanelListing, RecordingsThatUnpackToGigabytesAreMarkedDamagedInBoundedMemory) {
  using namespace HostileRecordings;
  const TDateTime t = EncodeDateTime(2025, 3, 1, 12, 0, 0);
  const QString s0 = QStringLiteral("20250301120000");
  const QByteArray gigabyte = ZerosStream(1024);
  QByteArray large = "{\"pad\":\"";
  large += QByteArray(EpisodeRecording::MaxBodyBytes - large.size() - 2, 'x') + "\"}";
  const QByteArray largePacked = qCompress(large);
  QByteArray hundred = Header();
  for (int i = 0; i < 100; ++i)
    hundred += Record(FormatDateTime(QStringLiteral("yyyymmddhhnnss"), IncSecond(t, 7200 + i)), largePacked);
  ASSERT_TRUE(WriteFile(PathFor(t), Header() + Record(s0, Packed(1000, gigabyte))));
  ASSERT_TRUE(WriteFile(PathFor(IncSecond(t, 3600)),
                        Header() + Record(s0, qCompress("{}")) + Record(s0, Packed(1000, gigabyte)) +
                            Record(s0, Packed(uint32_t(EpisodeRecording::MaxBodyBytes), gigabyte)) +
                            Record(s0, Packed(0xFFFFFFFFu, gigabyte))));
  ASSERT_TRUE(WriteFile(PathFor(IncSecond(t, 7200)), hundred));

  const TMemoryPeak peak;
  ASSERT_TRUE(peak.Reset());
  Open();
  ASSERT_TRUE(Filled());
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("2025/03/01 14:00:00  100件  1分39秒"),
                                 QStringLiteral("2025/03/01 12:00:00  1件  0分00秒  （破損）"),
                                 QStringLiteral("20250301-120000.kvrec  （破損）")}));
  EXPECT_LT(peak.GrowthKB(), 50 * 1024);
}

}  // namespace
