#include "TMainForm.h"

#include "TNoticeBar.h"
#include "TTitleBar.h"
#include "TestSupport.h"
#include "TTestWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

void WriteFileBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// The main window over a settings file of the test's making. The clock and the
// feed point at the discard port so that nothing reaches the internet.
TTestWindow ShowFormOver(const TTempAppFolder& folder, const QByteArray& extra) {
  WriteFileBytes(folder.FilePath("Kelvor.ini"),
                 "[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
                 "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n" +
                     extra);
  auto form = TTestWindow(folder.Folders());
  form->show();
  EXPECT_TRUE(WaitUntil([&] { return form->RepaintReady(); }));
  return form;
}

}  // namespace

TEST(NoticeBar, ADamagedSettingsFileIsToldInTheWindowWithoutWideningIt) {
  TTempAppFolder folder;
  // A long section name without a break, and bytes that are not UTF-8.
  const QByteArray damaged = "[" + QByteArray(200, 'S') + "]\r\nKey=\xFF\xFE\r\n";
  auto form = ShowFormOver(folder, damaged);
  TNoticeBar* bar = form->NoticeBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->Text().contains("設定ファイル")) << bar->Text().toStdString();
  EXPECT_TRUE(bar->Text().contains("壊れています"));
  EXPECT_TRUE(QString(bar->Text()).remove(QChar(0x200B)).contains(folder.FilePath("Kelvor.ini")));
  EXPECT_EQ(form->width(), 320);
  EXPECT_EQ(bar->width(), 320);
  EXPECT_EQ(bar->y() + bar->height(), form->height());  // at the foot, the page headers stay free
  EXPECT_GT(bar->height(), 20);

  QTest::mouseClick(bar->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(bar->isVisible());
  form->close();
  form.reset();
  // Nothing was applied: the file is as it was.
  EXPECT_TRUE(ReadFileBytes(folder.FilePath("Kelvor.ini")).endsWith(damaged));
}

TEST(NoticeBar, ACleanSettingsFileShowsNothing) {
  TTempAppFolder folder;
  auto form = ShowFormOver(folder, "[UserLocation]\r\nLongitude=135.5\r\n");
  EXPECT_FALSE(form->NoticeBar()->isVisible());
  EXPECT_TRUE(form->NoticeBar()->Messages().isEmpty());
}
