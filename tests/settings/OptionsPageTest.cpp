/*
 * Tests the settings object together with a fake page that records buttons, enabled states and
 * editors. Choosing a page builds the editors of one group, an edit unlocks Apply and Cancel, and
 * Apply moves the shown values into the group, saves the ini file and remembers the group as the
 * last one applied. The tests check what is in the editors, in memory and on disk separately,
 * since an edit passes through them one after the other. They also cover the states in which the
 * page ignores requests, and a save that fails.
 */
#include "TOptions.h"

#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// A tag is the position of a group in the settings object, so it changes if groups are reordered.
constexpr int EEWTag = 4;
constexpr int NetAccessTag = 7;

class OptionsPageTest : public ::testing::Test {
 protected:
  QString IniPath() const { return FFolder.FilePath("Kelvor.ini"); }
  // The item's page must be the current one, because the editors of a group are gone once another
  // page is chosen.
  TFakeEditor& EditorOf(const TOptionsItem& item) {
    TFakeEditor* editor = FPage.EditorOf(item);
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
  // As a fixture member the page outlives the settings object that a test creates locally and that
  // keeps a pointer to it.
  TFakePage FPage;
};

}  // namespace

TEST_F(OptionsPageTest, EveryGroupWithAPageGetsAButtonTaggedWithItsPosition) {
  const TOptions options(FFolder.Folders(), &FPage);
  // Pairs of caption and tag in strip order. The tags start at 1 because the group at position 0
  // has no page.
  const std::vector<std::pair<QString, int>> expected = {
      {"現在地", 1},      {"通知", 2},         {"モニタ基本", 3}, {"EEW", 4},        {"地震履歴", 5},
      {"火山カメラ", 6},  {"ネットワーク", 7}, {"Yahoo", 8},      {"情報パネル", 9}, {"モニタ地図", 10},
      {"地図ラベル", 11}, {"震度ラベル", 12},  {"世界都市", 13},  {"P2P地震情報", 14}};
  EXPECT_EQ(FPage.Buttons, expected);
  EXPECT_FALSE(FPage.ApplyEnabled);
  EXPECT_FALSE(FPage.CancelEnabled);
  EXPECT_TRUE(FPage.StripEnabled);
  EXPECT_EQ(options.CurrentItemList(), nullptr);
  // Construction adds the buttons but builds no editors. Those wait for the first SwitchPage().
  EXPECT_EQ(FPage.LiveEditors(), 0);
}

TEST_F(OptionsPageTest, SwitchingPagesBuildsOnlyTheChosenGroupsEditors) {
  TOptions options(FFolder.Folders(), &FPage);
  options.SwitchPage(EEWTag);
  EXPECT_EQ(options.CurrentItemList(), &options.EEW());
  EXPECT_EQ(FPage.LiveEditors(), options.EEW().Count());
  // The literal does not fit a positive int32_t. The cast keeps its bits, which is how colours are
  // held in an item.
  EXPECT_EQ(EditorOf(options.EEW().Item(2)).Shown(), TOptionsValue(int32_t(0xFF0000FFu)));
  // Zero shows that the busy indicator was ended as often as it was started.
  EXPECT_EQ(FPage.BusyDepth, 0);
  EXPECT_EQ(FPage.ScrolledToTop, 1);

  options.SwitchPage(NetAccessTag);
  EXPECT_EQ(options.CurrentItemList(), &options.NetAccess());
  EXPECT_EQ(FPage.LiveEditors(), options.NetAccess().Count());
  // Switching frees the editors of the page being left before the count above can match the new
  // group alone.
  EXPECT_EQ(FPage.EditorOf(options.EEW().Item(2)), nullptr);

  options.SwitchPage(0);  // NonUI has no page
  EXPECT_EQ(options.CurrentItemList(), nullptr);
  EXPECT_EQ(FPage.LiveEditors(), 0);
}

TEST_F(OptionsPageTest, AnEditLocksThePageUntilApplyWhichWritesTheGroupAndSaves) {
  // The file must not exist yet, so that what is found in it later can only come from this test's
  // Apply.
  ASSERT_FALSE(QFile::exists(IniPath()));
  TOptions options(FFolder.Folders(), &FPage);
  options.SwitchPage(NetAccessTag);
  // Stands for unsaved changes on the basic page. An edit here clears the mark, as checked below.
  FPage.OptionsEditing = true;
  EditorOf(options.NetAccess().Item(0)).UserEdit(TOptionsValue(int32_t(5000)));
  EXPECT_TRUE(FPage.ApplyEnabled);
  EXPECT_TRUE(FPage.CancelEnabled);
  EXPECT_FALSE(FPage.StripEnabled);
  EXPECT_FALSE(FPage.OptionsEditing);
  EXPECT_EQ(options.NetAccess().TimeOut(), 20000);  // not applied yet

  options.SwitchPage(EEWTag);  // refused while the edit is pending
  EXPECT_EQ(options.CurrentItemList(), &options.NetAccess());

  EXPECT_TRUE(options.Apply());
  EXPECT_EQ(options.NetAccess().TimeOut(), 5000);
  EXPECT_FALSE(FPage.ApplyEnabled);
  EXPECT_FALSE(FPage.CancelEnabled);
  EXPECT_TRUE(FPage.StripEnabled);
  EXPECT_EQ(options.LastAppliedGroup(), &options.NetAccess());
  // Take returns the group and forgets it in one step, so one Apply is handled once.
  EXPECT_EQ(options.TakeLastAppliedGroup(), &options.NetAccess());
  EXPECT_EQ(options.LastAppliedGroup(), nullptr);

  // The first Apply writes the applied group only.
  TIniDocument file;
  // Read from disk into a fresh document, so the check does not depend on what the settings object
  // holds in memory.
  ASSERT_TRUE(file.LoadFromFile(IniPath()));
  EXPECT_EQ(file.Sections(), QStringList({"NetAccess"}));
  EXPECT_EQ(file.ReadString("NetAccess", "TimeOut", ""), "5000");
  EXPECT_EQ(file.Keys("NetAccess").size(), 9);

  options.SwitchPage(EEWTag);
  EXPECT_EQ(options.CurrentItemList(), &options.EEW());
}

TEST_F(OptionsPageTest, CancelShowsTheValuesAgainAndUnlocksThePage) {
  TOptions options(FFolder.Folders(), &FPage);
  options.SwitchPage(EEWTag);
  TOptionsEEW& eew = options.EEW();
  // Positions 2 and 15 are PWaveColor and AfterEachReport, as the named getters below confirm. One
  // is a colour row and one a number row.
  EditorOf(eew.Item(2)).UserEdit(TOptionsValue(int32_t(0xFF00FF00u)));
  EditorOf(eew.Item(15)).UserEdit(TOptionsValue(int32_t(90)));
  options.Cancel();
  // Colour rows report a change when they are refilled; Cancel's state wins.
  EXPECT_FALSE(FPage.ApplyEnabled);
  EXPECT_FALSE(FPage.CancelEnabled);
  EXPECT_TRUE(FPage.StripEnabled);
  EXPECT_EQ(EditorOf(eew.Item(2)).Shown(), TOptionsValue(int32_t(0xFF0000FFu)));
  EXPECT_EQ(EditorOf(eew.Item(15)).Shown(), TOptionsValue(int32_t(60)));
  EXPECT_EQ(eew.PWaveColor(), 0xFF0000FFu);
  EXPECT_EQ(eew.AfterEachReport(), 60);
  // Cancel neither writes the file nor marks a group as applied.
  EXPECT_FALSE(QFile::exists(IniPath()));
  EXPECT_EQ(options.LastAppliedGroup(), nullptr);
}

TEST_F(OptionsPageTest, DefaultShowsDefaultsThatOnlyApplyMakesTheValues) {
  TOptions options(FFolder.Folders(), &FPage);
  TOptionsEEW& eew = options.EEW();
  // The values are set away from their defaults in memory before the page is built, so its
  // captions start out blue.
  eew.SetPWaveColor(0xFF112233u);
  eew.SetAfterEachReport(100);
  options.SwitchPage(EEWTag);
  EXPECT_EQ(EditorOf(eew.Item(2)).CaptionColor(), ColorBlue);

  // Default fills the editors and leaves the group untouched. Unlike an edit by the user, it keeps
  // the strip enabled, so the page can be left without Apply or Cancel.
  options.Default();
  EXPECT_EQ(EditorOf(eew.Item(2)).Shown(), TOptionsValue(int32_t(0xFF0000FFu)));
  EXPECT_EQ(EditorOf(eew.Item(2)).CaptionColor(), ColorBlack);
  EXPECT_EQ(EditorOf(eew.Item(15)).Shown(), TOptionsValue(int32_t(60)));
  EXPECT_EQ(eew.PWaveColor(), 0xFF112233u);
  EXPECT_TRUE(FPage.ApplyEnabled);
  EXPECT_TRUE(FPage.CancelEnabled);
  EXPECT_TRUE(FPage.StripEnabled);

  // Leaving the page drops the defaults shown.
  options.SwitchPage(NetAccessTag);
  EXPECT_EQ(eew.PWaveColor(), 0xFF112233u);
  EXPECT_EQ(eew.AfterEachReport(), 100);
  // Nothing is left for Apply: applying now would store the new page unchanged.
  EXPECT_FALSE(FPage.ApplyEnabled);
  EXPECT_FALSE(FPage.CancelEnabled);
  EXPECT_EQ(options.LastAppliedGroup(), nullptr);

  // Second round, this time with Apply: the defaults shown become the values and reach the file.
  options.SwitchPage(EEWTag);
  options.Default();
  ASSERT_TRUE(options.Apply());
  EXPECT_EQ(eew.PWaveColor(), 0xFF0000FFu);
  EXPECT_EQ(eew.AfterEachReport(), 60);
  TIniDocument file;
  file.LoadFromFile(IniPath());
  EXPECT_EQ(file.ReadString("EEW", "PWaveColor", ""), "$FF0000FF");
}

TEST_F(OptionsPageTest, NothingHappensWhileTheBasicPageHoldsChangesOrTheTabIsHidden) {
  TOptions options(FFolder.Folders(), &FPage);
  FPage.OptionsEditing = true;
  options.SwitchPage(EEWTag);
  EXPECT_EQ(options.CurrentItemList(), nullptr);
  FPage.OptionsEditing = false;
  options.SwitchPage(EEWTag);

  // While the tab is hidden, reports from editors, Default and Apply have no effect. The editor
  // keeps the 90 typed into it, but the group still holds 60.
  FPage.Active = false;
  EditorOf(options.EEW().Item(15)).UserEdit(TOptionsValue(int32_t(90)));
  EXPECT_FALSE(FPage.ApplyEnabled);
  options.Default();
  EXPECT_FALSE(FPage.ApplyEnabled);
  EXPECT_EQ(EditorOf(options.EEW().Item(15)).Shown(), TOptionsValue(int32_t(90)));
  options.Apply();
  EXPECT_EQ(options.EEW().AfterEachReport(), 60);
  EXPECT_EQ(options.LastAppliedGroup(), nullptr);
}

TEST_F(OptionsPageTest, AFailedSaveAtApplyIsReportedAndTheValuesStayInMemory) {
  // A full disk, played by a file-size limit: the error log still fits, the
  // settings file (padded by a long key of another version) does not.
  const QByteArray original = "[Other]\r\nPadding=" + QByteArray(8192, 'p') + "\r\n";
  // The padding alone is twice the limit of 4096 bytes, so the file cannot be written again in
  // full. The short log lines still fit.
  WriteFileBytes(IniPath(), original);
  QStringList problems;
  {
    TFileSizeLimit limit(4096);
    // Declared after the limit and therefore destroyed before it is lifted, so the save made on
    // destruction fails as well. That is the third failure counted below.
    TOptions options(FFolder.Folders(), &FPage);
    EXPECT_TRUE(options.Problems().isEmpty());
    options.SwitchPage(NetAccessTag);
    EditorOf(options.NetAccess().Item(7)).UserEdit(TOptionsValue(int32_t(2)));
    EXPECT_FALSE(options.Apply());
    // The new value stays in the group although the save failed, so the session goes on with what
    // the user chose.
    EXPECT_EQ(options.NetAccess().HTTPThreadCount(), 2);
    EXPECT_FALSE(options.WriteAll());
    // Copied out because the settings object ends with this block.
    problems = options.Problems();
  }
  const QStringList errors = ErrorLogLines();
  // Skips the 20 characters of the date stamp and counts the lines that start with the given
  // place.
  const auto count = [&errors](const char* place) {
    return std::count_if(errors.begin(), errors.end(),
                         [place](const QString& l) { return l.mid(20).startsWith(place); });
  };
  EXPECT_EQ(count("TOptions.Apply:Kelvor.ini not saved"), 1);
  EXPECT_EQ(count("TOptions.WriteAll:Kelvor.ini not saved"), 1);
  EXPECT_EQ(count("TOptions.Destroy(FIni):Kelvor.ini not saved"), 1);
  // The user is told once; the file on disk is the one from before.
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].startsWith("設定を保存できません")) << qPrintable(problems[0]);
  EXPECT_EQ(ReadFileBytes(IniPath()), original);
  // No half-written or temporary file may be left behind, just the old settings and the log.
  EXPECT_EQ(QDir(FFolder.Path()).entryList(QDir::Files), QStringList({"Kelvor.ini", "KelvorError.log"}));
}

TEST_F(OptionsPageTest, EachSettingsObjectKeepsItsOwnLastAppliedGroup) {
  TOptions options(FFolder.Folders(), &FPage);
  options.SwitchPage(EEWTag);
  options.Default();
  options.Apply();
  // Built without a page, as a part of the program that only needs the values would do.
  TOptions other(FFolder.Folders());
  EXPECT_EQ(other.LastAppliedGroup(), nullptr);
  // Records a group that was applied by some other way than Apply() on this page.
  other.AppliedElsewhere(&other.Location());
  EXPECT_EQ(other.TakeLastAppliedGroup(), &other.Location());
  EXPECT_EQ(other.LastAppliedGroup(), nullptr);
  EXPECT_EQ(options.LastAppliedGroup(), &options.EEW());
}

TEST_F(OptionsPageTest, WhoActsOnAppliedSettingsAtOnceSeesTheGroupWithItsNewValues) {
  TOptions options(FFolder.Folders(), &FPage);
  TOptionsItemList* appliedGroup = nullptr;
  QString serverSeen;
  // The callback reads the setting through the getter, which proves that Apply has stored the new
  // values before it calls out.
  options.SetOnApplied([&](TOptionsItemList* group) {
    appliedGroup = group;
    serverSeen = options.NetAccess().NTPServerURL();
  });
  options.SwitchPage(NetAccessTag);
  FPage.OptionsEditing = true;
  EditorOf(options.NetAccess().Item(4)).UserEdit(TOptionsValue(QStringLiteral("ntp.example.jp")));
  EXPECT_EQ(appliedGroup, nullptr);  // an edit alone changes nothing
  ASSERT_TRUE(options.Apply());
  EXPECT_EQ(appliedGroup, &options.NetAccess());
  EXPECT_EQ(serverSeen, QStringLiteral("ntp.example.jp"));
}
