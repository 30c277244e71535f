/*
 * Exercises the settings catalogue end to end: its groups and defaults, the text it writes to the
 * ini file, and what it reads back from generated and hand-written files. Each test works in its
 * own temporary folder, so a TOptions built there starts from defaults unless the test has first
 * written Kelvor.ini. Construction reads the file, and destruction writes it even without a
 * WriteAll call. That is why tests that inspect saved output close an inner scope around the
 * TOptions object before they open the file.
 */
#include "TOptions.h"

#include "SettingsTestSupport.h"
#include "TIniDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <random>

namespace {

class OptionsCatalogueTest : public ::testing::Test {
 protected:
  QString IniPath() const { return FFolder.FilePath("Kelvor.ini"); }
  // Returns a snapshot: the file is parsed at the moment of the call, so a later save does not
  // show in the returned document.
  TIniDocument SavedFile() const {
    TIniDocument ini;
    ini.LoadFromFile(IniPath());
    return ini;
  }

  // Must stay declared ahead of FDir, whose initializer asks it for the path. Members are
  // destroyed in reverse order, so FDir also goes first, while the folder object still exists.
  TTempAppFolder FFolder;
  TCurrentDir FDir{FFolder.Path()};
};

}  // namespace

TEST_F(OptionsCatalogueTest, GroupsComeInTheirOrderWithTheirSectionsAndSizes) {
  // The row position is the class index, so the order of rows is part of the check. The item
  // counts include header bands, which have no key in the file; together they make 322.
  struct Group {
    const char* section;
    const char* page;
    int items;
  } groups[] = {
      {"NonUI", "", 17},
      {"UserLocation", "現在地", 14},
      {"Notification", "通知", 18},
      {"KyoshinBasic", "モニタ基本", 34},
      {"EEW", "EEW", 31},
      {"JmaEqInfo", "地震履歴", 5},
      {"VolCam", "火山カメラ", 12},
      {"NetAccess", "ネットワーク", 9},
      {"Yahoo", "Yahoo", 5},
      {"InfoPanel", "情報パネル", 23},
      {"JapanMap", "モニタ地図", 19},
      {"LabelOnMap", "地図ラベル", 51},
      {"LabelOnShindoMap", "震度ラベル", 51},
      {"LabelOnWorldMap", "世界都市", 25},
      {"P2PQuake", "P2P地震情報", 8},
  };
  const TOptions options(FFolder.Folders());
  // Fatal on mismatch, because the loop below indexes both the table and the catalogue up to 15.
  ASSERT_EQ(options.ClassCount(), 15);
  for (int i = 0; i < 15; ++i) {
    const TOptionsItemList& group = options.ClassItem(i);
    EXPECT_EQ(group.OptionsClassName(), QString::fromUtf8(groups[i].page)) << i;
    ASSERT_EQ(group.Count(), groups[i].items) << groups[i].section;
    for (int k = 0; k < group.Count(); ++k)
      EXPECT_EQ(group.Item(k).Section(), groups[i].section) << groups[i].section << " #" << k;
  }
  // Compares addresses, not contents: the named accessor and the indexed one must hand out the
  // same object, or a change made through one would be missed through the other.
  EXPECT_EQ(&options.ClassItem(4), &options.EEW());
  EXPECT_EQ(&options.ClassItem(13), &options.LabelOnWorldMap());
  EXPECT_EQ(options.IniFilePath(), IniPath());
}

TEST_F(OptionsCatalogueTest, FirstStartShowsTheDefaultsAndShutdownWritesEveryKey) {
  ASSERT_FALSE(QFile::exists(IniPath()));
  int expectedKeys = 0;
  {
    TOptions options(FFolder.Folders());
    const TOptionsLocation& loc = options.Location();
    EXPECT_EQ(loc.AreaName(), "東京都２３区");
    EXPECT_EQ(loc.City(), "新宿区");
    EXPECT_FLOAT_EQ(loc.Latitude(), 35.6896f);
    EXPECT_FLOAT_EQ(loc.Longitude(), 139.6922f);
    EXPECT_FLOAT_EQ(loc.AmpFactor(), 1.44f);
    // A point holds longitude as x and latitude as y, the reverse of the order in which the two
    // are usually spoken.
    EXPECT_EQ(loc.Point(), (TPointF{139.6922f, 35.6896f}));
    EXPECT_FALSE(QFile::exists(IniPath()));  // nothing is written before a save
    // Counted while the object is alive, since the item types can't be recovered from the saved
    // file.
    for (int g = 0; g < options.ClassCount(); ++g)
      for (int k = 0; k < options.ClassItem(g).Count(); ++k)
        if (options.ClassItem(g).Item(k).ItemType() != itHeader) ++expectedKeys;
  }
  const TIniDocument file = SavedFile();
  int keys = 0;
  // Sums over every section found in the file, so a key written to an unexpected section also
  // changes the total.
  for (const QString& section : file.Sections()) keys += int(file.Keys(section).size());
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_EQ(expectedKeys, 295);  // 322 items less 27 header bands

  // The written text of a sample of keys, as the catalogue gives them.
  const QString appDirFolder = QStringLiteral("$(AppDir)/VolCam");
  // Each path is section and key joined by a slash. The texts pin the written form: colours as $
  // and eight upper-case hex digits, switches as 1 or 0, and fractions with a fixed number of
  // decimals, so 0.7 is saved as 0.70.
  const std::pair<const char*, QString> samples[] = {
      {"NonUI/MainFormLeft", "100"},
      {"NonUI/ScaleBlack", "$FF303030"},
      {"UserLocation/Longitude", "139.6922"},
      {"UserLocation/AmpFactor", "1.44"},
      {"UserLocation/DrawOpacity", "0.70"},
      {"Notification/PackageName", "jp.kelvor.monitor"},
      {"Notification/SendUrl", "https://fcm.googleapis.com/fcm/send"},
      {"Notification/ServerKey", ""},
      {"KyoshinBasic/ShindoPanelEnabled", "1"},
      {"KyoshinBasic/TitleBackColor", "$40FFFFFF"},
      {"KyoshinBasic/TimeFontSize", "15.5"},
      {"EEW/PWaveVisible", "1"},
      {"EEW/SoundOverInt", "0.0"},
      {"VolCam/GifNormalFrameTime", "300"},
      {"VolCam/GifLastFrameTime", "2000"},
      {"VolCam/VolCamFolder", appDirFolder},
      {"VolCam/MainURL", "https://www.data.jma.go.jp/vois/data/tokyo/volcam/volcam.php"},
      {"NetAccess/NTPServerURL", "ntp.nict.jp"},
      {"NetAccess/YahooURL",
       "https://weather-kyoshin.west.edge.storage-yahoo.jp/RealTimeData/(date)/(datetime).json"},
      {"Yahoo/SiteListUrl", "https://weather-kyoshin.west.edge.storage-yahoo.jp/SiteList/sitelist.json"},
      {"Yahoo/MapUrl", "https://s.yimg.jp/images/weather/pc/v2/img/earthquake/trench_sea_map.png"},
      {"InfoPanel/Magnitude9", "$FFBA00FF"},
      {"JapanMap/ForeignGrad2Color", "$FF404040"},
      {"JapanMap/KenkyoBlend", "0.30"},
      {"LabelOnMap/FontSize", "16.0"},
      {"LabelOnMap/Pref15", "0"},
      {"LabelOnShindoMap/FontSize", "12.0"},
      {"LabelOnShindoMap/Pref15", "1"},
      {"LabelOnWorldMap/City09", "0"},
      {"LabelOnWorldMap/FontColor", "$80FFFFFF"},
  };
  for (const auto& [path, text] : samples) {
    const QStringList parts = QString(path).split(u'/');
    EXPECT_TRUE(file.ValueExists(parts[0], parts[1])) << path;
    // The fallback text matches none of the samples, so a missing key can't pass for a stored
    // value.
    EXPECT_EQ(file.ReadString(parts[0], parts[1], "(none)"), text) << path;
  }
  EXPECT_FALSE(file.ValueExists("EEW", "Caption"));
}

TEST_F(OptionsCatalogueTest, RenamedPropertiesReadTheirKeys) {
  // The key names differ from the accessor names, as with ForeignGrad2Color and
  // ForeignGradColor2(). Each value here also differs from its default, for example 400 against
  // 300, so a key that was not found would show up as a failure.
  WriteFileBytes(IniPath(),
                 "[JapanMap]\nForeignGrad2Color=$FF123456\n[KyoshinBasic]\nShindoPanelEnabled=0\n"
                 "[VolCam]\nGifNormalFrameTime=400\nGifLastFrameTime=3000\n");
  const TOptions options(FFolder.Folders());
  EXPECT_EQ(options.JapanMap().ForeignGradColor2(), 0xFF123456u);
  // Loading a value must leave the item's default untouched.
  EXPECT_EQ(options.JapanMap().DefaultForeignGradColor2(), 0xFF404040u);
  EXPECT_FALSE(options.KyoshinBasic().ShindoPanel());
  EXPECT_EQ(options.VolCam().NormalFrameTime(), 400);
  EXPECT_EQ(options.VolCam().LastFrameTime(), 3000);
}

TEST_F(OptionsCatalogueTest, CityLabelsReadTheirSwitchCaptionAndPosition) {
  const TOptions options(FFolder.Folders());
  const TOptionsLabelOnMap& map = options.LabelOnMap();
  // City numbers start at 1 and end at 47 on this map.
  EXPECT_EQ(map.GetCityPos(6), (TPointF{140.3635f, 38.2404f}));
  EXPECT_EQ(map.GetCityLabel(6), "山形");
  EXPECT_EQ(map.GetCityPos(47), (TPointF{127.6809f, 26.2124f}));
  // Four other items precede the cities, so city n is item n + 3 and item 4 is city 1. The hint
  // gives latitude first, unlike the point.
  EXPECT_EQ(map.Item(4).HintText(), "札幌市（北海道）［43.0620_141.3543］の表示を指定します");
  // Both edges of the range 1 to 47 and a negative number: a bad city number yields empty results.
  for (int outside : {0, 48, -1}) {
    EXPECT_EQ(map.GetCityPos(outside), (TPointF{0, 0})) << outside;
    EXPECT_EQ(map.GetCityLabel(outside), "") << outside;
    EXPECT_FALSE(map.GetCityEnabled(outside)) << outside;
  }
  EXPECT_TRUE(map.GetCityEnabled(1));
  EXPECT_FALSE(map.GetCityEnabled(15));
  // The same city number has a separate switch on each map, with its own default: number 15 is off
  // on the first map and on here.
  EXPECT_TRUE(options.LabelOnShindoMap().GetCityEnabled(15));

  const TOptionsLabelOnWorldMap& world = options.LabelOnWorldMap();
  EXPECT_EQ(world.GetCityPos(1), (TPointF{-158.6260453f, 20.4589825f}));
  EXPECT_EQ(world.GetCityLabel(21), "メルボルン");
  // The world list ends at 21, which is its 25 items less the four before the first city.
  EXPECT_EQ(world.GetCityPos(22), (TPointF{0, 0}));
  EXPECT_FALSE(world.GetCityEnabled(9));
  EXPECT_EQ(world.Item(4).HintText(), "ハワイ（アメリカ）［20.4589825_-158.6260453］の表示を指定します");
  // Asking for cities outside the range must not leave entries in the error log either.
  EXPECT_TRUE(ErrorLogLines().isEmpty());
}

TEST_F(OptionsCatalogueTest, WorldLabelColourLivesInItsOwnSection) {
  {
    TOptions options(FFolder.Folders());
    options.LabelOnWorldMap().SetFontColor(0xFF00FF00u);
    options.WriteAll();
  }
  const TOptions options(FFolder.Folders());
  // Only the world map's colour may change. The other two groups offer the same property, so a
  // value stored under a shared section would show up in them.
  EXPECT_EQ(options.LabelOnWorldMap().FontColor(), 0xFF00FF00u);
  EXPECT_EQ(options.LabelOnMap().FontColor(), 0x80FFFFFFu);
  EXPECT_EQ(options.LabelOnShindoMap().FontColor(), 0x80FFFFFFu);
}

TEST_F(OptionsCatalogueTest, PushMessageTextsFallBackForUnknownEntries) {
  // Holds the lines below the section heading, then the three expected texts. Each setting falls
  // back on its own: with Priority=-1 and Sound=2, the priority returns to its default while the
  // sound is kept.
  struct Case {
    const char* file;
    const char* priority;
    const char* sound;
    const char* badge;
  } cases[] = {
      {"", "high", "default", "0"},
      {"Priority=0\nSound=1\nBadge=2\n", "normal", "notification.mp3", "2"},
      // Indexes outside the lists are bad values: the defaults stand in.
      {"Priority=5\nSound=7\n", "high", "default", "0"},
      {"Priority=-1\nSound=2\nBadge=1\n", "high", "notification2.mp3", "1"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(IniPath(), QByteArray("[Notification]\n") + c.file);
    TOptions options(FFolder.Folders());
    EXPECT_EQ(options.Notification().PriorityStr(), c.priority) << c.file;
    EXPECT_EQ(options.Notification().SoundFile(), c.sound) << c.file;
    EXPECT_EQ(options.Notification().BadgeStr(), c.badge) << c.file;
  }
  // An index set from the program itself is not checked: the texts still fall back.
  TOptions options(FFolder.Folders());
  // The three texts react differently to a bad index: priority becomes empty, sound uses its
  // default name, and badge prints the number as it is. From a file, the same Priority=5 would
  // have given "high".
  options.Notification().SetPriority(5);
  options.Notification().SetSound(7);
  options.Notification().SetBadge(-1);
  EXPECT_EQ(options.Notification().PriorityStr(), "");
  EXPECT_EQ(options.Notification().SoundFile(), "default");
  EXPECT_EQ(options.Notification().BadgeStr(), "-1");
}

namespace {

// A value that the settings file can hold for the item, drawn at random.
TOptionsValue RandomValue(const TOptionsItem& item, const QString& appFolder, std::mt19937& rng) {
  // Both ends are included, so callers pass the last valid index, not the size.
  const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Mixes in characters that have a meaning in ini files or in path placeholders, plus quotes, a
  // tab and Japanese text. Spaces can fall at either end of a value, where a reader that trims
  // would lose them.
  static const QString letters = QStringLiteral("abcXYZ09 =;[]#$%()/\\\t東京都ｶﾅ・\"'");
  switch (item.ItemType()) {
    case itString:
    case itPassword: {
      QString s;
      for (int n = pick(0, 24); n > 0; --n) s += letters[pick(0, int(letters.size()) - 1)];
      return TOptionsValue(s);
    }
    case itFolder:
    case itFile:
      // Half of the paths lie under the application folder, which the file can express through
      // $(AppDir), and half lie elsewhere.
      return TOptionsValue(pick(0, 1) ? appFolder + QStringLiteral("/sub%1").arg(pick(0, 99))
                                      : QStringLiteral("/srv/kelvor%1").arg(pick(0, 99)));
    case itInteger:
      // An item whose maximum is not above its minimum is treated as unbounded and gets any 32-bit
      // value.
      if (item.Max() > item.Min()) return TOptionsValue(int32_t(pick(int(item.Min()), int(item.Max()))));
      return TOptionsValue(int32_t(rng()));
    case itSingle: {
      // Rounds to the decimals the file keeps, or the reloaded number would differ. With two
      // digits, 0.4567 becomes 45.67, then 46, then 0.46.
      const double scale = std::pow(10.0, item.Digits());
      const double x = std::uniform_real_distribution<double>(item.Min(), item.Max())(rng);
      return TOptionsValue(float(std::round(x * scale) / scale));
    }
    case itBoolean: return TOptionsValue(pick(0, 1) == 1);
    // The value is an index into the comma-separated list, so three entries allow 0 to 2. An index
    // beyond that would be replaced by the default on loading.
    case itStrList: return TOptionsValue(int32_t(pick(0, int(item.ArrayStr().split(u',').size()) - 1)));
    case itColor: return TOptionsValue(int32_t(rng()));
    case itHeader: break;
  }
  return TOptionsValue();
}

}  // namespace

TEST_F(OptionsCatalogueTest, EveryKeyKeepsItsValueThroughSaveAndLoad) {
  // Fixed seeds let a failing run be repeated; the seed is part of the failure message.
  for (unsigned seed : {1u, 2u, 3u, 20260101u}) {
    std::mt19937 rng(seed);
    std::vector<std::vector<TOptionsValue>> expected;
    {
      TOptions options(FFolder.Folders());
      for (int g = 0; g < options.ClassCount(); ++g) {
        expected.emplace_back();
        TOptionsItemList& group = options.ClassItem(g);
        for (int k = 0; k < group.Count(); ++k) {
          TOptionsItem& item = group.Item(k);
          // Headers get an empty placeholder too, which keeps expected[g][k] aligned with the item
          // indexes when the values are compared.
          expected.back().push_back(RandomValue(item, FFolder.Path(), rng));
          if (item.ItemType() != itHeader) item.SetValue(expected.back().back());
        }
      }
      ASSERT_TRUE(options.WriteAll());
    }
    const QByteArray firstSave = ReadFileBytes(IniPath());
    {
      const TOptions options(FFolder.Folders());
      for (int g = 0; g < options.ClassCount(); ++g) {
        const TOptionsItemList& group = options.ClassItem(g);
        for (int k = 0; k < group.Count(); ++k) {
          const TOptionsItem& item = group.Item(k);
          if (item.ItemType() == itHeader) continue;
          EXPECT_EQ(item.Value(), expected[size_t(g)][size_t(k)])
              << "seed " << seed << " " << qPrintable(item.Section() + "." + item.KeyName()) << " = "
              << qPrintable(item.Value().AsText()) << ", expected "
              << qPrintable(expected[size_t(g)][size_t(k)].AsText());
        }
      }
    }
    // Loading and closing without a change must reproduce the file byte for byte, so the text form
    // is stable and not merely equal in value.
    EXPECT_EQ(ReadFileBytes(IniPath()), firstSave) << "seed " << seed;
    // Lets the next seed start from defaults instead of this round's values.
    QFile::remove(IniPath());
  }
}

TEST_F(OptionsCatalogueTest, HandWrittenFileIsReadDespiteSpacingLineEndsAndByteOrderMark) {
  // Mixes CRLF, LF and lone CR line ends, spaces around names and values, and names in a different
  // letter case. The character after \xBF must not be a hex digit, because the escape would absorb
  // it.
  WriteFileBytes(IniPath(),
                 "\xEF\xBB\xBF; edited by hand\r\n"
                 "  [ UserLocation ]  \r\n"
                 "Longitude = 135.5\n"
                 "LATITUDE=34.7  \r\n"
                 "\tAreaName=大阪府大阪市\r\n"
                 "\r\n"
                 "[eew]\r"
                 "PWaveColor = $ff00ff00\r"
                 "AddToLog =  -1 \n"
                 "[LabelOnWorldMap]\r\n"
                 "City09=1\r\n"
                 "[Unknown]\n"
                 "Kept = as is\n");
  {
    TOptions options(FFolder.Folders());
    EXPECT_FLOAT_EQ(options.Location().Longitude(), 135.5f);
    EXPECT_FLOAT_EQ(options.Location().Latitude(), 34.7f);
    EXPECT_EQ(options.Location().AreaName(), "大阪府大阪市");
    // City is absent from the file, so it keeps its default although its section is present.
    EXPECT_EQ(options.Location().City(), "新宿区");
    EXPECT_EQ(options.EEW().PWaveColor(), 0xFF00FF00u);
    // Any padding is dropped and -1 counts as on, not just 1.
    EXPECT_TRUE(options.EEW().AddToLog());
    EXPECT_TRUE(options.LabelOnWorldMap().GetCityEnabled(9));
  }
  // Read after the scope has closed, so this is the rewritten file. Known keys are now in standard
  // form, with 135.5 as 135.5000, while the opening comment, the byte order mark and the unknown
  // key keep their original text.
  const QStringList lines = ReadLines(IniPath());
  EXPECT_TRUE(ReadFileBytes(IniPath()).startsWith("\xEF\xBB\xBF; edited by hand\r\n"));
  EXPECT_TRUE(lines.contains("Kept = as is"));
  EXPECT_TRUE(lines.contains("Longitude=135.5000"));
  EXPECT_TRUE(lines.contains("PWaveColor=$FF00FF00"));
  EXPECT_TRUE(ErrorLogLines().isEmpty());
}
