/*
 * Drives a training form through its handlers and widgets and checks what it shows, what it queues
 * and when it lets its data go. The fixture wires every form to an injection queue, a clock and a
 * warning flag that the test controls. The usual path is to load the catalogue, open an event's
 * reports from its line, start the replay, and then move the clock and call the timer handler by
 * hand. Reports come out on the injection queue, where the tests count or pop them. The last two
 * tests work through clicks in a narrow window, so there the form must be active first.
 */
#include "DateTimeUtils.h"
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "TLayoutCheck.h"
#include "TPageWindow.h"
#include "TPersonDriver.h"
#include "TTrainingForm.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// A TDateTime counts in days, so one second is 1/86400 of a day.
constexpr double OneSecond = 1.0 / 86400.0;

class TrainingFormTest : public ::testing::Test {
 protected:
  // The lambda captures the fixture and reads FWarningInForce when it is called, so a test can
  // switch the warning on and off after the form is built.
  void SetUp() override {
    FForm = std::make_unique<TTrainingForm>(FInjection, FClock, FClosing, FFolder.Path(),
                                            [this] { return FWarningInForce; });
  }
  // Resetting an empty pointer is harmless, so a test may already have destroyed the form itself.
  void TearDown() override {
    FForm.reset();
  }
  // This sets an offset from the system time, not a fixed time, so time runs on after the call.
  // Checks need some margin for that, such as 0.2 s past the second at which a report is due.
  void SetClock(TDateTime t) { FClock.SetOffset(t - SystemNow()); }
  // The result is an index into Lines() and holds only until the lines are sorted or searched
  // again. It is -1 when no line has the ID, so check it before using it as a row.
  int RowOf(const QString& id) const {
    for (size_t i = 0; i < FForm->Lines().size(); ++i)
      if (FForm->Lines()[i]->ReportID == id) return int(i);
    return -1;
  }

  TTempAppFolder FFolder;
  TQueueSlot<TEEWRec> FInjection;
  TClock FClock;
  TClosing FClosing;
  bool FWarningInForce = false;
  // Declared last, so it is destroyed before the queue, clock and folder it was built on.
  std::unique_ptr<TTrainingForm> FForm;
};

}  // namespace

TEST_F(TrainingFormTest, CreatesTheInjectionQueueAndDropsWhatIsLeftWhenItGoes) {
  ASSERT_TRUE(FInjection.Exists());
  QueuePush(FInjection, std::make_unique<TEEWRec>());
  // The record pushed above is still queued here, so the form has to give up the queue without
  // anyone having popped it.
  FForm.reset();
  EXPECT_FALSE(FInjection.Exists());
}

TEST_F(TrainingFormTest, NothingIsLoadedUntilTheLoadButton) {
  EXPECT_EQ(FForm->EventList()->count(), 0);
  EXPECT_FALSE(FForm->Catalogue().Loaded());
  // Before loading, both dates are the same day; the load sets them to the range that the next
  // test expects.
  EXPECT_EQ(FForm->StartDate()->date(), FForm->EndDate()->date());
  EXPECT_EQ(FForm->MagnitudeBox()->currentText(), QStringLiteral("5.0以上"));
  EXPECT_EQ(FForm->ShindoBox()->currentText(), QStringLiteral("指定なし"));
  EXPECT_EQ(FForm->EpicenterEdit()->text(), QStringLiteral("指定なし"));
  EXPECT_EQ(FForm->PickerList()->count(), 333);
  // A row is the area's name, " : " and its code. Choosing a row splits it again: the name becomes
  // the text of the edit and the code its tooltip.
  EXPECT_EQ(FForm->PickerList()->item(1)->text(), QStringLiteral("石狩地方北部 : 100"));
  EXPECT_TRUE(FForm->CancelButton()->isHidden());
}

TEST_F(TrainingFormTest, TheLoadButtonLoadsSearchesAndListsTheEvents) {
  FForm->DoActivate();
  EXPECT_EQ(FForm->StartDate()->date(), QDate(2024, 1, 1));
  EXPECT_EQ(FForm->EndDate()->date(), QDate(2025, 11, 9));
  ASSERT_EQ(FForm->EventList()->count(), 4);
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("検索結果: 4"));
  const QListWidgetItem* first = FForm->EventList()->item(0);
  EXPECT_EQ(first->text(), QStringLiteral("2024/01/01 16:10:22  石川県能登地方\nM7.4  深さ:10km  最大震度:7.0  報数:46"));
  EXPECT_EQ(first->foreground().color(), QColor(0xFF, 0, 0));  // a warning was issued
  // The sort choice re-orders the lines.
  FForm->SetSortOrder(TSortOrder::Magnitude);
  // The ID ends in 17:03:43 while the line shows 17:03:39, so an ID can't be derived from the
  // displayed time.
  EXPECT_EQ(FForm->Lines()[1]->ReportID, QStringLiteral("20251109170343"));
  EXPECT_TRUE(FForm->EventList()->item(1)->text().startsWith(QStringLiteral("2025/11/09 17:03:39  三陸沖")));
  // Discarding empties both.
  FForm->SpeedButton5Click();
  EXPECT_EQ(FForm->EventList()->count(), 0);
  EXPECT_FALSE(FForm->Catalogue().Loaded());
}

TEST_F(TrainingFormTest, ThePickerChoosesAnEpicentreAndBackLeavesItUnchanged) {
  FForm->DoActivate();
  FForm->EllipsesEditButton1Click();
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbPicker);
  // Opening the picker clears the search result from the status.
  EXPECT_EQ(FForm->StatusText(), QString());
  FForm->PickerList()->setCurrentRow(0);
  // This is the way back: the row selected just before is not taken over.
  FForm->SpeedButton3Click();
  EXPECT_EQ(FForm->EpicenterEdit()->text(), QStringLiteral("指定なし"));
  FForm->EllipsesEditButton1Click();
  const QList<QListWidgetItem*> found = FForm->PickerList()->findItems(QStringLiteral("石川県能登地方 : 390"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  FForm->PickerList()->setCurrentItem(found[0]);
  // This takes the selected row over and returns to the events.
  FForm->SpeedButton4Click();
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbEvents);
  EXPECT_EQ(FForm->EpicenterEdit()->text(), QStringLiteral("石川県能登地方"));
  EXPECT_EQ(FForm->EpicenterEdit()->toolTip(), QStringLiteral("390"));
  FForm->MagnitudeBox()->setCurrentIndex(0);
  // The new area counts once the search runs; the list then goes from four lines to two.
  FForm->SpeedButton1Click();
  EXPECT_EQ(FForm->EventList()->count(), 2);
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("検索結果: 2"));
}

TEST_F(TrainingFormTest, TheArrowOfALineOpensItsReports) {
  FForm->DoActivate();
  const int row = RowOf(QStringLiteral("20240417231454"));
  ASSERT_GE(row, 0);
  // The second argument says whether the arrow was hit, the third whether a modifier was held. A
  // click beside the arrow stays on the events page but already loads the table that a replay
  // needs.
  FForm->ListView1ItemClickEx(row, false, false);
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbEvents);
  EXPECT_TRUE(FForm->Replay().SojihyoLoaded());  // the travel-time table comes with the first click
  FForm->ListView1ItemClickEx(row, true, false);
  ASSERT_EQ(FForm->CurrentTab(), TTrainingForm::tbReports);
  EXPECT_EQ(FForm->HeadingText(), QStringLiteral("発生時刻: 2024/04/17 23:14:47  震央: 豊後水道"));
  QListWidget* reports = FForm->ReportList();
  ASSERT_EQ(reports->count(), 32);
  EXPECT_EQ(reports->item(0)->text(), QStringLiteral("発報:23:14:57 震源:132.4 33.1 深さ:40km\n規模:4.2 最大震度:03"));
  for (int i = 0; i < reports->count(); ++i) {
    // Rows count from 0 and reports from 1, so rows 3 and 16 are the alerts.
    const bool alert = i == 3 || i == 16;  // reports 4 and 17
    EXPECT_EQ(reports->item(i)->font().bold(), alert) << i;
    EXPECT_EQ(reports->item(i)->foreground().color() == QColor(0xFF, 0, 0), alert) << i;
    EXPECT_FALSE(reports->item(i)->icon().isNull());
  }
  EXPECT_TRUE(FForm->OnFirstPage() == false);
  FForm->ToFirstPage();
  EXPECT_TRUE(FForm->OnFirstPage());
}

TEST_F(TrainingFormTest, TheNumberedImageIsTheNumberInBlackOnTransparent) {
  // One-digit and two-digit numbers, up to the 46 reports of the longest event listed in these
  // tests.
  for (int no : {1, 17, 46}) {
    const QImage image = TTrainingForm::ReportNumberImage(no);
    ASSERT_EQ(image.size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(23, 23)), 0);
    int dark = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        const QRgb p = image.pixel(x, y);
        // Smoothed edges of a digit are partly transparent, so only pixels more than half opaque
        // are judged. Their three channels must sum to less than 120 of a possible 765, which is
        // close to black.
        if (qAlpha(p) > 128) {
          EXPECT_LT(qRed(p) + qGreen(p) + qBlue(p), 120) << no;
          ++dark;
        }
      }
    // Without a minimum of dark pixels an empty image would pass the loop above.
    EXPECT_GT(dark, 4) << no;
  }
  // Different numbers look different.
  EXPECT_NE(TTrainingForm::ReportNumberImage(1), TTrainingForm::ReportNumberImage(7));
}

TEST_F(TrainingFormTest, AReplayRunsFromTheStartButtonAndTheCancelButtonEndsIt) {
  // This moment stands for the origin time of 23:14:47. The first report was issued at 23:14:57,
  // so it falls due at 12:00:10.
  SetClock(EncodeDateTime(2026, 3, 1, 12, 0, 0));
  FForm->DoActivate();
  FForm->ListView1ItemClickEx(RowOf(QStringLiteral("20240417231454")), true, false);
  // A warning on the monitor: nothing happens, the reports stay on screen.
  FWarningInForce = true;
  FForm->Button1Click(false);
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbReports);
  EXPECT_FALSE(FForm->Replay().Processing());
  FWarningInForce = false;
  // The same click works now because the warning is asked for at each start.
  FForm->Button1Click(false);
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbEvents);
  EXPECT_TRUE(FForm->Replay().Processing());
  EXPECT_TRUE(FForm->ReplayTimer()->isActive());
  EXPECT_FALSE(FForm->CancelButton()->isHidden());
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("訓練報の処理中"));
  // While it runs a click on a line does nothing without a modifier.
  FForm->ListView1ItemClickEx(0, true, false);
  EXPECT_EQ(FForm->CurrentTab(), TTrainingForm::tbEvents);
  // The first report (10 s after the origin) posts with the details box closed: no text.
  SetClock(EncodeDateTime(2026, 3, 1, 12, 0, 10) + 0.2 * OneSecond);
  // The handler is called directly, so the result doesn't depend on the event loop firing the
  // timer.
  FForm->Timer1Timer();
  EXPECT_EQ(QueueCount(FInjection), 1);
  EXPECT_TRUE(FForm->DetailsText().isEmpty());
  FForm->SetDetailsOpen(true);
  // A tick posts the current report again, so this second call both fills the text and queues
  // report 1 once more.
  FForm->Timer1Timer();
  EXPECT_TRUE(FForm->DetailsText().startsWith(QStringLiteral("Final:0\nAlert:0\nReportNo:1\n"))) << FForm->DetailsText().toStdString();
  FForm->SpeedButton7Click();
  EXPECT_FALSE(FForm->Replay().Processing());
  EXPECT_FALSE(FForm->ReplayTimer()->isActive());
  EXPECT_TRUE(FForm->CancelButton()->isHidden());
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("検索結果: 4"));
  // Two training reports and then the cancel record.
  std::unique_ptr<TEEWRec> last;
  while (auto rec = QueuePop(FInjection)) last = std::move(rec);
  // The loop keeps only the record popped last, which is the one queued by the cancel button.
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->IsCancel);
  // The record's ID is made from the origin time 23:14:47, not from the catalogue's ID, which ends
  // in 231454.
  EXPECT_EQ(last->ReportID, QStringLiteral("20240417231447"));
}

TEST_F(TrainingFormTest, LeavingThePageReleasesTheCatalogueAfterFourMinutes) {
  const TDateTime t0 = EncodeDateTime(2026, 3, 1, 12, 0, 0);
  SetClock(t0);
  FForm->SetFreeTimer();  // an empty list: nothing to release
  // A free time of 0 means that no release is pending.
  EXPECT_EQ(FForm->FreeTime(), 0);
  EXPECT_FALSE(FForm->ReleaseTimer()->isActive());
  FForm->DoActivate();
  FForm->SetFreeTimer();
  EXPECT_TRUE(FForm->ReleaseTimer()->isActive());
  // One second short of the 240 s limit, so the tick must leave everything in place and the timer
  // running.
  SetClock(t0 + 239 * OneSecond);
  FForm->Timer2Timer();
  EXPECT_TRUE(FForm->Catalogue().Loaded());
  EXPECT_TRUE(FForm->ReleaseTimer()->isActive());
  // Opening the page again disarms it.
  FForm->ResetFreeTimer();
  EXPECT_FALSE(FForm->ReleaseTimer()->isActive());
  SetClock(t0 + 300 * OneSecond);
  // 300 s is past the limit counted from t0, so the catalogue survives only because the release
  // was disarmed.
  FForm->Timer2Timer();
  EXPECT_TRUE(FForm->Catalogue().Loaded());
  // Armed again and left alone, it frees the catalogue and the lines.
  FForm->SetFreeTimer();
  // The release was armed again at t0 + 300 s, so it falls due at t0 + 540 s and 541 s is just
  // past it.
  SetClock(t0 + 541 * OneSecond);
  FForm->Timer2Timer();
  EXPECT_FALSE(FForm->Catalogue().Loaded());
  EXPECT_TRUE(FForm->Catalogue().EEWList().empty());
  EXPECT_EQ(FForm->EventList()->count(), 0);
  EXPECT_EQ(FForm->FreeTime(), 0);
  EXPECT_FALSE(FForm->ReleaseTimer()->isActive());
  // The log line may reach the file later than the call that caused it, so the test polls for it.
  // Exactly one line also shows that the two earlier ticks released nothing.
  EXPECT_TRUE(WaitUntil([&] {
    return ReadLines(FFolder.FilePath(LogFileName(ltDebug))).filter(QStringLiteral("TTrainingForm - freed memory")).size() == 1;
  }));
}

namespace {

// Returns the first match among all descendants, or nullptr. It sees QPushButton only; the section
// toggles are QToolButtons and are looked up separately.
QPushButton* ButtonOf(QWidget* page, const QString& text) {
  for (QPushButton* b : page->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

}  // namespace

// The search as a person runs it in the narrow window: open the search, load,
// type a period, search, and choose a sort order by a click on its choice.
TEST_F(TrainingFormTest, TheSearchIsRunByTypingAndClicking) {
  FForm->resize(320, 600);
  FForm->show();
  ASSERT_TRUE(TPersonDriver::Activate(FForm.get()));
  ASSERT_TRUE(TPersonDriver::Click(FForm->SearchToggle()));
  // The search fields are hidden until the toggle opens their section, so typing has to wait for
  // them.
  ASSERT_TRUE(TPersonDriver::WaitShown(FForm->StartDate()));
  QPushButton* load = ButtonOf(FForm.get(), QStringLiteral("データファイルを読み込む"));
  QPushButton* search = ButtonOf(FForm.get(), QStringLiteral("検索して抽出する"));
  ASSERT_TRUE(load && search);
  ASSERT_TRUE(TPersonDriver::Click(load));
  ASSERT_EQ(FForm->EventList()->count(), 4);

  // From 2024/04/01: the New Year's earthquake drops out.
  ASSERT_TRUE(TPersonDriver::TypeInto(FForm->StartDate(), QStringLiteral("2024/04/01")));
  // Leaving the field ends the typing, and the date is read only after that.
  EXPECT_TRUE(TPersonDriver::TabAway(FForm->StartDate()));
  EXPECT_EQ(FForm->StartDate()->date(), QDate(2024, 4, 1));
  ASSERT_TRUE(TPersonDriver::Click(search));
  EXPECT_EQ(FForm->StatusText(), QStringLiteral("検索結果: 3"));
  ASSERT_EQ(FForm->EventList()->count(), 3);
  EXPECT_FALSE(FForm->EventList()->item(0)->text().contains(QStringLiteral("石川県能登地方")));

  // A click on "マグニチュード" sorts by magnitude, largest first.
  QAbstractButton* byMagnitude = FForm->SortButton(TSortOrder::Magnitude);
  ASSERT_NE(byMagnitude, nullptr);
  ASSERT_TRUE(TPersonDriver::ClickButton(byMagnitude));
  EXPECT_TRUE(byMagnitude->isChecked());
  ASSERT_EQ(FForm->Lines().size(), 3u);
  // Starts at 1 because each line is compared with the one before it; equal magnitudes are
  // allowed.
  for (size_t i = 1; i < FForm->Lines().size(); ++i)
    EXPECT_GE(FForm->Lines()[i - 1]->Magnitude, FForm->Lines()[i]->Magnitude);
}

// The narrow page with its sections opened one after another, during a replay:
// nothing is cut, squashed or lying over another, the status reads whole.
TEST_F(TrainingFormTest, TheNarrowPageLayoutHoldsWithEverySectionOpen) {
  SetClock(EncodeDateTime(2026, 3, 1, 12, 0, 0));
  // Held in a window of that size as the main window holds its pages: it cannot grow.
  const TPageWindow window(FForm.get(), QSize(320, 600));
  ASSERT_TRUE(TPersonDriver::Activate(FForm.get()));
  const TLayoutCheck check;
  const auto expectClean = [&](const QString& when) {
    // Layout requests are posted events. They must be handled before measuring, or the check would
    // see the geometry from before the last click.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QStringList findings = check.Findings(FForm.get());
    EXPECT_TRUE(findings.isEmpty()) << when.toStdString() << ":\n" << findings.join(u'\n').toStdString();
  };
  expectClean(QStringLiteral("closed"));

  ASSERT_TRUE(TPersonDriver::Click(FForm->SearchToggle()));
  ASSERT_TRUE(TPersonDriver::Click(ButtonOf(FForm.get(), QStringLiteral("データファイルを読み込む"))));
  ASSERT_EQ(FForm->EventList()->count(), 4);
  // A click on the first line's arrow, then "発報開始".
  QListWidget* list = FForm->EventList();
  list->scrollToTop();
  const QRect line = list->visualItemRect(list->item(0));
  // visualItemRect gives viewport coordinates, so the click goes to the viewport: 8 pixels in from
  // its right edge, where the arrow is, at half the line's height.
  ASSERT_TRUE(TPersonDriver::Click(list->viewport(), QPoint(list->viewport()->width() - 8, line.center().y())));
  ASSERT_EQ(FForm->CurrentTab(), TTrainingForm::tbReports);
  ASSERT_TRUE(TPersonDriver::Click(FForm->StartButton()));
  ASSERT_EQ(FForm->StatusText(), QStringLiteral("訓練報の処理中"));

  QToolButton* recordings = nullptr;
  for (QToolButton* b : FForm->findChildren<QToolButton*>())
    if (b->text() == QStringLiteral("EEWの記録")) recordings = b;
  ASSERT_NE(recordings, nullptr);
  // Sections stay open once clicked. The layout is checked before each click and again after the
  // last, so a finding can be tied to the section that caused it.
  for (QToolButton* section : {recordings, FForm->DetailsToggle()}) {
    expectClean(QStringLiteral("before ") + section->text());
    ASSERT_TRUE(TPersonDriver::Click(section));
  }
  expectClean(QStringLiteral("all three open"));
  FForm->SpeedButton7Click();
}

