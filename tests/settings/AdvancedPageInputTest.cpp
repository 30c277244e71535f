// Every kind of editor of the advanced settings tab, worked as a person works
// it: a click on the list and on the entry of its pop-up, Down and Enter,
// typing, the wheel, the focus moving on. Each change must stay, turn Apply on
// and reach the setting when applied.
#include "TOptionsPage.h"

#include "SettingsTestSupport.h"
#include "TOptions.h"
#include "TOptionsRow.h"
#include "TPersonDriver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

// These numbers go to both PageButton and ClassItem, so one tag names the tab's button and its
// settings. Show checks that the two agree after the click.
constexpr int LocationTag = 1;
constexpr int NotificationTag = 2;
constexpr int KyoshinBasicTag = 3;
constexpr int EEWTag = 4;
constexpr int JmaEqInfoTag = 5;
constexpr int NetAccessTag = 7;

// Order matters here: the font test picks entries 2 and 3 by position and expects "Gamma Mono" and
// "Delta Gothic". A fixed list also keeps the result independent of the fonts installed on the
// machine.
const QStringList TestFonts{QStringLiteral("Alpha Sans"), QStringLiteral("Beta Serif"), QStringLiteral("Gamma Mono"),
                            QStringLiteral("Delta Gothic")};

// Builds a real page on real options in a temporary folder, afresh for each test. The tests work
// the editors through TPersonDriver and then read the stored item, so both ends of the path are
// checked.
class AdvancedPageInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Built before it is shown, as in the window.
    FOptions = std::make_unique<TOptions>(FFolder.Folders(), &FPage);
    // The font names are replaced before the page is given the options, so its font list is filled
    // from the test names.
    FOptions->FontNames() = TestFonts;
    FPage.SetOptions(FOptions.get());
    // The width matters to the strip test, which needs more than 300 pixels of sideways scrolling.
    FPage.resize(320, 560);
    FPage.show();
    // Keys go to the focused widget of the active window. A fatal failure here makes the framework
    // skip the test body, so no test types into an inactive page.
    ASSERT_TRUE(TPersonDriver::Activate(&FPage));
  }
  void TearDown() override {
    // The options were built with a pointer to the page, so they go first, while the page still
    // exists.
    FOptions.reset();
  }

  // Returns a reference to the stored setting, not to the editor. Comparing the two is how the
  // tests tell a change that was applied from one that is merely displayed.
  TOptionsItem& Item(int tag, const char* key) { return FOptions->ClassItem(tag).ItemByKey(QString::fromLatin1(key)); }
  // Gives null when the page has no row for the item. The callers cast the result with
  // qobject_cast, which passes null on, so one ASSERT_NE catches a missing row as well as an
  // editor of another type.
  QWidget* Control(int tag, const char* key) {
    TOptionsRow* row = FPage.RowOf(Item(tag, key));
    return row ? row->Control() : nullptr;
  }
  // A failed ASSERT in a helper leaves the helper, not the test that called it. The failure is
  // recorded, but the caller goes on with the tab that was current before.
  void Show(int tag) {
    ASSERT_TRUE(TPersonDriver::Click(FPage.PageButton(tag)));
    ASSERT_EQ(FOptions->CurrentItemList(), &FOptions->ClassItem(tag));
  }
  bool ApplyOn() const { return FPage.ApplyButton()->isEnabled(); }
  // Needs a pending change: the button must be on before the click and off after it. Calling this
  // twice without an edit in between fails.
  void Apply() {
    ASSERT_TRUE(ApplyOn());
    ASSERT_TRUE(TPersonDriver::Click(FPage.ApplyButton()));
    EXPECT_FALSE(ApplyOn());
  }

  // FDir is built from the folder's path, so the folder has to be declared before it; destruction
  // runs the other way round and removes the folder last.
  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
  TOptionsPage FPage;
  std::unique_ptr<TOptions> FOptions;
};

// Mouse and DownEnter each have their own driver call. KeyboardOnly differs in how the focus
// arrives: by Tab from the neighbouring field, with no click on the list at all.
enum class TPick { Mouse, DownEnter, KeyboardOnly };

}  // namespace

// Cases run on one page and build on each other. SpotSize comes twice, and the second round starts
// from the entry the first one applied.
TEST_F(AdvancedPageInputTest, EveryDropDownListTakesAnEntryPickedByMouseOrKeyboard) {
  struct Case {
    int tag;
    const char* key;
    TPick pick;
  } cases[] = {
      {NotificationTag, "Priority", TPick::Mouse},        {KyoshinBasicTag, "DataSource", TPick::DownEnter},
      {KyoshinBasicTag, "SpotSize", TPick::Mouse},        {JmaEqInfoTag, "GetCount", TPick::KeyboardOnly},
      {LocationTag, "MarkerType", TPick::DownEnter},      {KyoshinBasicTag, "SpotSize", TPick::KeyboardOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Show(c.tag);
    auto* list = qobject_cast<TComboBoxEx*>(Control(c.tag, c.key));
    ASSERT_NE(list, nullptr);
    const int before = list->currentIndex();
    // Picks an entry that differs from the current one, as picking the same entry would leave
    // Apply off. From index 0 it takes 1, from any other index 0; a list applied at 1 therefore
    // goes back to 0 in its next round.
    const int wanted = before == 0 ? 1 : 0;
    switch (c.pick) {
      case TPick::Mouse: ASSERT_TRUE(TPersonDriver::PickFromList(list, wanted)); break;
      case TPick::DownEnter: ASSERT_TRUE(TPersonDriver::PickFromListByKeys(list, wanted)); break;
      case TPick::KeyboardOnly:
        // The focus comes from the field before it; the keys do the rest.
        list->previousInFocusChain()->setFocus(Qt::TabFocusReason);
        TPersonDriver::PressKey(Qt::Key_Tab);
        // Without the focus on the list the following keys would work some other field, so the
        // case stops here.
        ASSERT_TRUE(list->hasFocus());
        ASSERT_TRUE(TPersonDriver::PickFromListByKeyboardOnly(list, wanted));
        break;
    }
    // The index Qt displays and the value the editor reports are checked apart, since the setting
    // could be wrong while the list looks right.
    EXPECT_EQ(list->currentIndex(), wanted);
    EXPECT_EQ(list->Value(), wanted);
    EXPECT_TRUE(ApplyOn());
    // The pick is over: a wheel over the list no longer changes it.
    TPersonDriver::Wheel(list, -1);
    EXPECT_EQ(list->currentIndex(), wanted);
    // Applying after the wheel means the stored value also proves that the wheel left nothing
    // behind.
    Apply();
    EXPECT_EQ(Item(c.tag, c.key).Value().AsInt(), wanted);
  }
}

// Picks by mouse and applies, then picks by keys and types over that pick before applying again.
// The typed name is not among the test fonts, so the list must accept names it does not offer.
TEST_F(AdvancedPageInputTest, TheFontListTakesAPickedNameAndATypedOne) {
  Show(KyoshinBasicTag);
  auto* fonts = qobject_cast<TComboEditEx*>(Control(KyoshinBasicTag, "IndexFontName"));
  ASSERT_NE(fonts, nullptr);
  ASSERT_TRUE(TPersonDriver::PickFromList(fonts, 2));
  EXPECT_EQ(fonts->currentText(), "Gamma Mono");
  EXPECT_EQ(fonts->Value(), "Gamma Mono");
  EXPECT_TRUE(ApplyOn());
  Apply();
  EXPECT_EQ(Item(KyoshinBasicTag, "IndexFontName").Value().AsText(), "Gamma Mono");

  ASSERT_TRUE(TPersonDriver::PickFromListByKeys(fonts, 3));
  EXPECT_EQ(fonts->Value(), "Delta Gothic");
  ASSERT_TRUE(TPersonDriver::TypeInto(fonts, QStringLiteral("Noto Sans CJK JP")));
  // The focus leaves before Apply, so the typed name must also survive the end of the edit.
  EXPECT_TRUE(TPersonDriver::TabAway(fonts));
  Apply();
  EXPECT_EQ(Item(KyoshinBasicTag, "IndexFontName").Value().AsText(), "Noto Sans CJK JP");
}

// Each box goes through three states: not yet touched, where the wheel must do nothing; being
// edited, where one notch adds one step; and left again, where the wheel must do nothing once
// more. For TimeOut that is 25000 typed, 25500 after the notch and 25500 after leaving.
TEST_F(AdvancedPageInputTest, NumberBoxesTakeTypedNumbersAndTheWheelOnlyWhileWorkedWith) {
  struct Case {
    int tag;
    const char* key;
    const char* typed;
    float typedValue;
    float step;  // one wheel notch
  } cases[] = {
      {NetAccessTag, "TimeOut", "25000", 25000, 500},
      {LocationTag, "AmpFactor", "2.5", 2.5f, 0.1f},
      {KyoshinBasicTag, "IndexFontSize", "20.5", 20.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Show(c.tag);
    auto* box = qobject_cast<TNumberBoxEx*>(Control(c.tag, c.key));
    ASSERT_NE(box, nullptr);
    // Scrolling past it changes nothing.
    const float before = box->Value();
    TPersonDriver::Wheel(box, 2);
    EXPECT_FLOAT_EQ(box->Value(), before);
    // The spin box holds a double and Value gives a float, so the double is narrowed before
    // comparing. Both are checked because one could move without the other.
    EXPECT_FLOAT_EQ(float(box->value()), before);
    EXPECT_FALSE(ApplyOn());

    ASSERT_TRUE(TPersonDriver::TypeInto(box, QString::fromLatin1(c.typed)));
    EXPECT_FLOAT_EQ(box->Value(), c.typedValue);
    EXPECT_TRUE(ApplyOn());
    TPersonDriver::Wheel(box, 1);
    // Compared with a tolerance because steps such as 0.1 have no exact binary form: 2.5 plus one
    // notch is only close to 2.6.
    EXPECT_NEAR(box->Value(), c.typedValue + c.step, 1e-4);
    // Once the focus has moved on, the wheel is undone again.
    EXPECT_TRUE(TPersonDriver::TabAway(box));
    TPersonDriver::Wheel(box, 3);
    EXPECT_NEAR(box->Value(), c.typedValue + c.step, 1e-4);
    EXPECT_NEAR(box->value(), c.typedValue + c.step, 1e-4);
    Apply();
    EXPECT_NEAR(Item(c.tag, c.key).Value().AsFloat(), c.typedValue + c.step, 1e-4);
  }
}

TEST_F(AdvancedPageInputTest, ASwitchAndATextFieldTakeAClickAndTyping) {
  Show(EEWTag);
  auto* check = qobject_cast<QCheckBox*>(Control(EEWTag, "PWaveFill"));
  ASSERT_NE(check, nullptr);
  // The caption stands for the state, "いいえ" for off and "はい" for on. Checking it first also proves
  // that the switch starts off, so the single click turns it on.
  EXPECT_EQ(check->text(), "いいえ");
  ASSERT_TRUE(TPersonDriver::ClickButton(check));
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(check->text(), "はい");
  Apply();
  EXPECT_TRUE(Item(EEWTag, "PWaveFill").Value().AsBool());

  Show(NotificationTag);
  auto* url = qobject_cast<QLineEdit*>(Control(NotificationTag, "SendUrl"));
  ASSERT_NE(url, nullptr);
  ASSERT_TRUE(TPersonDriver::TypeInto(url, QStringLiteral("http://127.0.0.1:18600/send")));
  EXPECT_TRUE(ApplyOn());
  EXPECT_TRUE(TPersonDriver::TabAway(url));
  Apply();
  EXPECT_EQ(Item(NotificationTag, "SendUrl").Value().AsText(), "http://127.0.0.1:18600/send");
}

// One click on an arrow moves the strip by 150 pixels: 0, 150, 300, then back to 150. The range
// has to exceed 300, or the second click would stop short at the end.
TEST_F(AdvancedPageInputTest, TheStripArrowsMoveThePageButtonsSideways) {
  QToolButton* left = FPage.ScrollLeftButton();
  QToolButton* right = FPage.ScrollRightButton();
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->toolTip(), "左へスクロール");
  EXPECT_EQ(right->toolTip(), "右へスクロール");
  QScrollBar* bar = FPage.StripArea()->horizontalScrollBar();
  fprintf(stderr, "DBG base %dx%d min %dx%d vp %d btn0 x %d btn13 x %d\n", FPage.Strip()->width(), FPage.Strip()->height(), FPage.Strip()->minimumSizeHint().width(), FPage.Strip()->minimumSizeHint().height(), FPage.StripArea()->viewport()->width(), FPage.PageButton(1)->x(), FPage.PageButton(13)->x());
  // Thirteen page buttons do not fit a narrow window.
  ASSERT_GT(bar->maximum(), 300);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_FALSE(left->isEnabled());
  ASSERT_TRUE(TPersonDriver::Click(right));
  EXPECT_EQ(bar->value(), 150);
  ASSERT_TRUE(TPersonDriver::Click(right));
  EXPECT_EQ(bar->value(), 300);
  ASSERT_TRUE(TPersonDriver::Click(left));
  EXPECT_EQ(bar->value(), 150);
  EXPECT_TRUE(left->isEnabled());
  // To the far end, where the last page can be clicked.
  for (int i = 0; i < 20 && right->isEnabled(); ++i) ASSERT_TRUE(TPersonDriver::Click(right));
  // The loop ends when the arrow turns off, or after 20 clicks as a guard against running forever.
  // The last step may be shorter than 150 because the bar stops at its maximum.
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_FALSE(right->isEnabled());
  const int last = 13;
  Show(last);
  EXPECT_TRUE(FPage.PageButton(last)->isChecked());
}

TEST_F(AdvancedPageInputTest, LongValuesReadFromTheirStartAndEveryFontNameShowsWholeInTheList) {
  const QString longFont = QStringLiteral("Noto Sans CJK JP Medium Extra Condensed Display");
  FOptions->FontNames() << longFont;
  // Set straight on the item and before the tab is shown, so this is no edit on the page. The last
  // check, that Apply is off, depends on that.
  FOptions->KyoshinBasic().ItemByKey(QStringLiteral("IndexFontName")).SetValue(TOptionsValue(longFont));
  Show(NotificationTag);
  auto* url = qobject_cast<QLineEdit*>(Control(NotificationTag, "SendUrl"));
  ASSERT_NE(url, nullptr);
  // Precondition of the checks below: an address that fits the field would show its start whatever
  // the cursor did.
  ASSERT_GT(url->fontMetrics().horizontalAdvance(url->text()), url->contentsRect().width());
  url->grab();  // drawn once, as on the screen
  EXPECT_EQ(url->cursorPosition(), 0);
  // The cursor index alone does not tell where the text is drawn. A cursor at index 0 within 8
  // pixels of the left edge means the text is not scrolled.
  EXPECT_LT(url->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);

  Show(KyoshinBasicTag);
  auto* fonts = qobject_cast<TComboEditEx*>(Control(KyoshinBasicTag, "IndexFontName"));
  ASSERT_NE(fonts, nullptr);
  fonts->grab();
  EXPECT_EQ(fonts->lineEdit()->cursorPosition(), 0);
  EXPECT_LT(fonts->lineEdit()->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);
  // The list is as wide as its longest name.
  ASSERT_TRUE(TPersonDriver::Click(fonts->lineEdit()));
  // F4 opens a combo box's list in Qt. The click before it gives the edit field the focus, and the
  // wait allows for a pop-up that appears late.
  TPersonDriver::PressKey(Qt::Key_F4);
  ASSERT_TRUE(QTest::qWaitFor([&] { return TPersonDriver::PopupShown(fonts); }, 2000));
  QAbstractItemView* list = fonts->view();
  for (int i = 0; i < fonts->count(); ++i) {
    const QModelIndex index = fonts->model()->index(i, 0);
    EXPECT_GE(list->visualRect(index).width(), list->fontMetrics().horizontalAdvance(fonts->itemText(i)))
        << fonts->itemText(i).toStdString();
  }
  // Escape goes to the open list and closes it without a pick, so the long name must still be the
  // value afterwards.
  TPersonDriver::PressKey(Qt::Key_Escape, Qt::NoModifier, list);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !TPersonDriver::PopupShown(fonts); }, 2000));
  EXPECT_EQ(fonts->Value(), longFont);
  EXPECT_FALSE(ApplyOn());
}
