/*
 * Works the colour picker through its number boxes, sliders, swatches and buttons and checks the
 * colour it holds, written as alpha, red, green and blue bytes. A test opens it with SetOrgColor
 * followed by ShowFormBase; edits then change Color, and Apply passes the result to ColorEvent.
 * The fixture stores that result in FReceived, while the last test sends it to a colour field
 * instead. The picker sits on a popup layer over a window, and a click on the layer beside the
 * picker closes both.
 */
#include "TColorDialogForm.h"

#include "TOptionsEditors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// Holds one picker for the whole test. Several tests open it again in a loop, so Open has to bring
// back a known colour and a clean state.
class ColorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FWindow.resize(400, 600);
    // A Qt child is visible only while its window is, so the visibility checks on the layer and
    // the picker need this.
    FWindow.show();
    FPicker.ColorEvent = [this](TAlphaColor c) { FReceived = c; };
  }
  // The original colour is set before showing, and the pending events are handled before the test
  // reads or clicks anything.
  void Open(TAlphaColor color) {
    FPicker.SetOrgColor(color);
    FPicker.ShowFormBase();
    QApplication::processEvents();
  }
  // Types a text into a number box and ends the edit as Enter does.
  void Type(int tag, const QString& text) {
    // Tags 0 to 3 stand for red, green, blue and alpha. Typing 200 into tag 0 turns 0xFF303030
    // into 0xFFC83030, as 200 is 0xC8.
    QLineEdit* box = FPicker.ColorBox(tag);
    // Selecting the old text makes the first key replace it; otherwise the digits would be added
    // to it.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  QStringList Boxes() const {
    QStringList texts;
    for (int tag = 0; tag < 4; ++tag) texts << FPicker.ColorBox(tag)->text();
    return texts;
  }
  static QColor TextColor(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

  // Declared from the outside in, so destruction takes the picker first and the window last. A Qt
  // parent deletes the children it still has, which must not happen to members.
  QWidget FWindow;
  TPopupLayer FLayer{&FWindow};
  TColorDialogForm FPicker{&FLayer};
  std::optional<TAlphaColor> FReceived;
};

}  // namespace

TEST_F(ColorDialogTest, OpeningShowsTheBytesAndIsClean) {
  Open(0xFF303030u);
  EXPECT_EQ(Boxes(), QStringList({"48", "48", "48", "255"}));
  EXPECT_EQ(TextColor(FPicker.OriginalSwatch()), QColor(Qt::white));
  EXPECT_EQ(TextColor(FPicker.NewSwatch()), QColor(Qt::white));
  EXPECT_FALSE(FPicker.Dirty());
  // The code puts alpha first and has no leading "#", unlike CodeText of the colour field.
  EXPECT_EQ(FPicker.CodeField()->text(), "FF303030");
  EXPECT_TRUE(FLayer.isVisible());
  EXPECT_EQ(FPicker.size(), QSize(241, 294));
  EXPECT_TRUE(FPicker.RgbButton()->isChecked());
  EXPECT_FALSE(FPicker.HslButton()->isChecked());

  // Light colours get black labels, dark ones white, as the eye weighs them.
  const std::pair<TAlphaColor, Qt::GlobalColor> labels[] = {
      {0xFFE0E0E0u, Qt::black}, {0xFF0000FFu, Qt::white}, {0xFFFFFF00u, Qt::black}, {0xFF00A000u, Qt::white}};
  // Yellow and pure blue have the same HSL lightness, 0.5, yet need different labels, so lightness
  // alone cannot decide the label colour.
  for (const auto& [colour, text] : labels) {
    Open(colour);
    EXPECT_EQ(TextColor(FPicker.OriginalSwatch()), QColor(text)) << std::hex << colour;
    EXPECT_EQ(TextColor(FPicker.NewSwatch()), QColor(text)) << std::hex << colour;
  }
}

TEST_F(ColorDialogTest, NumberBoxesTakeOnlyBytesInTheirBase) {
  struct Case {
    bool hex;
    int tag;
    const char* typed;
    TAlphaColor expected;
    const char* boxAfter;
  } cases[] = {
      {false, 0, "300", 0xFF303030u, "48"},   // outside 0..255: rewritten, colour kept
      {false, 0, "200", 0xFFC83030u, "200"},
      {false, 3, "128", 0x80303030u, "128"},
      {true, 0, "ff", 0xFFFF3030u, "FF"},
      {true, 2, "0A", 0xFF30300Au, "0A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Opening again resets the colour, so no case builds on the one before it.
    Open(0xFF303030u);
    (c.hex ? FPicker.HexButton() : FPicker.DecimalButton())->click();
    Type(c.tag, QString::fromLatin1(c.typed));
    EXPECT_EQ(FPicker.Color(), c.expected);
    // The box is rewritten in its own base after Enter: "ff" becomes "FF", and the refused 300
    // becomes 48 again.
    EXPECT_EQ(FPicker.ColorBox(c.tag)->text(), QString::fromLatin1(c.boxAfter));
    // A refused entry must not count as a change, so the case with 300 stays clean.
    EXPECT_EQ(FPicker.Dirty(), c.expected != 0xFF303030u);
  }
}

TEST_F(ColorDialogTest, SwitchingToHexRewritesTheBoxes) {
  Open(0xFF303030u);
  FPicker.HexButton()->click();
  EXPECT_TRUE(FPicker.IsHex());
  EXPECT_EQ(Boxes(), QStringList({"30", "30", "30", "FF"}));
  // The chosen base is marked by the background in the button's style sheet, so exactly one of the
  // two may contain this colour.
  EXPECT_EQ(FPicker.HexButton()->styleSheet().contains("#404040"), true);
  EXPECT_EQ(FPicker.DecimalButton()->styleSheet().contains("#404040"), false);
  EXPECT_EQ(FPicker.Color(), 0xFF303030u);  // the base is a view, not a change
  FPicker.DecimalButton()->click();
  EXPECT_EQ(Boxes(), QStringList({"48", "48", "48", "255"}));
}

TEST_F(ColorDialogTest, SlidersMoveTheColourAndOriginalRestoresAndCleans) {
  Open(0xFF303030u);
  TColorTrackBar* green = FPicker.Track(btGreen);
  // Three pixels from the right end already gives the maximum, so green goes from 0x30 to 0xFF
  // while the other bytes stay.
  QTest::mouseClick(green, Qt::LeftButton, {}, QPoint(green->width() - 3, green->height() / 2));
  EXPECT_EQ(FPicker.Color(), 0xFF30FF30u);
  EXPECT_EQ(FPicker.ColorBox(1)->text(), "255");
  EXPECT_TRUE(FPicker.Dirty());
  // The other views follow: the luminance of (48, 255, 48) and its code.
  EXPECT_EQ(FPicker.CodeField()->text(), "FF30FF30");
  // The luminance slider follows HSL lightness, the mean of the largest and smallest channel: (255
  // + 48) / 2 / 255, about 0.594.
  EXPECT_NEAR(FPicker.Track(btLuminance)->Value(), QColor(48, 255, 48).lightnessF(), 0.01);

  QTest::mouseClick(FPicker.OriginalSwatch(), Qt::LeftButton);
  EXPECT_EQ(FPicker.Color(), 0xFF303030u);
  EXPECT_EQ(Boxes(), QStringList({"48", "48", "48", "255"}));
  EXPECT_FALSE(FPicker.Dirty());
}

TEST_F(ColorDialogTest, OnlyApplyHandsTheColourToTheField) {
  enum Way { ApplyIt, CancelIt, ClickOutside };
  for (Way way : {ApplyIt, CancelIt, ClickOutside}) {
    SCOPED_TRACE(int(way));
    // Clears what an earlier round received; otherwise the colour applied first would make the two
    // closing ways look wrong.
    FReceived.reset();
    Open(0xFF303030u);
    // The edit is made in every round, so an empty FReceived shows that a changed colour was held
    // back, not that there was nothing to hand over.
    Type(2, "255");
    if (way == ApplyIt) FPicker.ApplyButton()->click();
    if (way == CancelIt) FPicker.CancelButton()->click();
    if (way == ClickOutside) QTest::mouseClick(&FLayer, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(FReceived, way == ApplyIt ? std::optional<TAlphaColor>(0xFF3030FFu) : std::nullopt);
    EXPECT_FALSE(FLayer.isVisible());
    EXPECT_FALSE(FPicker.isVisible());
  }
}

TEST_F(ColorDialogTest, AClickInsideThePickerKeepsItOpen) {
  Open(0xFF303030u);
  const QPoint inside = FPicker.geometry().center();
  // The click is sent to the layer itself, at a point under the picker, so the layer has to
  // compare the position with the picker's area.
  QTest::mouseClick(&FLayer, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(FLayer.isVisible());
}

TEST_F(ColorDialogTest, TrackGradientsRunFromWhiteToTheirColour) {
  struct Case {
    TBitmapType type;
    QRgb first, last;
  } cases[] = {
      {btRed, qRgb(255, 255, 255), qRgb(255, 3, 3)},
      {btGreen, qRgb(255, 255, 255), qRgb(3, 255, 3)},
      {btBlue, qRgb(255, 255, 255), qRgb(3, 3, 255)},
  };
  for (const Case& c : cases) {
    TColorTrackBar track(nullptr, c.type);
    EXPECT_EQ(track.Maximum(), 255);
    EXPECT_EQ(track.Value(), 127);
    const QImage image = track.FillBitmap(100);
    EXPECT_EQ(image.pixel(0, 0), c.first);
    // Column 99 of 100 is not quite the end: 255 * (1 - 99/100) is 2.55, which rounds to the 3 in
    // the faded channels.
    EXPECT_EQ(image.pixel(99, 0), c.last);
  }
  TColorTrackBar lum(nullptr, btLuminance);
  EXPECT_EQ(lum.Maximum(), 1);
  EXPECT_EQ(lum.Value(), 0.5);
  lum.UpdateLum(0.0f, 1.0f);  // pure red's run: black, red, white
  const QImage run = lum.FillBitmap(100);
  EXPECT_EQ(QColor(run.pixel(0, 0)), QColor(0, 0, 0));
  // Column 50 of 100 is lightness 0.5, where full saturation gives the pure colour. Going through
  // QColor leaves the alpha byte out of the comparison.
  EXPECT_EQ(QColor(run.pixel(50, 0)), QColor(255, 0, 0));
  lum.UpdateSat(0.3f, 0.3f);  // not a saturation slider: nothing changes
  EXPECT_EQ(lum.FillBitmap(100), run);
}

TEST_F(ColorDialogTest, TheColourFieldOpensThePickerAndTakesItsResult) {
  TColorComboEx field(&FWindow);
  field.SetColor(0xFF0000FFu);
  int changes = 0;
  // Registered after SetColor, so the count starts with what the picker hands over.
  field.SetOnChange([&] { ++changes; });
  field.SetPicker([this](TColorComboEx* f) {
    // Replaces the fixture's receiver, so Apply now reports to the field that opened the picker.
    FPicker.ColorEvent = [f](TAlphaColor c) { f->ColorEvent(c); };
    FPicker.SetOrgColor(f->Color());
    FPicker.ShowFormBase();
  });
  field.Glyph()->click();
  EXPECT_TRUE(FPicker.isVisible());
  EXPECT_EQ(Boxes(), QStringList({"0", "0", "255", "255"}));
  Type(0, "17");
  FPicker.ApplyButton()->click();
  // 17 is 0x11 and lands in the red byte; blue and alpha keep the values the field had.
  EXPECT_EQ(field.Color(), 0xFF1100FFu);
  EXPECT_EQ(field.CodeText(), "#FF1100FF");
  EXPECT_EQ(changes, 1);
}
