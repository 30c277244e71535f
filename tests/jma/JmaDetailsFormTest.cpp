/*
 * Runs the details page for JMA reports against a local HTTP server and checks what the user would
 * see: summary rows, intensity tree, text, picture and info box. The fixture reads the served list
 * into records, and the tests hand one to the page with `SetDetails`, which fetches its document
 * in the background and completes that same record. A rise in `ShownCount` tells that a document
 * has reached the page, so the tests wait on it before reading any widget. Fetches that must not
 * show anything are followed through the server's request count, the log files or the record's
 * `HasDetails` instead.
 */
#include "JmaTestSupport.h"
#include "TJmaDetailsForm.h"
#include "TJmaEqList.h"
#include "TJmaImages.h"
#include "TJmaLocalServer.h"
#include "TJmaMapDrawer.h"
#include "TMapLayer.h"
#include "TClosing.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTreeWidget>

namespace {

// The report with the most areas: 福島県沖 M4.3 of 2021-02-18.
QString BigDetail() { return QStringLiteral("bosai/20210218214600_20210218214309_VXSE53_1.json"); }

// Members are destroyed in reverse order of declaration, so the form goes before the server, the
// map layer and the closing object it was built with, and the temporary folder outlives them all.
// Keep `FForm` below those members.
class JmaDetailsFormTest : public ::testing::Test {
 protected:
  JmaDetailsFormTest() : FServer(JmaTestData(QStringLiteral("bosai"))) {
    auto catalogue = std::make_shared<TSiteCatalogue>();
    catalogue->Areas = BuiltInAreas();
    FCatalogue = catalogue;
    TJmaDetailsSettings s;
    s.JmaURL = FServer.BaseUrl();
    // Far above the 600 ms stall used below, so a slow answer still counts as an answer.
    s.Net.TimeOutMs = 5000;
    // The settings are captured by copy because `s` ends with the constructor, while the form may
    // ask for them at each fetch.
    FForm = std::make_unique<TJmaDetailsForm>([s] { return s; }, &FLayer, [this] { return FCatalogue; },
                                              FClosing.Token());
    FForm->SetShowPage([this] { ++FPageShown; });
    FForm->resize(320, 560);
    FForm->show();
    // The reports as the list made them from the served list document.
    QString last;
    // `last` starts empty so that the whole document is taken; given the newest report's name, the
    // same list would yield nothing.
    FReports = JmaEqList::GetEqList(JmaTestFile(QStringLiteral("bosai/list.json")), last, 0);
  }

  // The pointer stays owned by `FReports`. A missing name marks the test as failed but does not
  // stop it, so a caller that dereferences the result asserts it first.
  TJmaRec* Report(const QString& json) {
    for (auto& r : FReports)
      if (r->Json == json) return r.get();
    ADD_FAILURE() << "no report " << json.toStdString();
    return nullptr;
  }

  // Opens a report and waits until the page shows it.
  void Open(TJmaRec* rec) {
    // Read before the click, so that a page shown quickly is still seen as a change.
    const int shown = FForm->ShownCount();
    FForm->SetDetails(rec);
    // A timeout here leaves only `Open`; the calling test records the failure and runs on.
    ASSERT_TRUE(WaitUntil([&] { return FForm->ShownCount() > shown; }));
  }

  // Counts the descendants of `item`, or the whole tree when it is null. Each child adds itself
  // and its own descendants: a prefecture with one area, one city and two stations counts as 1 + 1
  // + 1 + 2 = 5.
  int TreeItems(QTreeWidgetItem* item = nullptr) const {
    int n = 0;
    const int count = item ? item->childCount() : FForm->Tree()->topLevelItemCount();
    for (int i = 0; i < count; ++i) n += 1 + TreeItems(item ? item->child(i) : FForm->Tree()->topLevelItem(i));
    return n;
  }

  TTempAppFolder FFolder;
  PSiteCatalogue FCatalogue;
  TClosing FClosing;
  TMapLayer FLayer{TMapSnapshot{}};
  TJmaLocalServer FServer;
  std::unique_ptr<TJmaDetailsForm> FForm;
  // Owns the records that the form fills in after a fetch, so they have to stay alive until the
  // last answer has arrived.
  std::vector<std::unique_ptr<TJmaRec>> FReports;
  int FPageShown = 0;
};

}  // namespace

TEST_F(JmaDetailsFormTest, AnIntensityReportShowsItsSummaryTreeAndFittedMap) {
  TJmaRec* rec = Report(QStringLiteral("20210218214600_20210218214309_VXSE53_1.json"));
  ASSERT_TRUE(rec);
  Open(rec);
  EXPECT_EQ(FPageShown, 1);
  EXPECT_TRUE(rec->HasDetails);  // the list's record is completed
  EXPECT_EQ(FForm->Title(), QStringLiteral("震源・震度情報"));
  EXPECT_FALSE(FForm->TrainingShown());
  EXPECT_EQ(FForm->SummaryValue(1), QStringLiteral("福島県沖 (289)"));
  EXPECT_EQ(FForm->SummaryValue(2), QStringLiteral("37.5N 141.6E 60km"));
  EXPECT_EQ(FForm->Comment(), QStringLiteral("この地震による津波の心配はありません。"));
  ASSERT_TRUE(FForm->TreeShown());
  ASSERT_EQ(FForm->Tree()->topLevelItemCount(), 3);
  QTreeWidgetItem* pref = FForm->Tree()->topLevelItem(0);
  EXPECT_EQ(pref->text(0), QStringLiteral("宮城県"));
  EXPECT_TRUE(pref->isExpanded());
  // Three steps down from the prefecture: area, city, station.
  EXPECT_EQ(pref->child(0)->child(0)->child(0)->text(0), QStringLiteral("岩沼市桜＊"));
  // 128 items in all; a level that is dropped or doubled changes the sum.
  EXPECT_EQ(TreeItems(), 3 + 6 + 47 + 72);  // prefectures, areas, cities, stations
  const TMapRegion r = FForm->LastRegion();
  EXPECT_GE(r.Width(), 320);
  EXPECT_GE(r.Height(), 160);
  EXPECT_EQ(FForm->Picture().size(), QSize(r.Width(), r.Height()));
  EXPECT_TRUE(FForm->InfoBoxShown());
  EXPECT_EQ(FForm->InfoBoxLines().at(1), QStringLiteral("福島県沖"));
}

// The bounding box of what is not white.
QRect InkBox(const QImage& image) {
  // Starts as a null rectangle, which takes over the first pixel united with it, so a picture
  // without ink gives an empty box. Transparent pixels do not count as ink, whatever their colour.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (const QRgb p = image.pixel(x, y); qAlpha(p) > 0 && (p & 0xFFFFFFu) != 0xFFFFFFu) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(JmaDetailsFormTest, ThePlaceholderShowsTheWholeNoImageMarkInALowPicture) {
  const QImage mark = JmaImages::NoImage();
  const QRect markInk = InkBox(mark);
  // An empty box would make the proportions below divide by zero.
  ASSERT_FALSE(markInk.isEmpty());
  // The page's picture (half as high as wide) and one larger than the mark.
  for (const QSize picture : {FForm->PictureSize().toSize(), QSize(640, 480)}) {
    SCOPED_TRACE(picture.width());
    const QImage placeholder = JmaMapDrawer::Placeholder(picture);
    ASSERT_EQ(placeholder.size(), picture);
    const QRect ink = InkBox(placeholder);
    // All of the mark is there, in its own proportions and clear of the edges.
    EXPECT_NEAR(double(ink.width()) / ink.height(), double(markInk.width()) / markInk.height(), 0.03);
    EXPECT_GE(ink.top(), 0);
    // `bottom()` is the last row inside the box, so at least one row stays free: in a picture 480
    // high the ink may end at row 478 at the latest.
    EXPECT_LT(ink.bottom(), picture.height() - 1);
    EXPECT_NEAR(ink.center().x(), picture.width() / 2.0, 2);
    EXPECT_NEAR(ink.center().y(), picture.height() / 2.0, 2);
  }
}

TEST_F(JmaDetailsFormTest, OtherReportsShowThePlaceholderAndTheNextMapIsFittedAgain) {
  TJmaRec other;
  other.ReportType = rtOthers;
  other.Title = QStringLiteral("南海トラフ地震関連解説情報");
  other.Json = QStringLiteral("nankai.json");
  // Served under the record's own `Json` name, the name the form asks for.
  FServer.SetDocument(other.Json, R"({"Head":{"Headline":{"Text":"見出し"}},)"
                                  R"("Body":{"EarthquakeInfo":{"InfoKind":"解説","Text":"本文","Appendix":"付記"}}})");
  Open(&other);
  EXPECT_FALSE(FForm->TreeShown());
  // Headline, body and appendix are joined in this order with a blank line between them.
  EXPECT_EQ(FForm->Text(), QStringLiteral("見出し\n\n本文\n\n付記"));
  EXPECT_EQ(FForm->Picture(), JmaMapDrawer::Placeholder(FForm->PictureSize().toSize()));
  EXPECT_FALSE(FForm->InfoBoxShown());

  Open(Report(QStringLiteral("20210218165300_20210218165103_VXSE53_1.json")));
  EXPECT_TRUE(FForm->TreeShown());
  const TMapRegion r = FForm->LastRegion();
  EXPECT_EQ(FForm->Picture().size(), QSize(r.Width(), r.Height()));
  EXPECT_NE(FForm->Picture(), JmaMapDrawer::Placeholder(FForm->PictureSize().toSize()));
  EXPECT_EQ(FForm->Text(), QString());
  // The map fills the box again, edge to edge: no white margin is left.
  QWidget* box = FForm->PictureBox();
  const QImage shown = box->grab().toImage();
  // Samples the left and right edges at mid-height and the top left corner, two pixels in: (2,
  // 80), (317, 80) and (2, 2) for a box of 320 by 160.
  for (const QPoint& p : {QPoint(2, shown.height() / 2), QPoint(shown.width() - 3, shown.height() / 2), QPoint(2, 2)})
    EXPECT_NE(shown.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
}

TEST_F(JmaDetailsFormTest, ATeleseismShowsTheWorldMapExceptFarSouth) {
  TJmaRec* rec = Report(QStringLiteral("20231120170300_20231120153000_VXSE53_1.json"));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->ReportType, rtTeleseism);
  Open(rec);
  EXPECT_FALSE(FForm->TreeShown());
  EXPECT_TRUE(FForm->Text().startsWith(QStringLiteral("２０日１５時３０分ころ、海外で規模の大きな地震がありました。\n\n")));
  EXPECT_EQ(FForm->Picture().size(), QSize(480, 240));
  ASSERT_TRUE(FLayer.WorldMapBitmap());

  // Copied after the first showing, with only the latitude moved. The new value survives the
  // second fetch, as the 60.0S in the summary shows.
  TJmaRec south = *rec;
  south.Epicenter.Y = -60.0f;
  Open(&south);
  EXPECT_TRUE(FForm->Picture().isNull());
  EXPECT_FALSE(FForm->Text().isEmpty());
  EXPECT_EQ(FForm->SummaryValue(2), QStringLiteral("60.0S 151.3E -"));
}

TEST_F(JmaDetailsFormTest, FailedFetchesLeaveThePageAsItWas) {
  // Puts a good report on the page first, so that there is something a failed fetch could spoil;
  // both counters stand at 1 from here.
  Open(Report(QStringLiteral("20210218165300_20210218165103_VXSE53_1.json")));
  const QString summary = FForm->SummaryValue(1);
  const QImage picture = FForm->Picture();
  struct Case {
    const char* name;
    THttpTestServer::TResponse response;
    bool logged;
  } cases[] = {
      {"404", TJmaLocalServer::Answer(404, "text/html", "<html>not found</html>"), false},
      {"not JSON", TJmaLocalServer::Answer(200, "application/json", "<html>busy</html>"), true},
      {"an array", TJmaLocalServer::Answer(200, "application/json", "[]"), true},
  };
  // Drops the six characters of "bosai/", leaving the name the list uses.
  TJmaRec* target = Report(BigDetail().mid(6));
  for (const Case& c : cases) {
    // Each case must find only its own log entry, not that of the case before.
    QFile::remove(FFolder.FilePath(QStringLiteral("KelvorError.log")));
    FServer.SetResponse(target->Json, c.response);
    const int asked = FServer.RequestsOf(target->Json);
    FForm->SetDetails(target);
    // A failed fetch never raises `ShownCount`, so the request's arrival is awaited instead.
    ASSERT_TRUE(WaitUntil([&] { return FServer.RequestsOf(target->Json) > asked; }));
    // The fetch has been answered; let its worker end and any hand-over arrive.
    ASSERT_TRUE(WaitUntil([&] { return c.logged == ErrorLogText().contains(QStringLiteral("TJmaDetailsForm.GetDetails")); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(FForm->ShownCount(), 1) << c.name;
    EXPECT_EQ(FForm->SummaryValue(1), summary) << c.name;
    EXPECT_EQ(FForm->Picture(), picture) << c.name;
    EXPECT_FALSE(target->HasDetails) << c.name;
  }
  EXPECT_EQ(FPageShown, 1);
  // A document beyond the JMA body cap (16 MB) is refused whole; the refusal is a network error.
  FServer.SetResponse(target->Json, TJmaLocalServer::Answer(200, "application/json", JmaTestFile(BigDetail()) + QByteArray(17 << 20, ' ')));
  // The body is the valid report followed by 17,825,792 spaces. White space after a JSON document
  // is legal, so its size is the only ground for refusing it.
  FForm->SetDetails(target);
  ASSERT_TRUE(WaitUntil([&] {
    return QString::fromUtf8(ReadFileBytes(FFolder.FilePath(QStringLiteral("KelvorNetError.log"))))
        .contains(QStringLiteral("TJmaDetailsForm.GetDetails"));
  }));
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->ShownCount(), 1);
  EXPECT_FALSE(target->HasDetails);
  // Served whole, the same report shows.
  FServer.SetDocument(target->Json, JmaTestFile(BigDetail()));
  Open(target);
  EXPECT_EQ(FForm->SummaryValue(1), QStringLiteral("福島県沖 (289)"));
  // One for the report opened first and one for this; the four failed fetches did not bring the
  // page up.
  EXPECT_EQ(FPageShown, 2);
}

TEST_F(JmaDetailsFormTest, TwoQuickClicksFetchSideBySideAndTheLaterClickWins) {
  TJmaRec* slow = Report(QStringLiteral("20210218214600_20210218214309_VXSE53_1.json"));
  TJmaRec* fast = Report(QStringLiteral("20210218165300_20210218165103_VXSE53_1.json"));
  ASSERT_TRUE(slow && fast);
  THttpTestServer::TResponse stalled = TJmaLocalServer::Answer(200, "application/json", JmaTestFile(BigDetail()));
  // Holds the first answer back long enough for the second report to be fetched and shown before
  // it.
  stalled.DelayMs = 600;
  FServer.SetResponse(slow->Json, stalled);
  FForm->SetDetails(slow);
  FForm->SetDetails(fast);
  ASSERT_TRUE(WaitUntil([&] { return FForm->ShownCount() == 1; }));
  EXPECT_EQ(FForm->SummaryValue(1), QStringLiteral("青森県東方沖 (285)"));
  // The earlier click's slow answer completes its record but leaves the page as it is.
  ASSERT_TRUE(WaitUntil([&] { return slow->HasDetails; }));
  // Delivers whatever the slow fetch has queued, so a late takeover of the page would show up in
  // the checks below.
  QCoreApplication::processEvents();
  EXPECT_EQ(FForm->ShownCount(), 1);
  EXPECT_EQ(FForm->SummaryValue(1), QStringLiteral("青森県東方沖 (285)"));
  EXPECT_TRUE(fast->HasDetails);
  // Clicked again, the earlier report shows at once from a fresh fetch.
  FServer.SetResponse(slow->Json, TJmaLocalServer::Answer(200, "application/json", JmaTestFile(BigDetail())));
  FForm->SetDetails(slow);
  ASSERT_TRUE(WaitUntil([&] { return FForm->ShownCount() == 2; }));
  EXPECT_EQ(FForm->SummaryValue(1), QStringLiteral("福島県沖 (289)"));
}
