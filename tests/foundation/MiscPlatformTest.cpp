/*
 * Checks platform helpers against the real environment they wrap: program folder, kernel, files,
 * widgets, fonts, clipboard and embedded data. The tests need a running Qt GUI application, as
 * they use widgets, pixmaps and the clipboard. The resource tests draw on the same embedded
 * samples, where the text sample also serves as undecodable image data. Failure shows in the
 * result, such as -1, false, a null image or an empty list, while a size or bitmap passed in stays
 * as it was.
 */
#include "MiscPlatform.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QWidget>

#include <random>

#include <sys/utsname.h>

TEST(MiscPlatform, InitFolderIsTheProgramFolderWithoutSeparator) {
  const TAppFolders folders = InitFolder();
  EXPECT_EQ(folders.AppFolder, QCoreApplication::applicationDirPath());
  EXPECT_FALSE(folders.AppFolder.endsWith(u'/'));
  EXPECT_EQ(folders.SettingsFile, folders.AppFolder + QStringLiteral("/Kelvor.ini"));
  EXPECT_EQ(folders.PicturesFolder, folders.AppFolder + QStringLiteral("/Pictures"));
}

TEST(MiscPlatform, VersionNumbers) {
  // The fourth part is the build number, or the third where there are just three; with fewer parts
  // the result is 0.
  EXPECT_EQ(VersionBuildNumber(QStringLiteral("1.2.3.45")), 45);
  EXPECT_EQ(VersionBuildNumber(QStringLiteral("1.2.3")), 3);
  EXPECT_EQ(VersionBuildNumber(QStringLiteral("1.2")), 0);
  EXPECT_EQ(VersionBuildNumber(QString()), 0);
  QString text;
  const int build = GetVersionInfo(text);
  EXPECT_EQ(text, QStringLiteral(KELVOR_VERSION));
  EXPECT_EQ(build, text.section(u'.', -1).toInt());
  EXPECT_EQ(GetProductName(), QStringLiteral("Kelvor"));
}

TEST(MiscPlatform, OSVersionNamesTheRunningKernel) {
  utsname u{};
  ASSERT_EQ(uname(&u), 0);
  const QString text = GetOSVersionText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Linux "))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromLatin1(u.release))) << text.toStdString();
}

TEST(MiscPlatform, FileSize) {
  TTempAppFolder folder;
  const QString path = folder.FilePath(QStringLiteral("f.bin"));
  // A missing file gives -1, which keeps it apart from an empty file of size 0. A folder gives -1
  // too.
  EXPECT_EQ(GetFileSize(path), -1);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(1234, 'x'));
  // Closing writes out what QFile still buffers; before that the size on disk may be smaller than
  // 1234.
  f.close();
  EXPECT_EQ(GetFileSize(path), 1234);
  EXPECT_EQ(GetFileSize(folder.Path()), -1);
}

TEST(MiscPlatform, ScreenMetricsBeforeTheMainWindowIsShown) {
  QWidget hidden;
  for (const QWidget* window : {static_cast<const QWidget*>(nullptr), static_cast<const QWidget*>(&hidden)}) {
    // A marker no real screen has: it must still be there afterwards, which shows that the failed
    // call did not touch its output. The scale falls back to 1.
    QSizeF size(-1, -1);
    EXPECT_FALSE(GetScreenSize(window, size));
    EXPECT_EQ(size, QSizeF(-1, -1));
    EXPECT_DOUBLE_EQ(GetScreenScale(window), 1.0);
  }
}

TEST(MiscPlatform, LinesFromResourceSkipTheBomAndSplitCrLf) {
  const QStringList lines = LoadLinesFromResource(QStringLiteral("TestLines"));
  EXPECT_EQ(lines, (QStringList{QStringLiteral("a,b"), QStringLiteral("東京"), QString(), QStringLiteral("last")}));
  EXPECT_TRUE(LoadLinesFromResource(QStringLiteral("NoSuchData")).isEmpty());
  EXPECT_TRUE(LoadLinesFromResource(QStringLiteral("TestEmpty")).isEmpty());
}

TEST(MiscPlatform, BitmapFromResource) {
  // Starts with another size and colour than the resource, so a load that did nothing would be
  // seen.
  QImage img(1, 1, QImage::Format_ARGB32);
  img.fill(Qt::black);
  LoadBitmapFromResource(QStringLiteral("TestImage"), &img);
  ASSERT_EQ(img.size(), QSize(4, 3));
  EXPECT_EQ(img.pixel(0, 0), 0xFFFF0000u);
  // Missing or undecodable data leaves the bitmap alone; a missing bitmap is ignored.
  LoadBitmapFromResource(QStringLiteral("TestLines"), &img);
  LoadBitmapFromResource(QStringLiteral("NoSuchData"), &img);
  EXPECT_EQ(img.size(), QSize(4, 3));
  LoadBitmapFromResource(QStringLiteral("TestImage"), nullptr);
}

// A PNG is read as PNG; anything else as Qt recognises it; broken, missing or
// empty data gives nothing, as an image and as an icon.
TEST(MiscPlatform, ResourceImagesAndIcons) {
  for (const char* name : {"TestImage", "TestImageBmp"}) {
    const QImage image = ResourceImage(QString::fromLatin1(name));
    ASSERT_EQ(image.size(), QSize(4, 3)) << name;
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u) << name;
    const QIcon icon = ResourceIcon(QString::fromLatin1(name));
    ASSERT_FALSE(icon.isNull()) << name;
    EXPECT_EQ(icon.pixmap(QSize(4, 3)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(0, 0), 0xFFFF0000u) << name;
  }
  // The BMP is blue but for its top left pixel.
  EXPECT_EQ(ResourceImage(QStringLiteral("TestImageBmp")).pixel(3, 2), 0xFF0000FFu);
  for (const char* name : {"TestBrokenPng", "TestLines", "TestEmpty", "NoSuchData"}) {
    EXPECT_TRUE(ResourceImage(QString::fromLatin1(name)).isNull()) << name;
    EXPECT_TRUE(ResourceIcon(QString::fromLatin1(name)).isNull()) << name;
  }
}

TEST(MiscPlatform, FitFontSizeIsTheLargestFittingHalfStep) {
  QFont font;
  const QString text = QStringLiteral("震度5強 東京都23区");
  const double width = 120.0;
  const double size = FitFontSize(text, font, width);
  // Below the 32 point ceiling the text width decides the size, so half a point more must be too
  // wide. At the ceiling that need not hold, as the one-letter case below shows.
  ASSERT_LT(size, 32.0);
  QFont f(font);
  f.setPointSizeF(size);
  EXPECT_LE(TextWidth(text, f), width);
  f.setPointSizeF(size + 0.5);
  EXPECT_GT(TextWidth(text, f), width);
  EXPECT_EQ(FitFontSize(QStringLiteral("a"), font, 10000.0), 32.0);
}

// The size found is the one a scan of every half point from 32 down finds, for
// texts and widths the panels use, in the fonts they draw them in, and at the
// ends: wider than 32 pt, narrower than 1 pt, nothing, no text.
TEST(MiscPlatform, FitFontSizeFindsWhatAScanFromTheTopFinds) {
  // The slow reference: the first size that fits from 32 down to 1, else 0.5, even if that is
  // still too wide. Half points are exact in a double, so the results can be compared for
  // equality.
  const auto scan = [](const QString& text, const QFont& font, double width) {
    QFont f(font);
    for (double size = 32.0; size > 0.5; size -= 0.5) {
      f.setPointSizeF(size);
      if (TextWidth(text, f) <= width) return size;
    }
    return 0.5;
  };
  // Qt substitutes a font that is not installed; as both sides measure with the same font, the
  // comparison does not depend on which fonts the machine has.
  QFont bold(QStringLiteral("Noto Sans CJK JP"));
  bold.setBold(true);
  const QFont fonts[] = {QFont(), QFont(QStringLiteral("Arial")), bold};
  const QString texts[] = {QStringLiteral("2023-12-26 23:12:34"), QStringLiteral("記録 2023-12-26 23:12:34"),
                           QStringLiteral("マグニチュード"), QStringLiteral("5+"), QString()};
  for (const QFont& font : fonts)
    for (const QString& text : texts)
      for (const double width : {-1.0, 0.0, 1.0, 3.0, 9.5, 20.0, 47.0, 70.25, 116.0, 150.0, 233.0, 400.0, 10000.0})
        EXPECT_EQ(FitFontSize(text, font, width), scan(text, font, width))
            << font.family().toStdString() << " '" << text.toStdString() << "' in " << width;
}

TEST(MiscPlatform, CopyBitmapToClipboard) {
  auto img = std::make_unique<QImage>(5, 5, QImage::Format_ARGB32);
  img->fill(0xFF00FF00u);
  CopyBitmapToClipboard(std::move(img));
  const QImage got = QGuiApplication::clipboard()->image();
  ASSERT_EQ(got.size(), QSize(5, 5));
  // The alpha bits are set before comparing, so a clipboard that changes alpha does not matter and
  // only the colour counts.
  EXPECT_EQ(got.pixel(2, 2) | 0xFF000000u, 0xFF00FF00u);
  CopyBitmapToClipboard(nullptr);
}

// A picture that cannot be written completely leaves no file behind, neither an
// empty one nor half a picture.
TEST(MiscPlatform, SaveImageFileLeavesNothingOnAFullDisk) {
  TTempAppFolder folder;
  // Noise does not compress: the file is far larger than the limit.
  QImage noise(300, 300, QImage::Format_ARGB32);
  // A fixed seed gives the same noise in each run. With 3 random bytes per pixel, 300 x 300 pixels
  // need about 270000 bytes, against a limit of 4096.
  std::mt19937 rng(7);
  for (int y = 0; y < noise.height(); ++y)
    for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
  const QString path = folder.FilePath(QStringLiteral("EEW_1_1.png"));
  QString error;
  {
    TFileSizeLimit limit(4096);
    EXPECT_FALSE(SaveImageFile(noise, path, "PNG", &error));
  }
  EXPECT_FALSE(error.isEmpty());
  // Looks at the whole folder, not just at the path, so a leftover under another name would be
  // found too.
  EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());

  EXPECT_TRUE(SaveImageFile(noise, path, "PNG", &error)) << error.toStdString();
  QImage back;
  ASSERT_TRUE(back.load(path));
  // A loaded PNG may come back in another pixel format, and images of different formats do not
  // compare equal.
  EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), noise);
}
