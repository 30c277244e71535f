/*
 * Checks how TPageNavigator answers drawer entries and back buttons, without any window. The
 * navigator talks to a recording host: its requests land in Calls as text, while its questions are
 * answered from plain fields that a test sets beforehand. A test drives the navigator and then
 * compares the host's Page or its Calls. Calls keeps growing through a test, so it is cleared
 * wherever an exact list is expected after earlier moves.
 */
#include "TPageNavigator.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records what navigation asks of the window, one line per call.
class TRecordingHost : public TPageHost {
 public:
  void ShowPage(TPageItems page) override {
    Page = page;
    // The number is the enum's value: piHome is recorded as "page 1" and piFileViewer as "page 4".
    Calls << QStringLiteral("page %1").arg(int(page));
  }
  void CloseWindow() override { Calls << QStringLiteral("close"); }
  void CloseDrawer() override { Calls << QStringLiteral("drawer"); }
  void FillFileViewer() override { Calls << QStringLiteral("fill"); }
  void SetFileViewerMouse(bool enabled) override { Calls << QStringLiteral("mouse %1").arg(enabled); }
  void FreeBasicBrowser() override { Calls << QStringLiteral("browser"); }
  void EnableCloseButton() override { Calls << QStringLiteral("closebutton"); }
  // The const questions leave no line in Calls, so the exact lists below hold requests alone.
  bool TrainingOnFirstPage() const override { return TrainingFirst; }
  void TrainingToFirstPage() override { Calls << QStringLiteral("training first"); }
  void TrainingResetFreeTimer() override { Calls << QStringLiteral("training reset"); }
  void TrainingSetFreeTimer() override { Calls << QStringLiteral("training set"); }
  bool InEEWMode() const override { return EEWMode; }
  bool VolCamOnListPage() const override { return VolCamList; }
  void VolCamToListPage() override { Calls << QStringLiteral("volcam list"); }
  void VolCamClearAll() override { Calls << QStringLiteral("volcam clear"); }

  TPageItems Page = piHome;
  bool TrainingFirst = true;
  bool VolCamList = true;
  bool EEWMode = false;
  QStringList Calls;
};

class PageNavigatorTest : public ::testing::Test {
 protected:
  // Must stay in front of FNav, which is constructed with a reference to it.
  TRecordingHost FHost;
  TPageNavigator FNav{FHost};
};

}  // namespace

TEST_F(PageNavigatorTest, NoDrawerEntryAndNoBackButtonChangesThePageWhileOptionsAreEdited) {
  FNav.GotoPageOf(piBasicOptions);
  FHost.Calls.clear();
  FNav.OptionsEditing = true;
  // Each tag is tried by all three ways in, so a new page is covered as soon as PageItemsCount
  // grows.
  for (int tag = 0; tag < PageItemsCount; ++tag) {
    FNav.DrawerClicked(tag);
    FNav.GotoPageOf(TPageItems(tag));
    FNav.BackToHomePage(tag);
  }
  EXPECT_TRUE(FHost.Calls.isEmpty()) << FHost.Calls.join(u';').toStdString();
  EXPECT_EQ(FHost.Page, piBasicOptions);  // and no "close" among the calls

  // With the flag cleared the same back button works, which shows that the flag alone held it. The
  // browser is freed before the home page is shown, and the close button is enabled last.
  FNav.OptionsEditing = false;
  FNav.BackToHomePage(piBasicOptions);
  EXPECT_EQ(FHost.Page, piHome);
  EXPECT_EQ(FHost.Calls, QStringList({"browser", "page 1", "closebutton"}));
}

TEST_F(PageNavigatorTest, ShiftClickOnFileOpensTheSiteListMakerForEveryEntryUntilFileIsPressedWithoutShift) {
  FNav.FileEntryPressed(true);
  FNav.DrawerClicked(piFileViewer);
  EXPECT_EQ(FHost.Page, piMakeSiteList);
  FNav.BackToHomePage(piMakeSiteList);
  ASSERT_EQ(FHost.Page, piHome);

  // The next entry, pressed without touching "ファイル", still leads to the maker.
  FNav.DrawerClicked(piTraining);
  EXPECT_EQ(FHost.Page, piMakeSiteList);
  // The redirected entry must also skip the steps of its own page, here the reset of the training
  // timer.
  EXPECT_FALSE(FHost.Calls.contains(QStringLiteral("training reset")));

  FNav.FileEntryPressed(false);
  FNav.DrawerClicked(piTraining);
  EXPECT_EQ(FHost.Page, piTraining);
  EXPECT_TRUE(FHost.Calls.contains(QStringLiteral("training reset")));
}

TEST_F(PageNavigatorTest, AScreenshotEntryForgetsTheShiftKey) {
  FNav.FileEntryPressed(true);
  FNav.ClearShift();
  FNav.DrawerClicked(piAdvancedOptions);
  EXPECT_EQ(FHost.Page, piAdvancedOptions);
}

TEST_F(PageNavigatorTest, BackFromJmaDetailsGoesHomeWhileTheListIsOnTheHomePageOrAnEEWIsShown) {
  struct TCase {
    bool ListOnHome;
    bool EEWMode;
    TPageItems Expected;
  };
  // The four cases are the whole truth table: only with both flags false does the way back lead to
  // the list. One flag belongs to the navigator, the other to the host.
  for (const TCase c : {TCase{true, false, piHome}, TCase{true, true, piHome}, TCase{false, true, piHome},
                        TCase{false, false, piJmaList}}) {
    FNav.JmaListOnHome = c.ListOnHome;
    FHost.EEWMode = c.EEWMode;
    FNav.GotoPageOf(piJmaDetails);
    ASSERT_EQ(FHost.Page, piJmaDetails);
    FNav.BackToHomePage(piJmaDetails);
    EXPECT_EQ(FHost.Page, c.Expected) << c.ListOnHome << c.EEWMode;
  }
}

TEST_F(PageNavigatorTest, PushEntriesAndTheJmaListOnTheHomePageOnlyCloseTheDrawer) {
  FNav.JmaListOnHome = true;
  for (TPageItems item : {piPushPC, piPushMobile, piJmaList}) {
    FHost.Calls.clear();
    FNav.GotoPageOf(item);
    // The exact list also proves that no page was shown.
    EXPECT_EQ(FHost.Calls, QStringList({"drawer"}));
  }
  FNav.JmaListOnHome = false;
  FNav.GotoPageOf(piJmaList);
  EXPECT_EQ(FHost.Page, piJmaList);
}

TEST_F(PageNavigatorTest, TheFileViewerIsFilledOnceAndTakesTheMouseOnlyWhileOpen) {
  FNav.GotoPageOf(piFileViewer);
  FNav.BackToHomePage(piFileViewer);
  FNav.GotoPageOf(piFileViewer);
  // The first visit gives fill, mouse 1, page 4, drawer; going back gives mouse 0, page 1; the
  // second visit repeats the first without the fill. The mouse is switched before the page
  // changes, both ways.
  EXPECT_EQ(FHost.Calls, QStringList({"fill", "mouse 1", "page 4", "drawer", "mouse 0", "page 1", "mouse 1",
                                      "page 4", "drawer"}));
  EXPECT_TRUE(FNav.FileViewerInited());
}

TEST_F(PageNavigatorTest, CloseAsksTheWindowToEndTheProgram) {
  FNav.DrawerClicked(piClose);
  EXPECT_EQ(FHost.Calls, QStringList({"close", "drawer"}));
}

TEST_F(PageNavigatorTest, BackOnTrainingAndCameraPagesFirstReturnsToTheirFirstScreen) {
  FNav.GotoPageOf(piTraining);
  // The host only records TrainingToFirstPage and does not change this field, so the test plays
  // the page's part and sets it by hand.
  FHost.TrainingFirst = false;
  FNav.BackToHomePage(piTraining);
  EXPECT_EQ(FHost.Page, piTraining);
  FHost.TrainingFirst = true;
  FNav.BackToHomePage(piTraining);
  EXPECT_EQ(FHost.Page, piHome);
  EXPECT_TRUE(FHost.Calls.contains(QStringLiteral("training set")));

  FNav.GotoPageOf(piVolCam);
  FHost.VolCamList = false;
  FHost.Calls.clear();
  FNav.BackToHomePage(piVolCam);
  EXPECT_EQ(FHost.Page, piVolCam);
  // No "volcam clear" yet: the cameras are cleared on leaving for the home page, not on returning
  // to their list.
  EXPECT_EQ(FHost.Calls, QStringList({"volcam list"}));
  FHost.VolCamList = true;
  FNav.BackToHomePage(piVolCam);
  EXPECT_EQ(FHost.Page, piHome);
  EXPECT_TRUE(FHost.Calls.contains(QStringLiteral("volcam clear")));
}

TEST_F(PageNavigatorTest, BackButtonsWithATagOutsideThePagesDoNothing) {
  FNav.GotoPageOf(piAdvancedOptions);
  FHost.Calls.clear();
  // The values just outside the range at both ends, and one further off at each side or beyond.
  // Tag 0 counts as outside, as piHome is 1.
  for (int tag : {-1, 0, PageItemsCount, 99}) FNav.BackToHomePage(tag);
  EXPECT_TRUE(FHost.Calls.isEmpty());
  // A valid tag still works afterwards, so the refused ones left the navigator usable.
  FNav.BackToHomePage(piAdvancedOptions);
  EXPECT_EQ(FHost.Page, piHome);
}
