/*
 * Tests the real settings page with Qt widgets, driven by clicks, wheel turns and key presses as a
 * user would cause them. The page and the settings object point at each other: the page passes
 * button clicks on, and the settings object asks the page to build rows and to enable or disable
 * its buttons. Much of the behaviour hangs on a guard in the number boxes and lists, which accept
 * a change only after they were clicked and otherwise put the old value back. The tests follow a
 * change from the widget through Apply to the stored value.
 */
#include "TOptionsPage.h"

#include "SettingsTestSupport.h"
#include "TOptions.h"
#include "TIniDocument.h"
#include "TOptionsRow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// These match the positions of the groups in the settings object and are the tags the page gives
// its buttons.
constexpr int LocationTag = 1;
constexpr int NotificationTag = 2;
constexpr int KyoshinBasicTag = 3;
constexpr int EEWTag = 4;
constexpr int NetAccessTag = 7;

class OptionsPageWidgetTest : public ::testing::Test {
 protected:
  // The order matters: the settings object needs an existing page to add its buttons to, and the
  // page can be given the settings object only once that is built. Showing the page first gives
  // the layout real sizes.
  void SetUp() override {
    FPage.resize(400, 700);
    FPage.show();
    FOptions = std::make_unique<TOptions>(FFolder.Folders(), &FPage);
    FPage.SetOptions(FOptions.get());
  }
  // The settings object goes first, while the page it points to and the folder it saves into still
  // exist.
  void TearDown() override {
    FOptions.reset();
  }

  // Works for the group whose page is shown, since other groups have no rows. A wrong key throws
  // with its name, so the test fails with a readable message and not on a null reference.
  TOptionsRow& Row(const TOptionsItemList& group, const char* key) {
    TOptionsRow* row = FPage.RowOf(group.ItemByKey(QString::fromLatin1(key)));
    if (!row) throw std::runtime_error(std::string("no row for ") + key);
    return *row;
  }
  // Goes through the button like a user. The pending events are then processed so that layout and
  // delayed work are finished before a test measures anything.
  void Show(int tag) {
    FPage.PageButton(tag)->click();
    QApplication::processEvents();
  }
  // A wheel notch over the middle of a widget.
  static void Wheel(QWidget* w, int notches) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Qt counts a wheel turn in eighths of a degree, and 120 is one notch. A positive number turns
    // the wheel away from the user, which raises a number box. Sending the event directly needs no
    // real mouse.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }

  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
  TOptionsPage FPage;
  std::unique_ptr<TOptions> FOptions;
};

}  // namespace

TEST_F(OptionsPageWidgetTest, TheStripHoldsThirteenTogglePagesWithTheirCaptions) {
  const QStringList captions = {"現在地",     "通知",   "モニタ基本", "EEW",        "地震履歴",   "火山カメラ", "ネットワーク",
                                "Yahoo",      "情報パネル", "モニタ地図", "地図ラベル", "震度ラベル", "世界都市"};
  for (int tag = 1; tag <= 13; ++tag) {
    QToolButton* b = FPage.PageButton(tag);
    ASSERT_NE(b, nullptr) << tag;
    // Tags start at 1 and the list at 0, hence the shift.
    EXPECT_EQ(b->text(), captions[tag - 1]);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_EQ(b->toolTip(), "マウスホイールで左右にスクロール");
    EXPECT_EQ(b->width(), 72);
  }
  EXPECT_EQ(FPage.PageButton(0), nullptr);  // NonUI has no page
  Show(EEWTag);
  Show(NetAccessTag);
  // The buttons exclude each other: choosing the second page releases the first.
  EXPECT_FALSE(FPage.PageButton(EEWTag)->isChecked());
  EXPECT_TRUE(FPage.PageButton(NetAccessTag)->isChecked());
  EXPECT_EQ(FOptions->CurrentItemList(), &FOptions->NetAccess());
  EXPECT_FALSE(FPage.Busy());
  EXPECT_EQ(FPage.ApplyButton()->toolTip(), "適用");
  EXPECT_EQ(FPage.CancelButton()->toolTip(), "取り消し");
  EXPECT_EQ(FPage.DefaultButton()->toolTip(), "デフォルト（初期化）");
}

TEST_F(OptionsPageWidgetTest, NumberBoxesShowTheirDefaultInTheTooltip) {
  struct Case {
    int tag;
    // A reference, because a row is later looked up in the live group itself.
    const TOptionsItemList& group;
    const char* key;
    const char* tip;
  } cases[] = {
      {NetAccessTag, FOptions->NetAccess(), "TimeOut", "初期値: 20000"},
      {LocationTag, FOptions->Location(), "AmpFactor", "初期値: 1.44"},
      {EEWTag, FOptions->EEW(), "SoundOverInt", "初期値: 0.0"},
      {LocationTag, FOptions->Location(), "Longitude", "初期値: 139.6922"},
  };
  for (const Case& c : cases) {
    // The page must be shown before Row() can find anything on it. The tooltips use the digits of
    // the setting, so 0 with one digit reads "0.0".
    Show(c.tag);
    EXPECT_EQ(Row(c.group, c.key).Control()->toolTip(), QString::fromUtf8(c.tip)) << c.key;
  }
}

TEST_F(OptionsPageWidgetTest, AWheelOverAnUnclickedBoxOrListChangesNothing) {
  Show(NetAccessTag);
  // The cast also checks that the row chose the right kind of widget, as it gives null for any
  // other.
  auto* box = qobject_cast<TNumberBoxEx*>(Row(FOptions->NetAccess(), "TimeOut").Control());
  ASSERT_NE(box, nullptr);
  Wheel(box, 3);
  EXPECT_DOUBLE_EQ(box->value(), 20000);
  // Apply staying disabled shows that no change was reported, not merely that the number looks the
  // same.
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  // Even a change made while the box is not being worked with is put back.
  box->setValue(25000);
  EXPECT_DOUBLE_EQ(box->value(), 20000);
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());

  Show(NotificationTag);
  auto* list = qobject_cast<TComboBoxEx*>(Row(FOptions->Notification(), "Priority").Control());
  ASSERT_NE(list, nullptr);
  // The entry at index 1 is selected at the start. Neither a wheel turn nor setting the index from
  // code may move it while the list has not been clicked.
  Wheel(list, -1);
  list->setCurrentIndex(0);
  EXPECT_EQ(list->currentIndex(), 1);
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  EXPECT_TRUE(FPage.Strip()->isEnabled());
}

TEST_F(OptionsPageWidgetTest, AClickedNumberBoxReportsEveryStepUntilItLosesTheFocus) {
  Show(NetAccessTag);
  auto* box = qobject_cast<TNumberBoxEx*>(Row(FOptions->NetAccess(), "TimeOut").Control());
  ASSERT_NE(box, nullptr);
  int reports = 0;
  box->SetOnValueChange([&] { ++reports; });  // counts the reports the row would pass on
  QTest::mouseClick(box, Qt::LeftButton);
  // The click sets the flag that the box checks before it accepts a change.
  ASSERT_TRUE(box->FocusedByClick());
  // The setting moves in steps of 500, so from 20000 the notches lead to 20500, 21000 and back to
  // 20500.
  const std::pair<int, float> steps[] = {{1, 20500}, {1, 21000}, {-1, 20500}};
  int expectedReports = 0;
  for (const auto& [notches, value] : steps) {
    Wheel(box, notches);
    // The expected count is raised before the comparison, so a notch must cause exactly one
    // report, neither none nor two.
    EXPECT_EQ(reports, ++expectedReports);
    EXPECT_FLOAT_EQ(box->Value(), value);
  }
  // Focus gone: the next turn is undone.
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  // The event is sent by hand, so the result does not depend on whether the window system gave the
  // test window the focus.
  QApplication::sendEvent(box, &out);
  Wheel(box, 1);
  box->setValue(30000);
  EXPECT_EQ(reports, expectedReports);
  // Value() is what the page reads and value() is what Qt shows. Both must have gone back, or the
  // page would apply something other than what is seen.
  EXPECT_FLOAT_EQ(box->Value(), 20500);
  EXPECT_DOUBLE_EQ(box->value(), 20500);
}

TEST_F(OptionsPageWidgetTest, ASteppedBoxEnablesApplyAndLocksTheStripUntilApplied) {
  Show(NetAccessTag);
  auto* box = qobject_cast<TNumberBoxEx*>(Row(FOptions->NetAccess(), "TimeOut").Control());
  QTest::mouseClick(box, Qt::LeftButton);
  // Two notches of 500 take 20000 to 21000, the value Apply stores below.
  Wheel(box, 2);
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  EXPECT_TRUE(FPage.CancelButton()->isEnabled());
  EXPECT_FALSE(FPage.Strip()->isEnabled());
  // No other page can be picked while the change is pending.
  FPage.PageButton(EEWTag)->click();
  QTest::mouseClick(FPage.PageButton(EEWTag), Qt::LeftButton);
  // Calls the settings object directly, past the disabled strip. The refusal must hold there too
  // and not rest on the buttons alone.
  FOptions->SwitchPage(EEWTag);
  EXPECT_EQ(FOptions->CurrentItemList(), &FOptions->NetAccess());
  EXPECT_TRUE(FPage.PageButton(NetAccessTag)->isChecked());
  EXPECT_EQ(FOptions->NetAccess().TimeOut(), 20000);

  FPage.ApplyButton()->click();
  EXPECT_EQ(FOptions->NetAccess().TimeOut(), 21000);
  EXPECT_EQ(FOptions->LastAppliedGroup(), &FOptions->NetAccess());
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  EXPECT_TRUE(FPage.Strip()->isEnabled());
  Show(EEWTag);
  EXPECT_EQ(FOptions->CurrentItemList(), &FOptions->EEW());
}

TEST_F(OptionsPageWidgetTest, AfterDefaultTheStripStaysUsableAndLeavingDropsTheDefaults) {
  // Set before the page is shown, so the rows start from values that differ from the defaults.
  FOptions->EEW().SetAfterEachReport(100);
  FOptions->EEW().SetSWaveColor(0xFF112233u);
  Show(EEWTag);
  FPage.DefaultButton()->click();
  auto* box = qobject_cast<TNumberBoxEx*>(Row(FOptions->EEW(), "AfterEachReport").Control());
  auto* colour = qobject_cast<TColorComboEx*>(Row(FOptions->EEW(), "SWaveColor").Control());
  EXPECT_FLOAT_EQ(box->Value(), 60);
  // The default is opaque red: alpha FF first, then red, green and blue.
  EXPECT_EQ(colour->CodeText(), "#FFFF0000");
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  EXPECT_TRUE(FPage.Strip()->isEnabled());

  Show(NetAccessTag);
  EXPECT_EQ(FOptions->CurrentItemList(), &FOptions->NetAccess());
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  Show(EEWTag);
  // The row is looked up again because leaving the page removed the old widgets. The pointers
  // taken earlier must not be used from here on.
  EXPECT_FLOAT_EQ(qobject_cast<TNumberBoxEx*>(Row(FOptions->EEW(), "AfterEachReport").Control())->Value(), 100);
  EXPECT_EQ(qobject_cast<TColorComboEx*>(Row(FOptions->EEW(), "SWaveColor").Control())->CodeText(), "#FF112233");
  EXPECT_EQ(FOptions->EEW().AfterEachReport(), 100);
}

TEST_F(OptionsPageWidgetTest, TheColourFieldShowsTheCodeAlphaFirst) {
  Show(KyoshinBasicTag);
  auto* field = qobject_cast<TColorComboEx*>(Row(FOptions->KyoshinBasic(), "TitleBackColor").Control());
  ASSERT_NE(field, nullptr);
  // The field writes the code with #, while the ini file uses $ for the same digits. The leading
  // 40 is the alpha part.
  EXPECT_EQ(field->CodeText(), "#40FFFFFF");
  // At least 100 × 22, and wide enough that the code shows whole.
  EXPECT_EQ(field->height(), 22);
  EXPECT_GE(field->width(), 100);
  // The code stands in a label inside the field. Its text area is measured against the font, since
  // the width needed depends on the fonts installed.
  const QLabel* code = field->findChild<QLabel*>();
  ASSERT_NE(code, nullptr);
  EXPECT_GE(code->contentsRect().width(), code->fontMetrics().horizontalAdvance(QStringLiteral("#40FFFFFF")));
  // Building the page reported no change.
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  // A colour from the picker is a change of the page.
  field->ColorEvent(0x80102030u);
  // The chosen colour counts without a click beforehand, unlike a wheel turn over a number box:
  // picking it is already a deliberate act.
  EXPECT_EQ(field->CodeText(), "#80102030");
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  FPage.ApplyButton()->click();
  EXPECT_EQ(FOptions->KyoshinBasic().TitleBackColor(), 0x80102030u);
}

TEST_F(OptionsPageWidgetTest, ALongCaptionIsCutAtHalfWidthAndALongHintMakesItsRowTaller) {
  // Narrower than the fixture's 400, so that long captions are cut and long hints wrap.
  FPage.resize(300, 700);
  Show(EEWTag);
  QApplication::processEvents();
  // The viewport's width leaves out the scroll bar, and the rows are laid out in what remains.
  const int host = FPage.ControlParent()->viewport()->width();
  TOptionsRow& longCaption = Row(FOptions->EEW(), "SoundOverInt");  // "サウンド通知を行なう最低震度"
  EXPECT_EQ(longCaption.CaptionLabel()->x(), 8);
  // Half the width, rounded to whole pixels: a viewport of 285 would give 142.5 and so 143.
  EXPECT_EQ(longCaption.CaptionLabel()->width(), qRound(host / 2.0));
  // U+2026 is the ellipsis character. The label keeps a long text within its width by ending it
  // with that sign.
  EXPECT_TRUE(longCaption.CaptionLabel()->ShownText().endsWith(QChar(0x2026)))
      << qPrintable(longCaption.CaptionLabel()->ShownText());
  EXPECT_GE(longCaption.Control()->x(), longCaption.CaptionLabel()->geometry().right());

  TOptionsRow& shortCaption = Row(FOptions->EEW(), "Wakeup");  // "スリープ解除"
  EXPECT_EQ(shortCaption.CaptionLabel()->ShownText(), "スリープ解除");

  TOptionsRow& shortHint = Row(FOptions->EEW(), "PWaveColor");      // one line
  TOptionsRow& longHint = Row(FOptions->EEW(), "AfterLastUpdate");  // wraps at this width
  // The hint's height drives the panel's height. The rest of a row takes a fixed 32 pixels, as the
  // loop below checks for a one-line and a wrapped hint.
  EXPECT_GT(longHint.HintLabel()->height(), shortHint.HintLabel()->height());
  EXPECT_GT(longHint.Panel()->height(), shortHint.Panel()->height());
  for (TOptionsRow* row : {&shortHint, &longHint})
    EXPECT_EQ(row->Panel()->height(), row->HintLabel()->height() + 32);
}

TEST_F(OptionsPageWidgetTest, EachKindGetsItsEditor) {
  Show(KyoshinBasicTag);
  auto* font = qobject_cast<TComboEditEx*>(Row(FOptions->KyoshinBasic(), "IndexFontName").Control());
  ASSERT_NE(font, nullptr);
  // The list offers the font families installed on the machine, so the count is compared with Qt's
  // own and not with a fixed number.
  EXPECT_EQ(font->count(), QFontDatabase::families().size());
  // The stored name is shown as text, so it appears even on a machine that lacks this font.
  EXPECT_EQ(font->currentText(), "メイリオ");
  auto* check = qobject_cast<QCheckBox*>(Row(FOptions->KyoshinBasic(), "ShindoIcon").Control());
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->text(), "はい");
  check->click();
  // The box carries its state as a word, which must change together with the check mark.
  EXPECT_EQ(check->text(), "いいえ");
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  FPage.CancelButton()->click();
  // Cancel refills the existing widgets and does not build new ones, so this pointer is still
  // good.
  EXPECT_EQ(check->text(), "はい");
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  auto* list = qobject_cast<TComboBoxEx*>(Row(FOptions->KyoshinBasic(), "SpotSize").Control());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentText(), "大");

  Show(6);  // 火山カメラ
  TOptionsRow& folder = Row(FOptions->VolCam(), "VolCamFolder");
  ASSERT_NE(folder.EditButton(), nullptr);
  EXPECT_EQ(folder.EditButton()->width(), 18);
  // The field shows the full path and not the $(AppDir) form used in storage.
  EXPECT_EQ(qobject_cast<QLineEdit*>(folder.Control())->text(), FFolder.Path() + "/VolCam");
}

TEST_F(OptionsPageWidgetTest, TheServerKeyIsMaskedWithARevealButtonAndStoredAsBefore) {
  // Set before the page is shown, so the row is built with a text to hide.
  FOptions->Notification().SetServerKey("AAAA-secret");
  Show(NotificationTag);
  TOptionsRow& row = Row(FOptions->Notification(), "ServerKey");
  auto* field = qobject_cast<QLineEdit*>(row.Control());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(row.SubControl(), nullptr);
  EXPECT_EQ(row.SubControl()->width(), 18);
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  EXPECT_EQ(field->text(), "AAAA-secret");
  // The signals are sent by hand to hold the button down between two checks. The text is readable
  // while the button is pressed and masked again on release.
  row.SubControl()->setDown(true);
  Q_EMIT row.SubControl()->pressed();
  EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
  Q_EMIT row.SubControl()->released();
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  // Other texts stay plain.
  EXPECT_EQ(qobject_cast<QLineEdit*>(Row(FOptions->Notification(), "SenderID").Control())->echoMode(),
            QLineEdit::Normal);

  field->setText("BBBB-secret");
  // click() does nothing on a disabled button, so the stored value below also shows that changing
  // the text had enabled Apply.
  FPage.ApplyButton()->click();
  EXPECT_EQ(FOptions->Notification().ServerKey(), "BBBB-secret");
  // The mask affects the display alone: the document receives the text exactly as entered.
  EXPECT_EQ(FOptions->Ini().ReadString("Notification", "ServerKey", ""), "BBBB-secret");
}

TEST_F(OptionsPageWidgetTest, TheFontNameListTakesTextOnlyAfterAClick) {
  Show(KyoshinBasicTag);
  auto* font = qobject_cast<TComboEditEx*>(Row(FOptions->KyoshinBasic(), "TimeFontName").Control());
  ASSERT_NE(font, nullptr);
  font->setEditText("Serif");
  // The text set from code without a click was put back to the stored font name.
  EXPECT_EQ(font->currentText(), "Arial");
  EXPECT_FALSE(FPage.ApplyButton()->isEnabled());
  // The click goes to the line edit inside the combo box, because that child is the widget the
  // mouse really hits. Selecting the whole text first makes the typed name replace the old one.
  QTest::mouseClick(font->lineEdit(), Qt::LeftButton);
  font->lineEdit()->selectAll();
  QTest::keyClicks(font->lineEdit(), "Serif");
  EXPECT_EQ(font->Value(), "Serif");
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  FPage.ApplyButton()->click();
  EXPECT_EQ(FOptions->KyoshinBasic().TimeFontName(), "Serif");
}

TEST_F(OptionsPageWidgetTest, TheWheelMovesTheStripSidewaysAndASwitchShowsTheBusyIndicator) {
  FPage.resize(300, 700);
  QApplication::processEvents();
  QScrollBar* bar = FPage.StripArea()->horizontalScrollBar();
  // Thirteen buttons of 72 need 936 pixels. Without this check the scroll tests below could pass
  // or fail for lack of anything to scroll.
  ASSERT_GT(bar->maximum(), 0);  // thirteen buttons of 72 do not fit in 300
  EXPECT_EQ(bar->value(), 0);
  // The wheel turns over a button here and over the empty area further down. Both must move the
  // strip, and turning towards the user moves it to the right.
  Wheel(FPage.PageButton(2), -1);
  EXPECT_GT(bar->value(), 0);
  const int moved = bar->value();
  Wheel(FPage.StripArea()->viewport(), 1);
  EXPECT_LT(bar->value(), moved);

  int starts = 0, ends = 0;
  FPage.BusyStartProc = [&] { ++starts; };
  FPage.BusyEndProc = [&] { ++ends; };
  Show(EEWTag);
  // One start and one end for a switch: an extra start would leave the indicator running.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(FPage.Busy());
  // The page opens at its top.
  FPage.ControlParent()->verticalScrollBar()->setValue(200);
  Show(NetAccessTag);
  // Without the reset the new page would open at the position left over from the previous one.
  EXPECT_EQ(FPage.ControlParent()->verticalScrollBar()->value(), 0);
}

TEST_F(OptionsPageWidgetTest, AClickedListReportsANewPickAndTheBarShowsActiveIcons) {
  Show(NotificationTag);
  auto* list = qobject_cast<TComboBoxEx*>(Row(FOptions->Notification(), "Sound").Control());
  ASSERT_NE(list, nullptr);
  // The icons are kept as images, so that a later comparison looks at the pixels drawn and not at
  // the icon objects.
  const QImage inactiveApply = FPage.ApplyButton()->icon().pixmap(24).toImage();
  const QImage inactiveCancel = FPage.CancelButton()->icon().pixmap(24).toImage();
  QTest::mouseClick(list, Qt::LeftButton);  // opens the list
  // The guard is open while the list is down. It must stay open slightly past the closing, or a
  // pick that Qt reports late would be undone.
  ASSERT_TRUE(list->FocusedByClick());
  list->setCurrentIndex(2);
  list->hidePopup();
  // Qt reports a pick in the pop-up after closing it: the guard drops a moment later.
  QApplication::processEvents();
  // The pick survived, although the flag checked next is already cleared.
  EXPECT_EQ(list->Value(), 2);
  EXPECT_FALSE(list->FocusedByClick());
  EXPECT_TRUE(FPage.ApplyButton()->isEnabled());
  EXPECT_NE(FPage.ApplyButton()->icon().pixmap(24).toImage(), inactiveApply);
  EXPECT_NE(FPage.CancelButton()->icon().pixmap(24).toImage(), inactiveCancel);
  // Closed again: the wheel is the page's once more.
  Wheel(list, 1);
  EXPECT_EQ(list->currentIndex(), 2);
  FPage.CancelButton()->click();
  // Cancel may set the list back without a click. The guard undoes stray changes, not those made
  // by the page when it refills a row.
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(FPage.ApplyButton()->icon().pixmap(24).toImage(), inactiveApply);
  EXPECT_EQ(FOptions->Notification().Sound(), 0);
}

TEST_F(OptionsPageWidgetTest, ANumberWithoutARangeKeepsWhatIsStored) {
  // No range in the definition must not turn a stored value into 0 on Apply.
  FOptions->Notification().SetTimeToLive(2419200);
  Show(NotificationTag);
  auto* box = qobject_cast<TNumberBoxEx*>(Row(FOptions->Notification(), "TimeToLive").Control());
  ASSERT_NE(box, nullptr);
  // A spin box in Qt holds its value within its own limits, so limits of 0 and 0 taken from the
  // empty definition would have turned 2419200 into 0.
  EXPECT_DOUBLE_EQ(box->value(), 2419200);
  // An integer shows no decimals, even though an item without a digits entry reports four.
  EXPECT_EQ(box->toolTip(), "初期値: 0");
  QTest::mouseClick(box, Qt::LeftButton);
  // Without a range the step is 1. The click before it is needed, as the box would otherwise undo
  // the step.
  box->stepBy(1);
  FPage.ApplyButton()->click();
  // The last digit survives the way through a float, which holds whole numbers exactly up to
  // 16777216.
  EXPECT_EQ(FOptions->Notification().TimeToLive(), 2419201);
}
