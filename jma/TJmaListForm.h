#pragma once

#include "NetSettings.h"
#include "P2PMessage.h"
#include "SharedRecords.h"
#include "TJmaListRows.h"

#include <QRect>
#include <QWidget>

#include <atomic>
#include <functional>
#include <thread>

class QLabel;
class QListWidget;
class QListWidgetItem;
class TClock;
class TClosing;
class QProgressBar;
class QTimer;
class QToolButton;

// What the list needs from the settings, copied on the user-interface thread.
struct TJmaListSettings {
  bool AutoUpdate = true;
  int Interval = 180;  // seconds
  int GetCount = 1;    // 0 "3日分", 1 "1週間分", 2 "1か月分"
  QString JmaURL = QStringLiteral("https://www.jma.go.jp");
  QString InfoPageURL;  // empty: no version check
  QString ExeVersion;   // our own version text, "a.b.c.build"
  TNetSettings Net;
  bool Debug = false;   // debug lines in the log
};

// The earthquake report list of the home page's sub-panel ("地震履歴"): refreshed
// in the background on a timer, newest first under date headers. A click on a
// report's arrow opens its details.
class TJmaListForm : public QWidget {
  Q_OBJECT

 public:
  using TSettingsSource = std::function<TJmaListSettings()>;
  // `today` fixes the list window (its local midnight); 0 takes the clock's today.
  TJmaListForm(TSettingsSource settings, const TClock& clock, const TClosing& closing, QWidget* parent = nullptr,
               TDateTime today = 0);
  ~TJmaListForm() override;

  // The header button "今すぐ更新": starts a refresh unless one runs.
  void SpeedButton1Click();
  // The user's place (`here`) and the intensity now at its site.
  void SetCurrentLocation(const TCurrentLocation& here, const TSiteRec* site);
  // A quake report relayed by P2P地震情報: shown at once where its time puts it,
  // unless the list has it already; JMA's own list replaces it when it brings it.
  // False when it was not shown.
  bool ShowRelayedReport(const TP2PQuake& quake);
  // After every refresh that read JMA's list: the report time of the newest report it
  // showed for the first time (0 when it brought none), for the delay of JMA's list.
  void SetOnRefreshed(std::function<void(TDateTime newestShown)> refreshed) { FOnRefreshed = std::move(refreshed); }
  // Where a report's details open; the list keeps ownership of the record.
  void SetOpenDetails(std::function<void(TJmaRec*)> open) { FOpenDetails = std::move(open); }
  // The drawer's link button: whether it already shows the new-version icon, and
  // the switch to it, both on the user-interface thread.
  void SetVersionHooks(std::function<bool()> shown, std::function<void()> show) {
    FNewVersionShown = std::move(shown);
    FShowNewVersion = std::move(show);
  }

  bool Fetching() const { return FFetching; }
  TDateTime ListWindowStart() const { return FWindowStart; }
  TDateTime NextAccessTime() const { return FNextAcessTime; }
  const TJmaListRows& Rows() const { return FRows; }
  QListWidget* ListView() const { return FList; }
  QString LocationText() const;
  QString LocationHint() const;
  QString RefreshHint() const;
  // The header's line about the last refresh ("取得できません hh:nn:ss …"); empty after a good one.
  QString StateText() const;
  // The busy mark of a refresh on its way.
  bool BusyShown() const;
  // The header's source line of relayed reports, shown while the list holds one; empty when hidden.
  QString AttributionText() const;
  // The arrow of a report item: the rightmost part of its rectangle.
  static bool IsAccessoryHit(const QRect& itemRect, const QPoint& pos);
  // A click in the list view at a viewport position.
  void ListView1ItemClickEx(const QPoint& pos);

  static constexpr int AccessoryWidth = 36;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Timer1Timer();
  void SetHint();
  void FetchEnded(std::vector<std::unique_ptr<TJmaRec>> records, bool fetched, TDateTime when);
  void ShowNewRecords(std::vector<std::unique_ptr<TJmaRec>> records);
  QListWidgetItem* MakeItem(const TJmaListRow& row) const;
  QListWidgetItem* MakeHeader(const TJmaListRow& row) const;
  void UpdateAttribution();
  static bool CheckVersion(const TJmaListSettings& settings, std::stop_token closing);

  TSettingsSource FSettings;
  const TClock& FClock;
  const TClosing& FClosing;
  bool FInited = false;
  QString FLastJson;  // written by the refresh worker only while FFetching holds
  TDateTime FWindowStart = 0;
  TDateTime FNextAcessTime = 0;
  TDateTime FNextCheckTime = 0;
  std::atomic<bool> FFetching{false};
  TJmaListRows FRows;
  bool FRelayedShown = false;  // a relayed report was shown: the list is kept in time order
  std::function<void(TJmaRec*)> FOpenDetails;
  std::function<void(TDateTime)> FOnRefreshed;
  std::function<bool()> FNewVersionShown;
  std::function<void()> FShowNewVersion;

  QLabel* FLocation = nullptr;
  QLabel* FLocationGlyph = nullptr;
  QToolButton* FLocationButton = nullptr;
  QToolButton* FRefresh = nullptr;
  QProgressBar* FBusy = nullptr;
  QLabel* FState = nullptr;
  QLabel* FAttribution = nullptr;
  QListWidget* FList = nullptr;
  QTimer* FTimer = nullptr;
  std::jthread FWorker;
  std::jthread FVersionWorker;
};
