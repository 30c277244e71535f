/*
 * Checks the volcano camera page from its text parsers up to the visible form. The parser tests
 * feed literal page text to free functions. The tests on the fixture run a real form or fetcher
 * against a local HTTP server, with the server's address passed through an ini file or a config.
 * Batches run asynchronously, so a test starts one, waits until it is no longer busy or its
 * callback has run, and then reads the results. The fixture's image map, catalogue text and hold
 * flags decide what the server answers, so a test changes them before the fetch that should see
 * them.
 */
#include "TVolCamForm.h"
#include "VolCamRecords.h"

#include "DateTimeUtils.h"
#include "TClosing.h"
#include "THttpTestServer.h"
#include "TOptions.h"
#include "TOptionsVolCam.h"
#include "THttpClient.h"
#include "TLayoutCheck.h"
#include "TPageWindow.h"
#include "TPersonDriver.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>

namespace {

// The picture gets a black upper left quarter, so it is not one flat colour and a levels
// correction has a range to work on. The painter is a temporary that ends with its own statement,
// so the image is no longer being painted on when it is saved.
QByteArray Jpeg(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QPainter(&image).fillRect(0, 0, w / 2, h / 2, Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  return bytes;
}

// A valid picture in the wrong format. The tests serve it as image/jpeg, so a refusal has to come
// from its bytes and not from the content type.
QByteArray Png(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// JMA's camera catalogue and pages as the page parser meets them, served on 127.0.0.1.
class VolCamPageTest : public ::testing::Test {
 protected:
  // The order matters: the images are in place before the server can be asked for them, the server
  // runs before its address goes into the ini file, and the ini file is closed before the options
  // are built from the folder.
  void SetUp() override {
    // Camera 101 lists its images as array entries, newest first; camera 201 with push lines.
    const QByteArray normal = Jpeg(320, 180, QColor(120, 130, 140));
    // 3 + 195 + 2 = 200 bytes with JPEG's start and end markers in place, so a check of the
    // markers alone would let this body through.
    QByteArray tiny = "\xFF\xD8\xFF" + QByteArray(195, 'x') + "\xFF\xD9";
    const QByteArray whole = Jpeg(320, 180, QColor(200, 100, 50));
    FImages["/vois/data/tokyo/camera/101/20241214120000.jpg"] = normal;
    FImages["/vois/data/tokyo/camera/101/20241214115000.jpg"] = Jpeg(80, 60, Qt::green);      // too narrow
    FImages["/vois/data/tokyo/camera/101/20241214114000.jpg"] = tiny;                         // too short
    FImages["/vois/data/tokyo/camera/101/20241214113000.jpg"] = Jpeg(120, 200, Qt::blue);     // portrait
    FImages["/vois/data/tokyo/camera/101/20241214112000.jpg"] = Png(320, 180);                // not a JPEG
    // The first half keeps the start marker and loses the end marker, which is what the log
    // message about a truncated image is expected for.
    FImages["/vois/data/tokyo/camera/101/20241214111000.jpg"] = whole.left(whole.size() / 2); // cut short
    FImages["/vois/data/tokyo/camera/101/20241214110000.jpg"] = Jpeg(320, 180, Qt::white);
    // ...115900 is listed but missing (404).
    FImages["/vois/data/tokyo/camera/201/20241214120000.jpg"] = normal;

    // The handler looks at the catalogue, the images and the flags anew for each request, so a
    // test can change the answers after the server has started.
    FServer = std::make_unique<THttpTestServer>([this](const THttpTestServer::TRequest& r) {
      THttpTestServer::TResponse res;
      res.ContentType = "text/html; charset=UTF-8";
      // The catalogue and the camera pages share one path; just the query tells them apart.
      const bool cameraPage = r.Path == "/vois/data/tokyo/volcam/volcam.php" && !r.Query.isEmpty();
      if (r.Path == "/vois/data/tokyo/volcam/volcam.php" && r.Query.isEmpty()) {
        res.Body = FCatalogue;
        // A minute is longer than the 10 or 20 seconds the tests wait, so a test that holds an
        // answer back can pass only if the batch ends without it.
        if (FHoldCatalogue) res.DelayMs = 60000;
      } else if (cameraPage && FHoldCameraPages) {
        // This stands before the branches for single cameras, so the hold covers every camera
        // number.
        res.DelayMs = 60000;
      } else if (r.Path == "/vois/data/tokyo/volcam/volcam.php" && r.Query == "VC=101") {
        // Eight images come before the information link and one after it. The ninth has no entry
        // in the image map, and the request count in the reopening test would be 5 instead of 4 if
        // it were fetched. The 11:59 image stands near the end of the list, so the list order is
        // not quite the order in time.
        res.Body =
            "<script>\n"
            "  file_array[0]=\"../../tokyo/camera/101/20241214120000.jpg\";\n"
            "  file_array[1]=\"../../tokyo/camera/101/20241214115000.jpg\";\n"
            "  file_array[2]=\"../../tokyo/camera/101/20241214114000.jpg\";\n"
            "  file_array[3]=\"../../tokyo/camera/101/20241214113000.jpg\";\n"
            "  file_array[4]=\"../../tokyo/camera/101/20241214112000.jpg\";\n"
            "  file_array[5]=\"../../tokyo/camera/101/20241214111000.jpg\";\n"
            "  file_array[6]=\"../../tokyo/camera/101/20241214115900.jpg\";\n"
            "  file_array[7]=\"../../tokyo/camera/101/20241214110000.jpg\";\n"
            "</script>\n"
            "火山登山者向けの情報提供ページ <a href='/vois/data/tokyo/STOCK/activity_info/101.html'>\n"
            "  file_array[8]=\"../../tokyo/camera/101/20241214100000.jpg\";\n";
      } else if (r.Path == "/vois/data/tokyo/volcam/volcam.php" && r.Query == "VC=201") {
        // These paths go up one folder where camera 101's go up two and name the region again.
        // Taken relative to the page's address, both end in /vois/data/tokyo/camera/. The second
        // image has no entry in the map, so a request for it gets a 404.
        res.Body = "var file_array = [];\n"
                   "file_array.push('../camera/201/20241214120000.jpg');\n"
                   "file_array.push('../camera/201/20241214115000.jpg');\n";
      } else if (FImages.contains(r.Path)) {
        res.ContentType = "image/jpeg";
        res.Body = FImages.value(r.Path);
      } else {
        // Whatever the map does not know ends here, including the page of the catalogue's camera
        // with VC=abc, which therefore has no images to show.
        res.Status = 404;
      }
      return res;
    });
    const QString base = FServer->BaseUrl();
    // The server's address is known only once it runs, so the ini file cannot be a fixed one.
    QFile ini(FFolder.FilePath(QStringLiteral("Kelvor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[VolCam]\r\nMainURL=" + base + "/vois/data/tokyo/volcam/volcam.php\r\nImageURL=" + base +
               "/vois/data/\r\nPlayFrameTime=200\r\n")
                  .toUtf8());
    ini.close();
    FOptions = std::make_unique<TOptions>(FFolder.Folders());
    FFolders.AppFolder = FFolder.Path();
    FForm = std::make_unique<TVolCamForm>(*FOptions, FFolders, FClosing.Token());
    // Messages are collected here, so the tests can count them or read the last one.
    FForm->SetMessageHandler([this](const QString& m) { FMessages << m; });
    FForm->resize(320, 600);
    FForm->show();
  }
  // The form goes first because it was built on the options and may still talk to the server. This
  // also runs after a failed assertion in SetUp; by then the server exists, and resetting an empty
  // pointer does no harm.
  void TearDown() override {
    FForm.reset();
    FOptions.reset();
    FServer->Stop();
  }
  // Returns once the whole batch has ended, thumbnails included, and not just the catalogue page.
  // A failed assertion leaves only this helper, so the calling test goes on to its own checks.
  void LoadCatalogue() {
    FForm->UpdateData();
    ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
  }
  // Opens entry 0 of the region shown, which after a fresh load is camera 101. The form must be
  // busy right after the click; otherwise the wait below would succeed at once and the test would
  // look at a camera not yet loaded.
  void OpenFirstCamera() {
    LoadCatalogue();
    QToolButton* accessory = FForm->Accessory(0);
    ASSERT_NE(accessory, nullptr);
    accessory->click();
    ASSERT_TRUE(FForm->Busy());
    ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
  }

  // Three cameras should come out of this: 101 and the one without a number in region 0, and 201
  // in region 1. Camera 900 stands before the heading for 北海道 and 999 after the hidden input, so
  // both are left out. The first name holds "/../" on purpose, for the test that saves a picture
  // under it.
  QByteArray FCatalogue =
      "<html><body>\n"
      "<label for='REGION9'>九州地方より前の見出し</label>\n"
      "<li><a href='volcam.php?VC=900'>見出しより前のカメラ</a></li>\n"
      "<label for='REGION0'>北海道</label>\n"
      "<ul>\n"
      "  <li><a href='volcam.php?VC=101'>雌阿寒岳/../阿寒湖畔</a></li>\n"
      "  <li><a href='volcam.php?VC=abc'>番号のないカメラ</a></li>\n"
      "</ul>\n"
      "<label for='REGION1'>東北地方</label>\n"
      "  <li><a href='volcam.php?VC=201'>岩木山 鰺ヶ沢</a></li>\n"
      "<input type='hidden' name='x'>\n"
      "  <li><a href='volcam.php?VC=999'>終わりの後</a></li>\n"
      "</body></html>\n";
  // Declared before the server, the options and the form, so it is destroyed after them and the
  // folder outlasts its users.
  TTempAppFolder FFolder;
  TAppFolders FFolders;
  TClosing FClosing;
  QMap<QByteArray, QByteArray> FImages;
  // The server holds these answers back (longer than any transfer may take).
  std::atomic<bool> FHoldCatalogue{false};
  // Holds back all camera pages while the catalogue still answers, which stops a batch halfway:
  // the cameras are known, their pictures are not.
  std::atomic<bool> FHoldCameraPages{false};
  std::unique_ptr<THttpTestServer> FServer;
  std::unique_ptr<TOptions> FOptions;
  std::unique_ptr<TVolCamForm> FForm;
  QStringList FMessages;
};

}  // namespace

// Here the start word 北海道 stands on a line of its own and the bare word "hidden" ends the list, so
// neither depends on the tags around it.
TEST(VolCamParse, TheCatalogueStartsAtHokkaidoCountsRegionsAndEndsAtHidden) {
  const QString page = QStringLiteral(
      "<label for='REGION9'>前</label>\n"
      "<li><a href='volcam.php?VC=1'>前のカメラ</a></li>\n"
      "北海道\n"
      "<label for='REGION0'>x</label>\n"
      "  <li><a href='volcam.php?VC=12'>雌阿寒岳</a></li>\n"
      "<li><a href='volcam.php?VC=x1'>番号なし</a></li>\n"
      "<label for='REGION1'>y</label>\n"
      "<li><a href='volcam.php?VC=30'>岩木山</a></li>\n"
      "<li>no camera</li>\n"
      "hidden\n"
      "<li><a href='volcam.php?VC=40'>後</a></li>\n");
  const auto cams = ParseCatalogue(page, QStringLiteral("https://x/volcam.php"));
  ASSERT_EQ(cams.size(), 3u);
  EXPECT_EQ(cams[0]->Name, QStringLiteral("雌阿寒岳"));
  EXPECT_EQ(cams[0]->VolNo, 12);
  EXPECT_EQ(cams[0]->RegionNo, 0);
  EXPECT_EQ(cams[0]->URL, QStringLiteral("https://x/volcam.php?VC=12"));
  // "x1" is not a number: the camera stays in the list with number 0 instead of being dropped.
  EXPECT_EQ(cams[1]->VolNo, 0);
  EXPECT_EQ(cams[2]->RegionNo, 1);
  // Without the start word nothing is collected, even from a well-formed camera link.
  EXPECT_TRUE(ParseCatalogue(QStringLiteral("<li><a href='a?VC=1'>x</a></li>"), QString()).empty());
}

// A result of 0 means that the name holds no time.
TEST(VolCamParse, ImageTimesComeFromFourteenDigitNames) {
  struct TCase {
    const char* Name;
    TDateTime Time;
  };
  // The digits must also form a real date: 29 February is accepted for 2024, a leap year, and
  // refused for 2023. The other refused names have 13 digits, a letter after 13 digits, or no
  // digits at all.
  const TCase cases[] = {
      {"https://h/x/20241214123456.jpg", EncodeDateTime(2024, 12, 14, 12, 34, 56)},
      {"20240229000000.jpg", EncodeDateTime(2024, 2, 29)},
      {"20230229000000.jpg", 0},  // no such day
      {"2024121412345.jpg", 0},
      {"2024121412345x.jpg", 0},
      {"camera.jpg", 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(ImageDateTime(QString::fromLatin1(c.Name)), c.Time) << c.Name;
}

TEST(VolCamParse, BothImageLineFormsAndTheInformationLink) {
  const QString page = QStringLiteral(
      "file_array[0]=\"../../tokyo/camera/a/20241214120000.jpg\";\n"
      "  file_array.push('../camera/b/20241214110000.jpg');\n"
      "file_array[2]=\"../../x.png\";\n"
      "file_array.push('javascript:alert(1).jpg');\n"
      "火山登山者向けの情報提供ページ <a href='https://h/STOCK/activity_info/55.html'>\n"
      "file_array[3]=\"../../after.jpg\";\n");
  const TCameraPage p =
      ParseCameraPage(page, QStringLiteral("https://h/vois/data/tokyo/volcam/volcam.php?VC=5"), QStringLiteral("https://h/vois/data/"));
  // From /vois/data/tokyo/volcam/, "../../tokyo/camera/a" leads to /vois/data/tokyo/camera/a, and
  // "../camera/b" to the folder beside it. The PNG, the javascript: entry and the image after the
  // information link are missing from the result.
  EXPECT_EQ(p.ImageUrls, (QStringList{QStringLiteral("https://h/vois/data/tokyo/camera/a/20241214120000.jpg"),
                                      QStringLiteral("https://h/vois/data/tokyo/camera/b/20241214110000.jpg")}));
  // Just the last part of the link is kept, not the address of the host it names.
  EXPECT_EQ(p.VolInfoURL, QStringLiteral("55.html"));
}

// Leading dots and spaces are removed, and each character unfit for a file name becomes one
// underscore. "../../etc/passwd" loses its first two dots, and its three slashes become
// "_.._etc_passwd"; dots inside the name stay. A name of dots alone has nothing left and becomes
// "camera".
TEST(VolCamParse, CameraNamesBecomeSafeFileNames) {
  struct TCase {
    const char* Name;
    const char* Safe;
  };
  const TCase cases[] = {{"岩木山 鰺ヶ沢", "岩木山 鰺ヶ沢"}, {"../../etc/passwd", "_.._etc_passwd"}, {"a:b*c?\"<>|", "a_b_c_____"},
                         {"", "camera"},                {"...", "camera"},                  {"x\ny", "x_y"},
                         {".......... ......2;", "2;"}};
  for (const TCase& c : cases) EXPECT_EQ(SafeFileNamePart(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Safe)) << c.Name;
}

TEST_F(VolCamPageTest, TheCatalogueFillsTheRegionsWithThumbnails) {
  LoadCatalogue();
  const auto& cams = FForm->Cameras();
  ASSERT_EQ(cams.size(), 3u);
  EXPECT_EQ(FForm->CurrentRegion(), 0);
  EXPECT_EQ(FForm->CameraList()->count(), 2);
  // The camera with a page of images has its newest picture; the one without a page has none and cannot be opened.
  ASSERT_NE(cams[0]->Thumbnail, nullptr);
  // Of camera 101's images the thumbnail is the one from 12:00, the newest.
  EXPECT_TRUE(cams[0]->Thumbnail->URL.endsWith(QStringLiteral("/101/20241214120000.jpg")));
  EXPECT_EQ(cams[0]->Thumbnail->Bitmap.size(), QSize(320, 180));
  EXPECT_EQ(cams[1]->Thumbnail, nullptr);
  EXPECT_TRUE(FForm->Accessory(0)->isEnabled());
  EXPECT_FALSE(FForm->Accessory(1)->isEnabled());
  FForm->ShowRegion(1);
  EXPECT_EQ(FForm->CameraList()->count(), 1);
  // The push-form page gave camera 201 its thumbnail.
  ASSERT_NE(cams[2]->Thumbnail, nullptr);
  EXPECT_FALSE(cams[2]->Thumbnail->Bitmap.isNull());
}

// Of the eight images listed, four go: 11:40 is too short, 11:20 is a PNG, 11:10 is cut and 11:59
// is missing. The narrow and the portrait picture are whole JPEGs, so they keep their place in the
// strip although the viewer does not show them.
TEST_F(VolCamPageTest, OpeningACameraDropsUnusableImagesAndOrdersTheStripOldestFirst) {
  OpenFirstCamera();
  const TVolCam& cam = *FForm->Cameras()[0];
  // Left: the normal, narrow and portrait images (short, non-JPEG, cut and missing ones dropped).
  ASSERT_EQ(cam.ImageList.size(), 4u);
  EXPECT_EQ(cam.VolInfoURL, QStringLiteral("101.html"));
  // The refused bodies are logged with their address.
  const QStringList errors = ReadLines(FFolder.FilePath(QStringLiteral("KelvorError.log")));
  // Filtering twice requires the message and the file name on the same line, and a size of 1 means
  // that the refusal was logged exactly once.
  EXPECT_EQ(errors.filter(QStringLiteral("not a JPEG image: ")).filter(QStringLiteral("112000.jpg")).size(), 1)
      << errors.join(u'\n').toStdString();
  EXPECT_EQ(errors.filter(QStringLiteral("truncated JPEG image: ")).filter(QStringLiteral("111000.jpg")).size(), 1);
  const auto& boxes = FForm->Boxes();
  ASSERT_EQ(boxes.size(), 4u);
  QStringList order;
  for (const auto& box : boxes) order << FormatDateTime(QStringLiteral("hhnn"), box->ImageRec()->DateTime);
  EXPECT_EQ(order, (QStringList{"1100", "1130", "1150", "1200"}));
  // The newest image is selected and shown.
  EXPECT_TRUE(boxes.back()->Selected());
  // The counter runs against the strip: the box at index 3 of 4 is the newest and reads 4 - 3 = 1,
  // while the box at index 0 reads "4/4".
  EXPECT_EQ(FForm->CounterText(), QStringLiteral("1/4"));
  EXPECT_EQ(FForm->TimeText(), QStringLiteral("[12:00:00]"));
  EXPECT_EQ(FForm->ViewerHint(), QStringLiteral("(320x180)"));
  // Narrow and portrait images show the placeholder.
  FForm->SelectBox(1);
  EXPECT_EQ(FForm->ViewerHint(), QStringLiteral("NoIname"));
  FForm->SelectBox(2);
  EXPECT_EQ(FForm->ViewerHint(), QStringLiteral("NoIname"));
}

TEST_F(VolCamPageTest, PlaybackWalksToTheNewestImageAndStopsThere) {
  OpenFirstCamera();
  // On the newest image already: nothing to play.
  FForm->TogglePlay();
  EXPECT_FALSE(FForm->Playing());
  // Back to the oldest image, index 0 or "4/4", which leaves three steps to play.
  FForm->First();
  FForm->TogglePlay();
  ASSERT_TRUE(FForm->Playing());
  QStringList seen;
  // The ticks are called directly, so the test does not wait for a timer. The limit of 10 ends the
  // loop even if playback never stops by itself.
  for (int i = 0; i < 10 && FForm->Playing(); ++i) {
    FForm->PlayTick();
    seen << FForm->CounterText();
  }
  // The tick that reaches the newest image also ends playback, so there is no fourth tick that
  // merely finds nothing left.
  EXPECT_EQ(seen, (QStringList{"3/4", "2/4", "1/4"}));
  EXPECT_FALSE(FForm->Playing());
  EXPECT_EQ(FForm->CurrentBoxIndex(), 3);
}

TEST_F(VolCamPageTest, AutoLevelsSaveAndGifStayInThePicturesFolder) {
  OpenFirstCamera();
  FForm->SetAutoLevel(true);
  // Switching the correction on must have produced the corrected picture by the time the call
  // returns, since the save follows at once.
  ASSERT_FALSE(FForm->CurrentImage()->Corrected.isNull());
  const QString png = FForm->SaveShownImage();
  ASSERT_FALSE(png.isEmpty());
  // The camera's name came from the page: its separators do not leave the folder.
  EXPECT_EQ(QFileInfo(png).dir().absolutePath(), QDir(FFolder.FilePath(QStringLiteral("Pictures"))).absolutePath());
  EXPECT_EQ(QFileInfo(png).fileName(), QStringLiteral("雌阿寒岳_.._阿寒湖畔_20241214-120000.png"));
  EXPECT_TRUE(QImage(png).size() == QSize(320, 180));

  FForm->GifExpander()->setChecked(true);
  EXPECT_EQ(FForm->GifFrameTime()->text(), QStringLiteral("300"));
  EXPECT_EQ(FForm->GifLastFrameTime()->text(), QStringLiteral("2000"));
  // Frame times move in steps of 100 within their limits.
  FForm->GifFrameTime()->setText(QStringLiteral("1000"));
  // False steps the time of the ordinary frames and true that of the last frame. At the upper
  // limits, 1000 and 4000, a step up changes nothing and a step down still works.
  FForm->StepFrameTime(false, 100);
  EXPECT_EQ(FForm->GifFrameTime()->text(), QStringLiteral("1000"));
  FForm->StepFrameTime(false, -100);
  EXPECT_EQ(FForm->GifFrameTime()->text(), QStringLiteral("900"));
  FForm->GifLastFrameTime()->setText(QStringLiteral("4000"));
  FForm->StepFrameTime(true, 100);
  EXPECT_EQ(FForm->GifLastFrameTime()->text(), QStringLiteral("4000"));
  FForm->StepFrameTime(true, -100);
  EXPECT_EQ(FForm->GifLastFrameTime()->text(), QStringLiteral("3900"));

  // A start of "1/4" is no range; "4/4" down to "1/4" is all four frames.
  FForm->GifFileName()->setText(QStringLiteral("../../escape.gif"));
  FForm->GifStart()->setText(QStringLiteral("1/4"));
  FForm->GifEnd()->setText(QStringLiteral("1/4"));
  // An empty path is the answer when no file was made.
  EXPECT_TRUE(FForm->MakeGif().isEmpty());
  FForm->GifStart()->setText(QStringLiteral("4/4"));
  const QString gif = FForm->MakeGif();
  ASSERT_FALSE(gif.isEmpty());
  // The name typed in asked for a folder two levels up, and the file still lies in Pictures.
  EXPECT_EQ(QFileInfo(gif).dir().absolutePath(), QDir(FFolder.FilePath(QStringLiteral("Pictures"))).absolutePath());
  QImageReader reader(gif);
  // The frames from "4/4" to "1/4" include the narrow and the portrait image, which the viewer
  // replaces with a placeholder.
  EXPECT_EQ(reader.imageCount(), 4);
  EXPECT_TRUE(FMessages.last().startsWith(QStringLiteral("File saved as \"")));
}

// The second call during the batch gives one message and leaves the running batch alone. That
// batch then ends normally, with an empty list, because the page has no start word.
TEST_F(VolCamPageTest, ANewFetchIsRefusedWhileABatchRunsAndABadCatalogueGivesNoCameras) {
  FCatalogue = "<html>no regions here</html>";
  FForm->UpdateData();
  ASSERT_TRUE(FForm->Busy());
  FForm->UpdateData();
  EXPECT_EQ(FMessages.size(), 1);
  ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(FForm->Cameras().empty());
  EXPECT_EQ(FForm->CameraList()->count(), 0);
}

// Uses the fetcher without the form. A batch is ended in two ways, by the fetcher's own stop and
// by the program's closing token, and both must report through the same callback.
TEST_F(VolCamPageTest, AStoppedBatchReportsItsEndWithWhatItHadAndTheFetcherTakesTheNext) {
  const struct {
    const char* How;
    bool ByClosing;
  } cases[] = {{"stop", false}, {"closing", true}};
  for (const auto& c : cases) {
    TClosing closing;
    TVolCamFetcher fetcher(closing.Token());
    TVolCamFetcher::TConfig config;
    config.MainURL = FServer->BaseUrl() + QStringLiteral("/vois/data/tokyo/volcam/volcam.php");
    config.ImageURL = FServer->BaseUrl() + QStringLiteral("/vois/data/");
    int ends = 0;
    bool stopped = false;
    std::vector<std::unique_ptr<TVolCam>> cameras;
    // The callback takes over the list of cameras and counts its calls, so a batch that reported
    // twice or not at all would show.
    const auto done = [&](std::vector<std::unique_ptr<TVolCam>> list, bool wasStopped) {
      ++ends;
      stopped = wasStopped;
      cameras = std::move(list);
    };
    FHoldCameraPages = true;
    // Both cases share one server, so requests are counted from here. Two more mean the catalogue
    // and at least one camera page, which puts the batch in the middle of its second stage.
    const int before = FServer->RequestCount();
    ASSERT_TRUE(fetcher.FetchCatalogue(config, done)) << c.How;
    // The catalogue has come; the cameras' pages are held back.
    ASSERT_TRUE(WaitUntil([&] { return FServer->RequestCount() >= before + 2; })) << c.How;
    EXPECT_TRUE(fetcher.Busy()) << c.How;
    // The refused call returns false and must not use the callback; the count of ends below stays
    // at 1.
    EXPECT_FALSE(fetcher.FetchCatalogue(config, done)) << c.How;
    if (c.ByClosing)
      closing.Request();
    else
      fetcher.Stop();
    // Ten seconds are well below the minute the pages are held, so the stop has to break off
    // transfers already under way.
    ASSERT_TRUE(WaitUntil([&] { return ends == 1; }, std::chrono::seconds(10))) << c.How;
    EXPECT_TRUE(stopped) << c.How;
    EXPECT_FALSE(fetcher.Busy()) << c.How;
    // What it had: every camera of the catalogue, none with its picture yet.
    ASSERT_EQ(cameras.size(), 3u) << c.How;
    for (const auto& cam : cameras) EXPECT_EQ(cam->Thumbnail, nullptr) << c.How;
    // The fetcher is free: a new batch starts and runs to its end, unless the program is closing.
    FHoldCameraPages = false;
    ASSERT_TRUE(fetcher.FetchCatalogue(config, done)) << c.How;
    ASSERT_TRUE(WaitUntil([&] { return ends == 2; }, std::chrono::seconds(20))) << c.How;
    // After closing, a new batch is still accepted, but it reports itself as stopped. After a
    // plain stop it runs through and brings the thumbnail.
    EXPECT_EQ(stopped, c.ByClosing) << c.How;
    if (!c.ByClosing) {
      ASSERT_EQ(cameras.size(), 3u);
      EXPECT_NE(cameras[0]->Thumbnail, nullptr);
    }
  }
}

TEST_F(VolCamPageTest, LeavingThePageStopsARunningBatchAndTheNextVisitFetchesAgain) {
  FHoldCatalogue = true;
  FForm->UpdateData();
  ASSERT_TRUE(FForm->Busy());
  // Waits until the request has reached the server, so that clearing the page meets a transfer in
  // progress and not one still to begin.
  ASSERT_TRUE(WaitUntil([&] { return FServer->RequestCount() >= 1; }));
  // Back to the home page: the page is cleared.
  FForm->ClearAll();
  ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(10)));
  EXPECT_TRUE(FForm->Cameras().empty());
  EXPECT_EQ(FForm->CameraList()->count(), 0);
  // The next visit is not refused and brings the whole catalogue.
  FHoldCatalogue = false;
  LoadCatalogue();
  // A refused fetch would have left a message here.
  EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(u'\n').toStdString();
  EXPECT_EQ(FForm->Cameras().size(), 3u);
  EXPECT_EQ(FForm->CameraList()->count(), 2);
}

// The number before the slash counts from 1, the position from 0, so "20/20" gives 19 and "1/20"
// gives 0. A text without a valid number gives -1.
TEST(VolCamPage, FramePositions) {
  EXPECT_EQ(GifFramePosition(QStringLiteral("20/20")), 19);
  EXPECT_EQ(GifFramePosition(QStringLiteral("1/20")), 0);
  EXPECT_EQ(GifFramePosition(QStringLiteral("x/20")), -1);
  EXPECT_EQ(GifFramePosition(QString()), -1);
}

// Position 0 is the newest image, so an animation from old to new starts at the higher position:
// "5/20" to "4/20" is {4, 3}. The start must lie above the end and inside the current list. With
// 19 images left, "20/20" means position 19, one past the last valid 18, and is refused.
TEST(VolCamPage, TheGifRangeOfTheStartAndEndFields) {
  const struct {
    const char* Start;
    const char* End;
    int Count;
    std::optional<TGifRange> Range;
  } cases[] = {
      {"20/20", "1/20", 20, TGifRange{19, 0}},   // the whole list, oldest to newest
      {" 5/20 ", "4/20", 20, TGifRange{4, 3}},  // two neighbours; spaces around are fine
      {"4/20", "5/20", 20, std::nullopt},       // the start newer than the end
      {"4/20", "4/20", 20, std::nullopt},       // one image is no animation
      {"21/20", "1/20", 20, std::nullopt},      // past the oldest image
      {"20/20", "1/20", 19, std::nullopt},      // the list has become shorter
      {"2/2", "1/2", 2, TGifRange{1, 0}},
      {"1/1", "0/1", 1, std::nullopt},
      {"20/20", "0/20", 20, std::nullopt},      // "0" names no image
      {"20", "1/20", 20, std::nullopt},
      {"20/20/20", "1/20", 20, std::nullopt},
      {"x/20", "1/20", 20, std::nullopt},
      {"", "", 0, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GifRange(QString::fromUtf8(c.Start), QString::fromUtf8(c.End), c.Count), c.Range)
        << c.Start << " " << c.End << " of " << c.Count;
}

TEST(VolCamDownload, OnlyWholeJpegsOfSanePictureSizesAreKept) {
  const QByteArray normal = Jpeg(200, 100, Qt::gray);
  // The same picture claiming 20000 x 20000 pixels in its frame header.
  QByteArray huge = normal;
  // The baseline frame header starts with FF C0, followed by two bytes of length and one of
  // precision. Height and width come next, two bytes each with the high byte first, at offsets 5
  // and 7. 4E 20 is 20000, so the size is changed while the rest of the file stays as it was.
  const qsizetype sof = huge.indexOf("\xFF\xC0");
  ASSERT_GT(sof, 0);
  huge[sof + 5] = char(0x4E), huge[sof + 6] = char(0x20), huge[sof + 7] = char(0x4E), huge[sof + 8] = char(0x20);
  struct TCase {
    const char* Name;
    int Status;
    QByteArray Body;
    bool Kept;
    const char* Logged;
  };
  const TCase cases[] = {
      {"normal", 200, normal, true, ""},
      {"padded after the end marker", 200, normal + QByteArray(3, '\0'), true, ""},
      {"png", 200, Png(200, 100), false, "not a JPEG image"},
      {"cut short", 200, normal.left(normal.size() - 40), false, "truncated JPEG image"},
      {"huge", 200, huge, false, "picture of 20000 x 20000 pixels refused"},
      {"missing", 404, QByteArray(), false, ""},
  };
  for (const TCase& c : cases) {
    // A new folder for each case keeps the error log to that one download.
    TTempAppFolder folder;
    THttpTestServer server([&](const THttpTestServer::TRequest&) {
      THttpTestServer::TResponse r;
      r.Status = c.Status;
      r.ContentType = "image/jpeg";
      r.Body = c.Body;
      return r;
    });
    TVolCamFetcher::TConfig config;
    auto client = NewHTTPClient(config.Net);
    TImageRec rec;
    rec.URL = server.BaseUrl() + QStringLiteral("/x.jpg");
    // Called without a fetcher or a batch. A refused download leaves both the bytes and the
    // decoded picture empty, so the record cannot be half filled.
    TVolCamFetcher::DownloadImage(*client, rec, config);
    EXPECT_EQ(!rec.Stream.isEmpty(), c.Kept) << c.Name;
    EXPECT_EQ(!rec.Bitmap.isNull(), c.Kept) << c.Name;
    const QStringList errors = ReadLines(folder.FilePath(QStringLiteral("KelvorError.log")));
    if (*c.Logged)
      EXPECT_EQ(errors.filter(QString::fromUtf8(c.Logged)).size(), 1) << c.Name;
    else
      EXPECT_TRUE(errors.isEmpty()) << c.Name << ": " << errors.join(u'\n').toStdString();
  }
}

TEST_F(VolCamPageTest, ACamerasImagesAreKeptSoAReopenedCameraShowsThemAtOnceAndFetchesOnlyNewOnes) {
  OpenFirstCamera();
  // The folder is named after the camera's number, not after its name from the page.
  const QString folder = FFolder.FilePath(QStringLiteral("VolCam/101"));
  // The four whole pictures are kept under their own names; the refused ones are not.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files),
            (QStringList{"20241214110000.jpg", "20241214113000.jpg", "20241214115000.jpg", "20241214120000.jpg"}));
  // Counts requests for pictures only, so rereading the camera's page does not change the number.
  const auto imageRequests = [&] {
    int n = 0;
    for (const auto& r : FServer->Requests()) n += r.Path.endsWith(".jpg");
    return n;
  };
  const int before = imageRequests();
  FForm->BackToList();
  FForm->Accessory(0)->click();
  // Shown from the folder before the page has even been read again.
  ASSERT_TRUE(FForm->Busy());
  EXPECT_EQ(FForm->Boxes().size(), 4u);
  ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
  EXPECT_EQ(FForm->Boxes().size(), 4u);
  EXPECT_EQ(FForm->CounterText(), QStringLiteral("1/4"));
  // Only the four that were not kept are asked for again.
  EXPECT_EQ(imageRequests() - before, 4);
}

TEST_F(VolCamPageTest, AtMostTheSetNumberOfNewestImagesIsKept) {
  // Set after the form was built, so the limit has to be read when images are fetched and not once
  // at the start.
  FOptions->VolCam().SetMaxImages(2);
  OpenFirstCamera();
  // Of the four usable images the two latest remain. The folder is listed by name, which for names
  // made of times is oldest first.
  EXPECT_EQ(QDir(FFolder.FilePath(QStringLiteral("VolCam/101"))).entryList(QDir::Files),
            (QStringList{"20241214115000.jpg", "20241214120000.jpg"}));
}

// The file name must be exactly 14 digits and ".jpg". The address with 13 digits, the one with a
// word and the one with a further ".exe" get no file at all, so such images are not kept.
TEST(VolCamCache, OnlyTimeNamedJpegFilesAreKeptInsideTheCameraFolder) {
  struct TCase {
    const char* Url;
    const char* File;
  };
  const TCase cases[] = {{"https://h/camera/101/20241214120000.jpg", "/c/20241214120000.jpg"},
                         // Whatever the path says before it, only the last name counts.
                         {"https://h/camera/101/..%2F..%2F20241214120000.jpg", "/c/20241214120000.jpg"},
                         {"https://h/camera/101/../../../20241214120000.jpg", "/c/20241214120000.jpg"},
                         {"https://h/camera/101/2024121412000.jpg", ""},
                         {"https://h/camera/101/evil.jpg", ""},
                         {"https://h/camera/101/20241214120000.jpg.exe", ""}};
  for (const TCase& c : cases)
    EXPECT_EQ(TVolCamFetcher::CachedFile(QStringLiteral("/c"), QString::fromLatin1(c.Url)), QString::fromLatin1(c.File))
        << c.Url;
  EXPECT_TRUE(TVolCamFetcher::CachedFile(QString(), QStringLiteral("https://h/20241214120000.jpg")).isEmpty());
}

// JMA's camera pictures are 640 x 480. In any window the whole frame is seen at
// once, and the zoom can still be turned below that fit.
TEST_F(VolCamPageTest, TheWholeFrameIsSeenInEveryWindowAndTheZoomGoesBelowTheFit) {
  // Replaces the picture before the first fetch, so the thumbnail and the opened camera both get
  // the larger one.
  FImages["/vois/data/tokyo/camera/201/20241214120000.jpg"] = Jpeg(640, 480, QColor(90, 120, 150));
  LoadCatalogue();
  FForm->ShowRegion(1);
  const QSize windows[] = {{320, 600}, {800, 600}, {1280, 900}};
  for (const QSize& window : windows) {
    SCOPED_TRACE(QStringLiteral("%1 x %2").arg(window.width()).arg(window.height()).toStdString());
    // From the second window on, the camera is still open from the round before; the list has to
    // be back before its button can be clicked.
    FForm->BackToList();
    FForm->resize(window);
    ASSERT_TRUE(WaitUntil([&] { return FForm->size() == window; }));
    QToolButton* accessory = FForm->Accessory(0);
    ASSERT_NE(accessory, nullptr);
    ASSERT_TRUE(TPersonDriver::Click(accessory));
    ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
    ASSERT_EQ(FForm->ViewerHint(), QStringLiteral("(640x480)"));
    // Lets pending resize and layout events run, so the sizes read next are the final ones.
    QCoreApplication::processEvents();
    const QSize room = FForm->ViewerArea()->viewport()->size();
    // One slider step of 0.01 is 6.4 pixels of a width of 640 and 4.8 of a height of 480. A fit
    // rounded down to a whole step therefore stays within the 8 pixels allowed below.
    const QSize shown = FForm->ShownSize();
    // The whole frame within the viewer ...
    EXPECT_LE(shown.width(), room.width()) << "room " << room.width() << "x" << room.height();
    EXPECT_LE(shown.height(), room.height()) << "room " << room.width() << "x" << room.height();
    // ... filling it in one direction (up to the slider's step of 0.01).
    EXPECT_TRUE(shown.width() >= room.width() - 8 || shown.height() >= room.height() - 8)
        << shown.width() << "x" << shown.height() << " in " << room.width() << "x" << room.height();
    QSlider* zoom = FForm->ZoomSlider();
    // The slider counts in hundredths, so a value of 50 is shown as "0.50".
    const int fit = zoom->value();
    EXPECT_EQ(FForm->ZoomText(), QString::number(fit / 100.0, 'f', 2));
    // The slider's lower end lies below the fit: the wheel makes the frame smaller still.
    TPersonDriver::Wheel(zoom, -3);
    EXPECT_LT(zoom->value(), fit);
    EXPECT_LT(FForm->ShownSize().width(), shown.width());
    EXPECT_EQ(FForm->ZoomText(), QString::number(zoom->value() / 100.0, 'f', 2));
  }
}

// The narrow window with the GIF fields open: the rows keep their sizes and lie
// one below the other (the page scrolls), none over the picture.
TEST_F(VolCamPageTest, TheGifPanelLayoutHoldsInTheNarrowWindow) {
  FImages["/vois/data/tokyo/camera/201/20241214120000.jpg"] = Jpeg(640, 480, QColor(90, 120, 150));
  // Held in a window of that size as the main window holds its pages: it cannot grow.
  const TPageWindow window(FForm.get(), QSize(320, 600));
  LoadCatalogue();
  FForm->ShowRegion(1);
  ASSERT_TRUE(TPersonDriver::Activate(FForm.get()));
  ASSERT_TRUE(TPersonDriver::Click(FForm->Accessory(0)));
  ASSERT_TRUE(WaitUntil([&] { return !FForm->Busy(); }, std::chrono::seconds(20)));
  // A click on the expander's check box opens it.
  QGroupBox* gif = FForm->GifExpander();
  // The check box is part of the group box and no widget of its own, so its place has to be asked
  // of the style. The option describes the box as it is drawn, with title and check box, because
  // both influence the rectangle.
  QStyleOptionGroupBox option;
  option.initFrom(gif);
  option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
  option.text = gif->title();
  option.features = QStyleOptionFrame::None;
  option.state |= QStyle::State_On;
  const QRect box = gif->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, gif);
  ASSERT_TRUE(TPersonDriver::Click(gif, box.center()));
  ASSERT_TRUE(gif->isChecked());
  ASSERT_TRUE(TPersonDriver::WaitShown(FForm->GifFileName()));
  // Opening the panel posts layout requests; they must be handled before the positions are
  // checked, or the old layout would be measured.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const QStringList findings = TLayoutCheck().Findings(FForm.get());
  EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
  // The GIF fields are fields to type in, not slivers.
  EXPECT_GE(FForm->GifStart()->height(), FForm->GifStart()->minimumSizeHint().height());
  EXPECT_EQ(FForm->ZoomText(), QString::number(FForm->ZoomSlider()->value() / 100.0, 'f', 2));
}
