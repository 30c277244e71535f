// The person driver and the layout check on plain Qt widgets, so a failure in
// a page's test points at the page and not at the helpers.
#include "TLayoutCheck.h"
#include "TPersonDriver.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The widgets are children of the form, which deletes them, so the bare pointers hold as long as
// the form lives.
struct TPlainForm : QWidget {
  TPlainForm() {
    auto* layout = new QVBoxLayout(this);
    List = new QComboBox(this);
    List->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")});
    Field = new QLineEdit(this);
    Spin = new QSpinBox(this);
    Spin->setRange(0, 100);
    Check = new QCheckBox(QStringLiteral("はい"), this);
    layout->addWidget(List);
    layout->addWidget(Field);
    layout->addWidget(Spin);
    layout->addWidget(Check);
    resize(240, 200);
    show();
  }
  QComboBox* List;
  QLineEdit* Field;
  QSpinBox* Spin;
  QCheckBox* Check;
};

}  // namespace

TEST(PersonDriverTest, PicksListEntriesByMouseAndKeyboardAndTypesTurnsAndTicks) {
  TPlainForm form;
  ASSERT_TRUE(TPersonDriver::Activate(&form));
  ASSERT_TRUE(TPersonDriver::PickFromList(form.List, 2));
  EXPECT_EQ(form.List->currentIndex(), 2);
  // Each pick moves to another entry, 2 to 0 to 3, so a driver call that changed nothing would
  // fail the check after it.
  ASSERT_TRUE(TPersonDriver::PickFromListByKeys(form.List, 0));
  EXPECT_EQ(form.List->currentIndex(), 0);
  ASSERT_TRUE(TPersonDriver::PickFromListByKeyboardOnly(form.List, 3));
  EXPECT_EQ(form.List->currentIndex(), 3);

  ASSERT_TRUE(TPersonDriver::TypeInto(form.Field, QStringLiteral("abc")));
  EXPECT_EQ(form.Field->text(), "abc");
  // The field still holds "abc" here; the exact comparison below shows that typing replaces the
  // old text and does not append to it.
  ASSERT_TRUE(TPersonDriver::TypeInto(form.Field, QStringLiteral("東京都葛飾区 1-2")));
  EXPECT_EQ(form.Field->text(), QStringLiteral("東京都葛飾区 1-2"));
  ASSERT_TRUE(TPersonDriver::TypeInto(form.Spin, QStringLiteral("42"), true));
  EXPECT_EQ(form.Spin->value(), 42);
  // Two notches at the spin box's default step of 1 take 42 to 44.
  TPersonDriver::Wheel(form.Spin, 2);
  EXPECT_EQ(form.Spin->value(), 44);
  EXPECT_TRUE(TPersonDriver::TabAway(form.Spin));
  ASSERT_TRUE(TPersonDriver::ClickButton(form.Check));
  EXPECT_TRUE(form.Check->isChecked());
  EXPECT_TRUE(TPersonDriver::ClickAway(form.Check, form.Field));
}

TEST(PersonDriverTest, AClickOnAWidgetCoveredByAnotherIsRefused) {
  TPlainForm form;
  auto* cover = new QLabel(QStringLiteral("上に重なる"), &form);
  cover->setAutoFillBackground(true);
  // The cover is outside the layout, so it takes the field's place by hand. The form is already
  // visible, so a child added now needs its own show().
  cover->setGeometry(form.Field->geometry());
  cover->show();
  cover->raise();
  EXPECT_FALSE(TPersonDriver::Click(form.Field));
  // The uncovered spin box on the same form proves that the cover caused the refusal.
  EXPECT_TRUE(TPersonDriver::Click(form.Spin));
}

TEST(LayoutCheckTest, NamesSqueezedAndOverlappingWidgetsAndPassesATidyForm) {
  TPlainForm tidy;
  EXPECT_EQ(TLayoutCheck().Findings(&tidy), QStringList());

  QWidget form;
  form.resize(300, 100);
  auto* button = new QPushButton(QStringLiteral("とても長いボタンの文字"), &form);
  // 20 pixels are too few for this caption. The label starts at 10,10, so the two share a patch 10
  // pixels wide and 20 high, which gives one finding of each kind.
  button->setGeometry(0, 0, 20, 30);
  auto* label = new QLabel(QStringLiteral("ラベル"), &form);
  label->setGeometry(10, 10, 100, 30);
  form.show();
  const QStringList findings = TLayoutCheck().Findings(&form);
  ASSERT_EQ(findings.size(), 2) << findings.join(u'\n').toStdString();
  EXPECT_TRUE(findings.filter(QStringLiteral("too small: QPushButton \"とても長いボタンの文字\"")).size() == 1)
      << findings.join(u'\n').toStdString();
  EXPECT_TRUE(findings.filter(QStringLiteral("overlap: QPushButton")).size() == 1) << findings.join(u'\n').toStdString();

  // An overlay named as such is no overlap.
  TLayoutCheck allowing;
  // The squeezed button is still reported, so only the overlap findings are compared.
  allowing.AllowOverlay(label);
  EXPECT_EQ(allowing.Findings(&form).filter(QStringLiteral("overlap")), QStringList());
}
