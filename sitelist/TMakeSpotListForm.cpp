/*
 * Builds the page's widgets and runs the whole job inside one call of Button5Click. That call
 * downloads the feed's list, parses it, matches each site to a station by position, may realign by
 * order, falls back on the list in use for unnamed sites, and saves the file. The stages pass
 * their results on as local values, and a stage that fails returns through Fail before the later
 * ones start. FRunning keeps a second job out while events are let through, and Finish is where it
 * is released. FStop travels from the Stop button to the matching callback.
 */
#include "TMakeSpotListForm.h"

#include "NetSettings.h"
#include "TLog.h"
#include "THttpClient.h"
#include "TOptions.h"
#include "TSiteListMaker.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

// The widgets are stacked in the order they are added to the layout, and `this` as parent owns
// them, so the raw pointers stay valid as long as the page does.
TMakeSpotListForm::TMakeSpotListForm(TOptions& options, const QString& appFolder, std::stop_token closing,
                                     QWidget* parent)
    : QWidget(parent), FOptions(options), FAppFolder(appFolder), FClosing(std::move(closing)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  FBanner = new QLabel(this);
  FBanner->setWordWrap(true);
  // An ignored horizontal size hint keeps a long text from widening the page; together with word
  // wrap the label grows downwards instead. The other two wrapped labels need the same.
  FBanner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  SetBanner(TBanner::Needed);
  layout->addWidget(FBanner);
  FReason = new QLabel(this);
  FReason->setWordWrap(true);
  FReason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FReason->hide();
  layout->addWidget(FReason);

  auto* buttons = new QHBoxLayout;
  FStart = new QPushButton(QStringLiteral("Start"), this);
  FStopButton = new QPushButton(QStringLiteral("Stop"), this);
  FError = new QLabel(QStringLiteral("Error:"), this);
  buttons->addWidget(FStart);
  buttons->addWidget(FStopButton);
  buttons->addWidget(FError, 1);
  layout->addLayout(buttons);
  // Idle until Start: an empty bar, not the busy stripes of a range 0..0.
  FProgress = new QProgressBar(this);
  FProgress->setRange(0, 1);
  FProgress->setValue(0);
  layout->addWidget(FProgress);
  FResult = new QLabel(this);
  FResult->setWordWrap(true);
  FResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FResult->setStyleSheet(QStringLiteral("font-weight: bold;"));
  layout->addWidget(FResult);
  FLog = new QPlainTextEdit(this);
  FLog->setReadOnly(true);
  // Long lines (paths, addresses) wrap at the narrow window's edge.
  FLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  FLog->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(FLog, 1);

  // `this` as context object drops the connections with the page. The lambdas also discard the
  // button's checked flag and the job's bool result.
  connect(FStart, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(FStopButton, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TMakeSpotListForm::SetBanner(TBanner banner) {
  switch (banner) {
    case TBanner::Needed:
      FBanner->setText(QStringLiteral("サイトリストの更新が必要です。\n"
                                      "［スタート］ボタンをクリックし、保存終了のメッセージが表示されたら、"
                                      "Kelvorを再起動してください。"));
      FBanner->setStyleSheet(QStringLiteral("background: #FF4500; color: white; padding: 6px; font-weight: bold;"));
      break;
    case TBanner::SavedRestart:
      FBanner->setText(QStringLiteral("新しいサイトリストを保存しました。Kelvorを再起動してください。"));
      FBanner->setStyleSheet(QStringLiteral("background: #D98200; color: white; padding: 6px; font-weight: bold;"));
      break;
    case TBanner::InUse:
      FBanner->setText(QStringLiteral("サイトリストを更新しました。新しいサイトリストを使っています。再起動は要りません。"));
      FBanner->setStyleSheet(QStringLiteral("background: #2E7D32; color: white; padding: 6px; font-weight: bold;"));
      break;
  }
}

QString TMakeSpotListForm::BannerText() const { return FBanner->text(); }

QString TMakeSpotListForm::LogText() const { return FLog->toPlainText(); }
QString TMakeSpotListForm::ErrorText() const { return FError->text(); }
QString TMakeSpotListForm::ResultText() const { return FResult->text(); }

// An empty text hides the label altogether, so no blank row is left above the buttons.
void TMakeSpotListForm::ShowReason(const QString& text) {
  FReason->setText(text);
  FReason->setVisible(!text.isEmpty());
}

// Meant to run from inside the saved handler: by then Button5Click has already put up its restart
// texts, and both are overwritten here.
void TMakeSpotListForm::ShowInUse(int64_t id) {
  SetBanner(TBanner::InUse);
  FResult->setText(QStringLiteral("新しいサイトリスト（%1）を保存し、そのまま使い始めました。再起動は要りません。").arg(id));
}

void TMakeSpotListForm::AddLine(const QString& line) { FLog->appendPlainText(line); }

// Ends a job whether it succeeded or not. Without it FRunning would stay true and every later
// Start would be turned away.
void TMakeSpotListForm::Finish(const QString& result) {
  FResult->setText(result);
  FRunning = false;
  FStart->setEnabled(true);
}

// The page is released before the handler is told, so the handler finds Running() false. The test
// matters because calling an empty std::function throws.
void TMakeSpotListForm::Fail(const QString& result, const QString& reason) {
  Finish(result);
  if (FFailedHandler) FFailedHandler(reason);
}

// Past the first check, each return is preceded by Finish, directly or through Fail; a new early
// return must do the same or the page stays locked.
bool TMakeSpotListForm::Button5Click() {
  if (FRunning) return false;
  FRunning = true;
  FStart->setEnabled(false);
  FResult->clear();
  try {
    AddLine(QStringLiteral("loading YahooSiteList ..."));
    const TNetSettings net = FOptions.NetAccess().Net();
    const QString url = FOptions.Yahoo().SiteListUrl();
    // A site list is about 50 KB; anything far larger is not one.
    const QString text = GetText(url, net.For(QStringLiteral("site list"), TBodyCap::SiteList), QStringLiteral("UTF-8"),
                                 FClosing);
    // An empty text is taken as a failed download; `url` goes into the log and both messages so
    // that a wrong setting can be recognised.
    if (text.isEmpty()) {
      AddLine(QStringLiteral("YahooSiteList not loaded: ") + url);
      AddErrorLog(QStringLiteral("TMakeSpotListForm.Button5Click"), QStringLiteral("no site list from ") + url);
      Fail(QStringLiteral("強震モニタのサイトリストを取得できませんでした（%1）。"
                          "ネットワークと設定「Yahoo SiteListUrl」を確かめてください。今のサイトリストをそのまま使います。")
               .arg(url),
           QStringLiteral("取得できませんでした（%1）").arg(url));
      return false;
    }
    QString why;
    const std::optional<TFeedSiteList> feed = TFeedSiteList::Parse(text.toUtf8(), &why);
    if (!feed) {
      AddLine(QStringLiteral("YahooSiteList refused: ") + why);
      AddErrorLog(QStringLiteral("TMakeSpotListForm.Button5Click"), QStringLiteral("site list refused: ") + why);
      Fail(QStringLiteral("強震モニタのサイトリストを読めませんでした（%1）。今のサイトリストをそのまま使います。").arg(why),
           QStringLiteral("内容を受け付けられませんでした（%1）").arg(why));
      return false;
    }
    AddLine(QStringLiteral("SiteConfigId %1").arg(feed->SiteConfigId));
    AddLine(QStringLiteral("YahooSiteList.Count= %1").arg(feed->Sites.size()));

    AddLine(QStringLiteral("loading KyoshinSiteList ..."));
    const std::vector<TSiteListMaker::TStation> stations = TSiteListMaker::BuiltInStations();
    AddLine(QStringLiteral("KyoshinSiteList.Count= %1").arg(stations.size()));

    AddLine(QStringLiteral("Creating a new YahooSiteList ..."));
    // Cleared just before the matching, so a Stop left over from an earlier run cannot end this
    // one at its first site.
    FStop = false;
    FErrorCount = 0;
    FError->setText(QStringLiteral("Error:"));
    // The bar is fed zero-based indexes, so the maximum is one less than the count: 1500 sites
    // give 0..1499 and the last site fills it.
    FProgress->setRange(0, int(feed->Sites.size()) - 1);
    std::vector<int> match = TSiteListMaker::FirstMatch(*feed, stations, [&](size_t i, bool matched) {
      if (!matched) {
        ++FErrorCount;
        FError->setText(QStringLiteral("Error: %1").arg(FErrorCount));
        AddLine(QStringLiteral("%1:%2,%3")
                    .arg(i)
                    .arg(TSiteListMaker::OneDecimal(feed->Sites[i].Lon), TSiteListMaker::OneDecimal(feed->Sites[i].Lat)));
      }
      FProgress->setValue(int(i));
      // Events run at i = 15, 31, 47 and so on. FStop is read right afterwards, so a Stop click
      // delivered here ends the matching at this very site.
      if (i % 16 == 15) QCoreApplication::processEvents();
      return !FStop;
    });
    const int named = int(std::count_if(match.begin(), match.end(), [](int s) { return s >= 0; }));
    AddLine(QStringLiteral("first match by position named %1 sites").arg(named));
    // Skipped after a Stop, because the alignment works on the whole lists and would name sites
    // the interrupted pass had left at -1.
    if (FOptions.Yahoo().SiteListAlign() && !FStop) {
      const int realigned = TSiteListMaker::AlignByOrder(*feed, stations, match);
      AddLine(QStringLiteral("order alignment named %1 sites whose position fits several stations").arg(realigned));
    }

    // A site no station names keeps what the list in use knows of it.
    std::vector<const TSiteRec*> inUse;
    // `inUse` and `kept` hold bare pointers into this catalogue, so this variable must outlive the
    // FileBytes call below. Without a provider the list is empty and nothing is kept.
    const PSiteCatalogue sitesInUse = FSitesInUse ? FSitesInUse() : nullptr;
    if (sitesInUse)
      for (const TSiteRec& rec : sitesInUse->Sites) inUse.push_back(&rec);
    const std::vector<const TSiteRec*> kept = TSiteListMaker::KeptSites(*feed, match, inUse);
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i]) AddLine(QStringLiteral("%1: kept from the list in use as %2").arg(i).arg(kept[i]->CityName));

    AddLine(QStringLiteral("Saving a new YahooSiteList ..."));
    // The name depends on the id alone, so another run for the same id replaces the earlier file.
    const QString path = QDir(FAppFolder).filePath(TSiteListMaker::FileName(feed->SiteConfigId));
    if (!TSiteListMaker::SaveFile(path, TSiteListMaker::FileBytes(*feed, stations, match, kept), &why)) {
      AddLine(QStringLiteral("not saved: ") + why);
      AddErrorLog(QStringLiteral("TMakeSpotListForm.Button5Click"), path + QStringLiteral(" not saved: ") + why);
      Fail(QStringLiteral("サイトリストを保存できませんでした（%1）。").arg(why), QStringLiteral("保存できませんでした（%1）").arg(why));
      return false;
    }
    AddLine(QStringLiteral("Saved as ") + path);
    AddLogText(ltInfo, QStringLiteral("SiteList saved as ") + path);
    // Result and banner are set before the handler is called, so that a handler calling ShowInUse
    // has the last word; the other way round the restart texts would cover its message.
    Finish(QStringLiteral("新しいサイトリストを保存しました。Kelvorを再起動してください。"));
    SetBanner(TBanner::SavedRestart);
    if (FSavedHandler) FSavedHandler(path, feed->SiteConfigId);
    return true;
  } catch (const std::exception& e) {
    // Also reached when a callback or an allocation throws; Fail then unlocks Start again.
    LogException(QStringLiteral("TMakeSpotListForm.Button5Click"), e);
    Fail(QStringLiteral("サイトリストを作成できませんでした（%1）。").arg(ExceptionText(e)),
         QStringLiteral("作成できませんでした（%1）").arg(ExceptionText(e)));
    return false;
  }
}
