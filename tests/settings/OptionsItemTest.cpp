/*
 * Tests a settings item and the group that holds such items, working on ini text held in memory.
 * An item is built from a definition of seven comma-separated fields, takes its value from the
 * document, and falls back to its default when the stored text breaks a rule. The value then moves
 * two ways: back into the document when it is written, and to an editor on a fake page and back
 * again. The fixture gives a test its own application folder, so counting lines in the settings
 * error file shows exactly which readings were refused.
 */
#include "TOptionsItem.h"

#include "OptionsErrorFile.h"
#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TOptionsItemList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

// A group made of the definitions a test gives.
class TTestGroup : public TOptionsItemList {
 public:
  // The host may be null, in which case the group has no page to build editors on. The items are
  // made in the body, after the base part has received the document and the host.
  TTestGroup(TIniDocument* ini, const QStringList& definitions, TOptionsEditorHost* host = nullptr)
      : TOptionsItemList(ini, host, nullptr, QStringLiteral("Test")) {
    CreateItems(definitions, QStringLiteral("TTestGroup.Create"));
  }
};

// Each test runs in a fresh application folder that is also the current
// directory, so the settings error file is the test's own.
class OptionsItemTest : public ::testing::Test {
 protected:
  TTempAppFolder FFolder;
  // Must stay declared after FFolder: members are initialised in declaration order, and this one
  // needs the path of a folder that already exists.
  TCurrentDir FDir{FFolder.Path()};
};

}  // namespace

TEST_F(OptionsItemTest, DefinitionFieldsAreTakenVerbatim) {
  TIniDocument ini;
  // In the C++ source \\n is a backslash followed by the letter n, not a line break. It separates
  // the entries of the seventh field, which for a number are minimum, maximum, step and digits: 1,
  // 10, 2 and 0 here. ArrayStr() returns the same entries joined by commas.
  const TOptionsItem ranged("S,K,itInteger,5,Cap,Hint,1\\n10\\n2\\n0", &ini, nullptr, nullptr);
  EXPECT_EQ(ranged.Section(), "S");
  EXPECT_EQ(ranged.KeyName(), "K");
  EXPECT_EQ(ranged.ItemType(), itInteger);
  EXPECT_EQ(ranged.DefaultValue(), TOptionsValue(int32_t(5)));
  EXPECT_EQ(ranged.Caption(), "Cap");
  EXPECT_EQ(ranged.HintText(), "Hint");
  EXPECT_EQ(ranged.ArrayStr(), "1,10,2,0");
  EXPECT_EQ(ranged.Min(), 1.0f);
  EXPECT_EQ(ranged.Max(), 10.0f);
  EXPECT_EQ(ranged.Step(), 2.0f);
  EXPECT_EQ(ranged.Digits(), 0);

  // The rows cover the parsing rules. The kind's name matches in any letter case, and an unknown
  // kind such as itMoney becomes itString. A \t inside the default stands for a comma, since a
  // real comma would end the field. Spaces around a caption are kept. A definition with six or
  // eight fields is refused whole and leaves an item with empty texts.
  struct Case {
    const char* definition;
    TItemType kind;
    const char* section;
    const char* caption;
    // Colours are held as signed 32-bit numbers, so $FF000000 reads as 4278190080 - 4294967296 =
    // -16777216. A boolean default of -1 becomes true, whose text is "1".
    const char* defaultText;
  } cases[] = {
      {"S,K,ITCOLOR,$FF000000,c,h,", itColor, "S", "c", "-16777216"},
      {"S,K,itMoney,5,c,h,", itString, "S", "c", "5"},
      {"EEW,Caption,itHeader,, P波（初期微動）,,", itHeader, "EEW", " P波（初期微動）", ""},
      {"S,K,itString,a\\tb\\tc,c,h,", itString, "S", "c", "a,b,c"},
      {"S,K,itInteger,5,c,h", itString, "", "", ""},      // six fields
      {"S,K,itInteger,5,c,h,x,y", itString, "", "", ""},  // eight fields
      {"S,K,itSingle,2.5,c,h,", itSingle, "S", "c", "2.5"},
      {"S,K,itBoolean,-1,c,h,", itBoolean, "S", "c", "1"},
  };
  for (const Case& c : cases) {
    // The source holds UTF-8 text with Japanese captions, so it is converted explicitly before
    // parsing.
    const TOptionsItem item(QString::fromUtf8(c.definition), &ini, nullptr, nullptr);
    EXPECT_EQ(item.ItemType(), c.kind) << c.definition;
    EXPECT_EQ(item.Section(), c.section) << c.definition;
    EXPECT_EQ(item.Caption(), QString::fromUtf8(c.caption)) << c.definition;
    EXPECT_EQ(item.DefaultValue().AsText(), c.defaultText) << c.definition;
  }
  // Without a range the item keeps the plain defaults.
  const TOptionsItem plain("S,K,itInteger,0,c,h,", &ini, nullptr, nullptr);
  EXPECT_EQ(plain.Min(), 0.0f);
  EXPECT_EQ(plain.Max(), 0.0f);
  // Four digits is the fallback that applies when the definition gives none. It decides how an
  // itSingle without a range is written, for example 2.25 as "2.2500".
  EXPECT_EQ(plain.Digits(), 4);
}

TEST_F(OptionsItemTest, FileValuesAreReadAndWrittenBackByKind) {
  // Reading is lenient about notation and writing is uniform: a colour comes back as $ and eight
  // upper-case hex digits whichever way it was stored. The decimal -2130706433 has the bits
  // 80FFFFFF, so it is written as $80FFFFFF.
  struct Case {
    const char* definition;
    // A missing key and an empty one are different cases. For itString an empty text is a real
    // value and stays empty, while a missing key gives the default. For numbers, booleans and
    // lists both give the default quietly. For a colour an empty text is an error.
    std::optional<const char*> fileText;  // nothing: the key is missing
    // Numbers of kind itSingle are padded to the digits in the definition: 0.3 with two digits
    // gives "0.30", and 15 with one digit gives "15.0". Integers may be stored in hex, so "$1000"
    // comes back as "4096", and a boolean other than 0 comes back as "1".
    const char* written;                  // what the item writes back
    bool logsError;
  } cases[] = {
      {"S,K,itColor,$FF000000,c,h,", "$80ffffff", "$80FFFFFF", false},
      {"S,K,itColor,$FF000000,c,h,", "-2130706433", "$80FFFFFF", false},
      {"S,K,itColor,$FF000000,c,h,", "0x40FFFFFF", "$40FFFFFF", false},
      {"S,K,itColor,$FF303030,c,h,", std::nullopt, "$FF303030", false},
      {"S,K,itColor,$FF000000,c,h,", "", "$FF000000", true},
      {"S,K,itColor,$FF000000,c,h,", "red", "$FF000000", true},
      {"S,K,itBoolean,0,c,h,", "-1", "1", false},
      {"S,K,itBoolean,0,c,h,", "7", "1", false},
      {"S,K,itBoolean,-1,c,h,", "yes", "1", true},
      {"S,K,itBoolean,0,c,h,", "yes", "0", true},
      {"S,K,itBoolean,1,c,h,", "", "1", false},
      {"S,K,itBoolean,1,c,h,", "0", "0", false},
      {"S,K,itInteger,20000,c,h,2000\\n30000\\n500", "", "20000", false},
      {"S,K,itInteger,20000,c,h,2000\\n30000\\n500", "abc", "20000", true},
      {"S,K,itInteger,20000,c,h,2000\\n30000\\n500", "$1000", "4096", false},
      {"S,K,itSingle,0.30,c,h,0\\n1.0\\n0.05\\n2", "0.3", "0.30", false},
      {"S,K,itSingle,35.6896,c,h,20\\n50\\n0.01\\n4", std::nullopt, "35.6896", false},
      {"S,K,itSingle,15,c,h,8\\n32\\n0.5\\n1", "", "15.0", false},
      {"S,K,itSingle,15,c,h,8\\n32\\n0.5\\n1", "x", "15.0", true},
      {"S,K,itString,東京都,c,h,", "", "", false},
      {"S,K,itString,東京都,c,h,", std::nullopt, "東京都", false},
      {"S,K,itPassword,,c,h,", "s3cret", "s3cret", false},
      {"S,K,itStrList,0,c,h,a\\nb\\nc", "7", "0", true},
      {"S,K,itStrList,0,c,h,a\\nb\\nc", "2", "2", false},
      {"S,K,itStrList,1,c,h,a\\nb\\nc", "-1", "1", true},
      {"S,K,itStrList,1,c,h,a\\nb", "", "1", false},
  };
  for (const Case& c : cases) {
    // The optional is tested first because dereferencing an empty one is undefined.
    const QString label = QString::fromUtf8(c.definition) + " / " + (c.fileText ? *c.fileText : "(missing)");
    TIniDocument ini;
    if (c.fileText) ini.LoadFromBytes(QByteArray("[S]\nK=") + *c.fileText + "\n");
    // The cases share one error file that keeps growing, so a case is judged by the difference in
    // line count and not by the total.
    const int errorsBefore = int(OptionsErrorLines().size());
    {
      // The inner scope ends the item's life before the errors are counted, so anything logged
      // while it is destroyed would be counted too. The document is declared outside because the
      // item writes to it.
      TOptionsItem item(QString::fromUtf8(c.definition), &ini, nullptr, nullptr);
      item.WriteIni();
      EXPECT_EQ(ini.ReadString("S", "K", "(none)"), QString::fromUtf8(c.written)) << qPrintable(label);
    }
    const int errors = int(OptionsErrorLines().size()) - errorsBefore;
    EXPECT_EQ(errors, c.logsError ? 1 : 0) << qPrintable(label);
  }
}

TEST_F(OptionsItemTest, OutOfRangeFileValuesGiveTheDefaultAndBoundsAreAllowed) {
  // Both bounds belong to the range: 150 and 110 are taken, while 109.9999 gives the default. A
  // value outside is replaced by the default and not moved to the nearest bound, so 256 in a range
  // of 0 to 255 gives 96 and not 255. With no range, minimum and maximum are both 0 and no check
  // is made, so 86400 passes.
  struct Case {
    const char* definition;
    const char* fileText;
    float expected;
  } cases[] = {
      {"UserLocation,Longitude,itSingle,139.6922,経度,h,110\\n150\\n0.01\\n4", "200", 139.6922f},
      {"UserLocation,Longitude,itSingle,139.6922,経度,h,110\\n150\\n0.01\\n4", "150", 150.0f},
      {"UserLocation,Longitude,itSingle,139.6922,経度,h,110\\n150\\n0.01\\n4", "110", 110.0f},
      {"UserLocation,Longitude,itSingle,139.6922,経度,h,110\\n150\\n0.01\\n4", "109.9999", 139.6922f},
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "256", 96.0f},
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "-1", 96.0f},
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "0", 0.0f},
      {"Notification,TimeToLive,itInteger,0,c,h,", "86400", 86400.0f},  // no range given
  };
  for (const Case& c : cases) {
    // The first two fields of the definition are the section and the key, so the file text is
    // built from them and cannot drift away from the item under test.
    const QStringList parts = QString::fromUtf8(c.definition).split(u',');
    TIniDocument ini;
    ini.LoadFromBytes(QString("[%1]\n%2=%3\n").arg(parts[0], parts[1], c.fileText).toUtf8());
    const TOptionsItem item(QString::fromUtf8(c.definition), &ini, nullptr, nullptr);
    // AsFloat() serves the integer rows as well. The comparison allows for rounding in the last
    // binary places, since 139.6922 has no exact float form.
    EXPECT_FLOAT_EQ(item.Value().AsFloat(), c.expected) << c.definition << " / " << c.fileText;
  }
}

TEST_F(OptionsItemTest, ApplicationFolderIsStoredAsAppDirInAnyLetterCase) {
  const QString folder = FFolder.Path() + "/Kelvor";
  const QString definition = "VolCam,VolCamFolder,itFolder,$(AppDir)/VolCam,c,h,";
  struct Case {
    // The full path as a user would pick it, with the application folder spelled out.
    QString value;
    // The text expected in the document. A path below the application folder is stored relative to
    // $(AppDir), so the settings still fit after the program is moved. A path elsewhere is stored
    // as it is.
    QString written;
  } cases[] = {
      {folder + "/VolCam", "$(AppDir)/VolCam"},
      {folder.toUpper() + "/Pictures", "$(AppDir)/Pictures"},
      {"/var/lib/elsewhere", "/var/lib/elsewhere"},
  };
  for (const Case& c : cases) {
    TIniDocument ini;
    // Set before the item is built, because the item expands $(AppDir) in its default and in the
    // stored text with this folder.
    ini.SetAppFolder(folder);
    {
      TOptionsItem item(definition, &ini, nullptr, nullptr);
      item.SetValue(TOptionsValue(c.value));
    }  // destroying the item writes it
    EXPECT_EQ(ini.ReadString("VolCam", "VolCamFolder", ""), c.written) << qPrintable(c.value);
    const TOptionsItem again(definition, &ini, nullptr, nullptr);
    // The letter case of the folder part is lost in storage: the upper-case path is stored as
    // $(AppDir)/Pictures and comes back with the document's own spelling of the folder. Hence the
    // comparison ignores case.
    EXPECT_EQ(again.Value().AsText().compare(c.value, Qt::CaseInsensitive), 0) << qPrintable(c.value);
  }
  TIniDocument ini;
  ini.SetAppFolder(folder);
  // The placeholder is also recognised in lower case when a file is read.
  ini.LoadFromBytes("[VolCam]\nVolCamFolder=$(appdir)/Saved\n");
  const TOptionsItem item(definition, &ini, nullptr, nullptr);
  EXPECT_EQ(item.Value().AsText(), folder + "/Saved");
  EXPECT_EQ(item.DefaultValue().AsText(), folder + "/VolCam");
}

TEST_F(OptionsItemTest, CaptionTurnsBlueOnlyWhenTheValueDiffersFromTheDefault) {
  // Text kinds and number kinds follow different rules. A text equal to its default has no colour,
  // and neither has a text whose default is empty, whatever its value. Numbers, booleans and
  // colours are black when equal to the default and blue when not. A header has no colour at all.
  struct Case {
    const char* definition;
    TOptionsValue value;
    // Nothing here means that the item names no colour, which is not the same as black.
    std::optional<TAlphaColor> expected;
  } cases[] = {
      {"S,K,itString,東京都,c,h,", TOptionsValue(QString("東京都")), std::nullopt},
      {"S,K,itString,東京都,c,h,", TOptionsValue(QString("大阪府")), ColorBlue},
      {"S,K,itString,,c,h,", TOptionsValue(QString("token")), std::nullopt},
      {"S,K,itSingle,139.6922,c,h,110\\n150\\n0.01\\n4", TOptionsValue(139.69221f), ColorBlack},
      {"S,K,itSingle,139.6922,c,h,110\\n150\\n0.01\\n4", TOptionsValue(139.6932f), ColorBlue},
      {"S,K,itInteger,5,c,h,", TOptionsValue(5.0f), ColorBlack},
      {"S,K,itInteger,5,c,h,", TOptionsValue(int32_t(6)), ColorBlue},
      {"S,K,itBoolean,-1,c,h,", TOptionsValue(true), ColorBlack},
      {"S,K,itBoolean,0,c,h,", TOptionsValue(true), ColorBlue},
      {"S,K,itColor,$FF0000FF,c,h,", TOptionsValue(int32_t(0xFF0000FFu)), ColorBlack},
      {"S,K,itColor,$FF0000FF,c,h,", TOptionsValue(), ColorBlue},
      {"S,Caption,itHeader,,band,,", TOptionsValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    // Built without a document or a page: the colour follows from the kind, the default and the
    // value alone. Small float differences are tolerated, so 139.69221 against 139.6922 is still
    // black, while 139.6932, off by 0.001, is blue.
    TOptionsItem item(QString::fromUtf8(c.definition), nullptr, nullptr, nullptr);
    item.SetValue(c.value);
    EXPECT_EQ(item.CaptionColor(), c.expected) << c.definition << " / " << qPrintable(c.value.AsText());
  }
}

TEST_F(OptionsItemTest, TaggedValueConversions) {
  // An empty value converts to the neutral value of a type and does not fail, so callers may read
  // an item that has neither a value nor a usable default.
  EXPECT_EQ(TOptionsValue().AsInt(), 0);
  EXPECT_FALSE(TOptionsValue().AsBool());
  EXPECT_EQ(TOptionsValue().AsText(), "");
  // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text may be
  // hex, so "$10" gives 16, and text that is no number gives 0. A float beyond the 32-bit range is
  // held at the limit, so 3e10 gives INT32_MAX.
  struct IntCase {
    TOptionsValue value;
    int32_t expected;
  } ints[] = {
      {TOptionsValue(2.5f), 2}, {TOptionsValue(3.5f), 4},           {TOptionsValue(-2.5f), -2},
      {TOptionsValue(2.6f), 3}, {TOptionsValue(QString("12")), 12}, {TOptionsValue(QString("$10")), 16},
      {TOptionsValue(true), 1}, {TOptionsValue(QString("x")), 0},   {TOptionsValue(3e10f), INT32_MAX}};
  for (const IntCase& c : ints) EXPECT_EQ(c.value.AsInt(), c.expected) << qPrintable(c.value.AsText());
  // The float nearest to 0.3 is slightly larger than 0.3. The text is the short form, without the
  // stray digits.
  EXPECT_EQ(TOptionsValue(0.3f).AsText(), "0.3");
  EXPECT_EQ(TOptionsValue(int32_t(-5)).AsText(), "-5");
  // Numbers compare by amount across the integer and float kinds, which lets an editor hand back
  // 5.0 for an integer setting of 5 without it counting as a change.
  EXPECT_EQ(TOptionsValue(int32_t(5)), TOptionsValue(5.0f));
  EXPECT_FALSE(TOptionsValue(int32_t(5)) == TOptionsValue(5.5f));
  EXPECT_EQ(TOptionsValue(), TOptionsValue());
  // Empty converts to 0 but is not equal to 0, so "no value" can still be told apart from a stored
  // zero.
  EXPECT_FALSE(TOptionsValue() == TOptionsValue(int32_t(0)));
  EXPECT_FALSE(TOptionsValue(QString("a")) == TOptionsValue(QString("A")));
}

TEST_F(OptionsItemTest, AccessorsAddressItemsByPositionAndFailOutsideTheGroup) {
  TIniDocument ini;
  // The header takes position 0 like any other item, so the first real setting is at 1. The
  // document is declared before the group so that it outlives the items that write to it.
  TTestGroup group(&ini, {"S,Caption,itHeader,,band,,", "S,Size,itSingle,1.5,c,h,", "S,On,itBoolean,1,c,h,"});
  EXPECT_FLOAT_EQ(group.ValueFloat(1), 1.5f);
  EXPECT_TRUE(group.ValueBool(2));
  // The group has three items, so 3 is the first position past the end. Negative positions are
  // refused as well, by getters and setters alike.
  EXPECT_THROW(group.ValueInt(3), std::out_of_range);
  EXPECT_THROW(group.ValueText(-1), std::out_of_range);
  EXPECT_THROW(group.SetValueBool(99, true), std::out_of_range);

  // A setter changes memory only; the document sees it at the next write.
  group.SetValueFloat(1, 2.25f);
  EXPECT_FALSE(ini.ValueExists("S", "Size"));
  group.WriteIni();
  // The definition has no digits entry, so the fallback of four applies.
  EXPECT_EQ(ini.ReadString("S", "Size", ""), "2.2500");
  EXPECT_FALSE(ini.ValueExists("S", "Caption"));  // bands are never written

  // Reset() goes back to the default and does not read the document again: the document holds
  // 2.2500 at this point, yet the value becomes 1.5.
  group.Reset();
  EXPECT_FLOAT_EQ(group.ValueFloat(1), 1.5f);
}

TEST_F(OptionsItemTest, ErrorsGoToTheSettingsErrorFileAsDatedLines) {
  TIniDocument ini;
  ini.LoadFromBytes("[S]\nC=not a colour\n");
  // "twelve" is not an integer, so the default stays empty and, with no key K in the document, so
  // does the value. The mistake is logged while the item is being built.
  const TOptionsItem badDefault("S,K,itInteger,twelve,c,h,", &ini, nullptr, nullptr);
  const TOptionsItem badColour("S,C,itColor,$FF000000,c,h,", &ini, nullptr, nullptr);
  EXPECT_TRUE(badDefault.DefaultValue().IsEmpty());
  EXPECT_EQ(badDefault.Value().AsInt(), 0);
  EXPECT_EQ(badColour.Value().AsColor(), TAlphaColor(0xFF000000));  // its default, never invisible

  const QStringList lines = OptionsErrorLines();
  ASSERT_EQ(lines.size(), 2);
  // The stamp is 20 characters long: 10 for the date, a space, 8 for the time and a hyphen. That
  // is why the checks on a line's message start at mid(20).
  const QRegularExpression stamp("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}-");
  EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << qPrintable(lines[0]);
  // The lines come in the order in which the items were built, and the message begins with the
  // place that failed: a bad definition is reported by SetDefaultValue, a bad file value by
  // ReadIni.
  EXPECT_TRUE(lines[0].mid(20).startsWith("TOptionsItem.SetDefaultValue:")) << qPrintable(lines[0]);
  EXPECT_TRUE(lines[1].mid(20).startsWith("TOptionsItem.ReadIni:")) << qPrintable(lines[1]);
  EXPECT_TRUE(ReadFileBytes(OptionsErrorFilePath()).endsWith("\r\n"));
  EXPECT_TRUE(ErrorLogLines().isEmpty());  // not in the common log
}

TEST_F(OptionsItemTest, EditorShowsValuesAndDefaultsAndHandsEditsBack) {
  // Declared before the item, which keeps a pointer to the page and must not outlive it.
  TFakePage page;
  TIniDocument ini;
  ini.LoadFromBytes("[S]\nN=7\n");
  int changes = 0;
  TOptionsItem item("S,N,itInteger,5,c,h,0\\n10\\n1", &ini, &page, [&](TOptionsItem*) { ++changes; });
  // Building an item creates no editor. CreateControl() does that, so a group can exist without
  // its page being shown.
  EXPECT_EQ(page.EditorOf(item), nullptr);
  item.CreateControl();
  TFakeEditor* editor = page.EditorOf(item);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Shown(), TOptionsValue(int32_t(7)));
  EXPECT_EQ(editor->CaptionColor(), ColorBlue);

  // Changes what the editor shows and leaves the item alone. The caption follows the shown value,
  // so it turns black although the item still holds 7 and the default is 5.
  item.SetDefaultValueToControl();
  EXPECT_EQ(editor->Shown(), TOptionsValue(int32_t(5)));
  EXPECT_EQ(editor->CaptionColor(), ColorBlack);
  EXPECT_EQ(item.Value(), TOptionsValue(int32_t(7)));  // not taken yet

  editor->UserEdit(TOptionsValue(int32_t(9)));
  // The edit reaches the owner through the callback given at construction. The item's own value
  // waits for SetControlToValue().
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(item.Value(), TOptionsValue(int32_t(7)));
  item.SetControlToValue();
  EXPECT_EQ(item.Value(), TOptionsValue(int32_t(9)));
  item.FreeControl();
  EXPECT_EQ(page.EditorOf(item), nullptr);
}

namespace {

// An editor whose refresh fails, and a host that cannot build the row of a key
// named "Broken".
class TFailingEditor : public TFakeEditor {
 public:
  using TFakeEditor::TFakeEditor;
  // Fails on a refresh and not on creation: the constructor receives the first value directly, so
  // CreateControls() still succeeds for this row.
  void ShowValue(const TOptionsValue&) override { throw std::runtime_error("row gone"); }
};

// Picks the behaviour by key, so one group can mix rows that work, a row that cannot be built and
// a row that breaks later.
class TFailingHost : public TFakePage {
 public:
  std::unique_ptr<TOptionsItemEditor> CreateEditor(TOptionsItem& item) override {
    if (item.KeyName() == "Broken") throw std::runtime_error("no widget");
    if (item.KeyName() == "Stale") return std::make_unique<TFailingEditor>(item, item.Value());
    return TFakePage::CreateEditor(item);
  }
};

}  // namespace

TEST_F(OptionsItemTest, AFailingRowIsLoggedAndEndsOnlyTheGroupLoop) {
  TFailingHost host;
  TIniDocument ini;
  TTestGroup group(&ini,
                   {"S,First,itInteger,1,c,h,", "S,Broken,itInteger,2,c,h,", "S,Stale,itInteger,3,c,h,",
                    "S,Last,itInteger,4,c,h,"},
                   &host);
  group.CreateControls();  // the broken row is logged; the rows after it are built
  EXPECT_NE(host.EditorOf(group.Item(0)), nullptr);
  EXPECT_EQ(group.Item(1).Editor(), nullptr);
  EXPECT_NE(host.EditorOf(group.Item(3)), nullptr);

  // These setters change the items in memory. The editors still show 1 and 4 until the refresh
  // below.
  group.SetValueInt(0, 10);
  group.SetValueInt(3, 40);
  group.SetValueToControl();  // fails at "Stale": "Last" keeps what it showed
  // The refresh goes through the items in order. "First" is done before the failure and shows 10.
  // "Last" comes after "Stale" and still shows 4, although its item already holds 40.
  EXPECT_EQ(host.EditorOf(group.Item(0))->Shown(), TOptionsValue(int32_t(10)));
  EXPECT_EQ(host.EditorOf(group.Item(3))->Shown(), TOptionsValue(int32_t(4)));

  const QStringList lines = OptionsErrorLines();
  // One line for the failed build and one for the stopped refresh. The first is caught by the
  // item, the second by the list, as the place names in the lines show.
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].mid(20), "TOptionsItem.CreateControl:no widget");
  EXPECT_EQ(lines[1].mid(20), "TOptionsItemList.SetValueToControl:row gone");
}

// A value of the wrong kind or outside its range falls back to the default with
// one line naming the key and the rule it broke, never the value itself.
TEST_F(OptionsItemTest, BadFileValuesFallBackToTheDefaultWithOneLineNamingKeyAndRule) {
  struct Case {
    const char* definition;
    const char* fileText;
    const char* value;  // the value held afterwards, as file text
    // The reason expected in the log. A comma is accepted neither as a thousands separator nor as
    // a decimal sign. 1e39 is well formed but larger than a float can hold, so it counts as no
    // number. A list of two entries has the positions 0 and 1, so 2 is refused.
    const char* rule;
  } cases[] = {
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "ninety", "96", "not an integer"},
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "1,234", "96", "not an integer"},
      {"EEW,PWaveFillStart,itInteger,96,c,h,0\\n255\\n10", "256", "96", "outside 0 to 255"},
      {"UserLocation,Longitude,itSingle,139.6922,c,h,110\\n150\\n0.01\\n4", "139,69", "139.6922",
       "not a decimal number with a point"},
      {"UserLocation,Longitude,itSingle,139.6922,c,h,110\\n150\\n0.01\\n4", "1e39", "139.6922",
       "not a decimal number with a point"},
      {"UserLocation,Longitude,itSingle,139.6922,c,h,110\\n150\\n0.01\\n4", "200.5", "139.6922",
       "outside 110 to 150"},
      {"EEW,AddToLog,itBoolean,1,c,h,", "yes", "1", "not an integer"},
      {"EEW,PWaveColor,itColor,$FF0000FF,c,h,", "blue", "$FF0000FF", "not a colour ($AARRGGBB)"},
      {"EEW,PWaveColor,itColor,$FF0000FF,c,h,", "", "$FF0000FF", "not a colour ($AARRGGBB)"},
      {"Notification,Priority,itStrList,1,c,h,normal\\nhigh", "2", "1", "not one of the 2 entries"},
  };
  for (const Case& c : cases) {
    const QStringList parts = QString::fromUtf8(c.definition).split(u',');
    const QString label = QString::fromUtf8(c.definition) + " / " + c.fileText;
    TIniDocument ini;
    ini.LoadFromBytes(QString("[%1]\n%2=%3\n").arg(parts[0], parts[1], c.fileText).toUtf8());
    const int before = int(OptionsErrorLines().size());
    const TOptionsItem item(QString::fromUtf8(c.definition), &ini, nullptr, nullptr);
    // FileText() gives the value as it would stand in the file, such as $FF0000FF for a colour, so
    // one text column can check every kind.
    EXPECT_EQ(item.FileText(), c.value) << qPrintable(label);
    // Skips the lines left by earlier cases in the same file.
    const QStringList lines = OptionsErrorLines().mid(before);
    ASSERT_EQ(lines.size(), 1) << qPrintable(label);
    // A full message reads, for example, "TOptionsItem.ReadIni:EEW/PWaveFillStart: outside 0 to
    // 255, default used".
    EXPECT_EQ(lines[0].mid(20),
              QString("TOptionsItem.ReadIni:%1/%2: %3, default used").arg(parts[0], parts[1], c.rule))
        << qPrintable(label);
  }
}

TEST_F(OptionsItemTest, TheSettingsErrorFileIsInTheApplicationFolderWhateverTheCurrentDirectory) {
  // Made after the fixture's folder, so it takes over as the application folder while the current
  // directory stays where FDir put it. The two now differ, which the fixture alone never arranges.
  TTempAppFolder elsewhere;  // becomes the application folder for this test
  const QString appFolder = elsewhere.Path();
  TIniDocument ini;
  ini.LoadFromBytes("[S]\nC=red\n");
  // Building the item is enough to cause the log line, because "red" is not a colour.
  const TOptionsItem item("S,C,itColor,$FF000000,c,h,", &ini, nullptr, nullptr);
  EXPECT_TRUE(QFileInfo::exists(appFolder + "/MorvaneError.log"));
  EXPECT_FALSE(QFileInfo::exists(FFolder.FilePath("MorvaneError.log")));  // the current directory
}
