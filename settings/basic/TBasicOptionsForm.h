#pragma once

#include "FcmSender.h"
#include "KelvorTypes.h"
#include "TClock.h"
#include "TClosing.h"
#include "TEdgeBus.h"
#include "TEdgeReceiver.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class TAreaCodeLocation;
class TEdgeGate;
class TMapProcess;
class TOptions;

// What the page needs from the window it lives in.
struct TBasicOptionsHost {
  // The window's "changes pending" flag, which locks page navigation.
  std::function<void(bool)> SetOptionsEditing;
  // The address lookup; null until the window's first paint made it.
  std::function<TAreaCodeLocation*()> AreaCodeLocation;
  // The monitor's current location (longitude, latitude).
  std::function<TPointF()> CurrentLocation;
  // The web map page; the built-in one unless a test asks for another.
  QUrl MapUrl = QUrl(QStringLiteral("qrc:/map/index.html"));
  // The program that shows it; empty: kelvor-mapview beside this program.
  QString MapProgram;
  // Where the ground amplification is asked; empty: the NetAccess.JshisURL setting.
  QString JshisBaseUrl;
};

// The basic settings page ("基本設定"): a few common settings, the user's location on
// a web map, and the desktop push settings with a test send.
class TBasicOptionsForm : public QWidget, public TEdgeReceiver {
  Q_OBJECT

 public:
  enum class TTab { Basic = 0, Location = 1, Notification = 2 };

  // `clock` stamps the test message and filters the map's repeated calls;
  // `closing` silences the map and gives up a lookup in flight. Both outlive the page.
  TBasicOptionsForm(TOptions& options, const TClock& clock, const TClosing& closing, TBasicOptionsHost host,
                    QWidget* parent = nullptr);
  ~TBasicOptionsForm() override;

  // The page fits the window it is given; it never widens the window (its tabs scroll).
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 public:

  // TEdgeReceiver: what the map page may call.
  std::vector<TEdgeOperation> EdgeOperations() override;
  void PosChanged(const QString& lat, const QString& lon);
  void ScriptLoaded() {}
  void MapLoaded();
  // Closes the map: its program and the gate go, and with them the web engine.
  void FreeBrowser();

  // The user's actions, also for tests.
  void MenuClicked(TTab tab);
  void ApplyClicked();
  void CancelClicked();
  void DefaultClicked();
  void OpenMapClicked();
  void SearchClicked();
  void ReverseGeocodeClicked();
  void CenterMarkerClicked();
  void MapToMarkerClicked();
  void InfoClicked();
  void CurrentLocationClicked();
  void TestSendClicked();
  void SaveTokenClicked();

  bool Pending() const { return FPending; }
  TTab Tab() const { return FLastTabItem; }
  bool MapOpen() const { return FWebBrowser != nullptr; }
  bool MapReady() const { return FMapLoaded; }
  bool InfoBusy() const { return FInfoBusy; }
  TMapProcess* WebBrowser() const { return FWebBrowser; }
  TEdgeGate* ScriptGate() const { return FScriptGate.get(); }
  QString GridText(int row) const;
  QString StatusText() const;
  QString History() const;

  // The controls, for tests and screenshots.
  QComboBox* DataSourceBox() const { return FDataSource; }
  QComboBox* SpotSizeBox() const { return FSpotSize; }
  QCheckBox* PWaveBox() const { return FPWave; }
  QCheckBox* SWaveBox() const { return FSWave; }
  QSpinBox* IntervalBox() const { return FInterval; }
  QComboBox* CountBox() const { return FCount; }
  QLineEdit* AddressEdit() const { return FAddress; }
  QPushButton* OpenMapButton() const { return FOpenMap; }
  QWidget* MenuBar() const { return FMenuBar; }
  QWidget* BottomBar() const { return FBottomBar; }
  QToolButton* ApplyButton() const { return FApply; }
  QToolButton* CancelButton() const { return FCancel; }
  QCheckBox* SendSwitch() const { return FSendSwitch; }
  QRadioButton* ToTopicRadio() const { return FToTopic; }
  QRadioButton* ToDeviceRadio() const { return FToDevice; }
  QPlainTextEdit* TokenEdit() const { return FToken; }
  QWidget* MapArea() const { return FMapArea; }

  // "YYYY-mm-dd hh:nn:ss" of the synchronised clock put into the title template.
  static QString TestTitle(const QString& titleTemplate, TDateTime now);
  static QString TestBody(const QString& bodyTemplate);
  // The address in a reverse-geocoding answer ("日本、〒160-0023 東京都新宿区…").
  static QString AddressFromAnswer(const QString& answer);

 Q_SIGNALS:
  // A test send's answer arrived and went into the history.
  void HistoryChanged();
  // "情報取得" finished, with or without the amplification factor.
  void InfoFinished(bool ok);

 private:
  QWidget* BuildBasicTab();
  QWidget* BuildLocationTab();
  QWidget* BuildNotificationTab();
  QWidget* BuildBottomBar();
  void SetPending(bool pending);
  void LoadBasicTab();
  void ApplyBasicTab();
  void DefaultBasicTab();
  // The grid in its formats: four decimals for the position, two for the factor.
  void FillGrid(double lat, double lon, const QString& areaName, int areaCode, const QString& pref,
                const QString& city, double amp);
  void LoadLocationGrid();
  bool ApplyLocationTab();
  void DefaultLocationTab();
  void LoadNotificationTab();
  void ShowTab(TTab tab);
  void SetGridText(int row, const QString& text);
  void SetStatus(const QString& text);
  void UpdateCheckText(QCheckBox* box);
  // Runs one map button's script, unless no map is open or a call is being issued.
  void RunMapScript(const QString& script, const QString& context, std::function<void(const QString&)> answer = {});
  // The map program went away without being asked: the page says so and can open it again.
  void MapEnded(int how);
  void InfoArrived(const QString& amp, bool ok, const QString& areaName, int areaCode, const QString& pref,
                   const QString& city);

  TOptions& FOptions;
  const TClock& FClock;
  const TClosing& FClosing;
  TBasicOptionsHost FHost;
  // The bus between the map page's script gate and this page.
  TEdgeBus FEdgeBus;
  // The test sends in flight; they end with the page.
  TPushSender FPushSender;

  TTab FLastTabItem = TTab::Basic;
  TMapProcess* FWebBrowser = nullptr;
  // The map program's notes already logged: each once per session.
  QStringList FMapNotes;
  std::unique_ptr<TEdgeGate> FScriptGate;
  bool FScriptGateBusy = false;
  bool FMapLoaded = false;
  bool FPending = false;
  bool FLoading = false;  // controls being filled by the program, not the user
  bool FInfoBusy = false;
  std::jthread FInfoThread;

  QWidget* FMenuBar = nullptr;
  QScrollArea* FMenuStrip = nullptr;
  QButtonGroup* FMenuButtons = nullptr;
  QStackedWidget* FTabs = nullptr;
  QWidget* FBottomBar = nullptr;
  QToolButton* FApply = nullptr;
  QToolButton* FCancel = nullptr;
  QToolButton* FDefault = nullptr;

  QComboBox* FDataSource = nullptr;
  QComboBox* FSpotSize = nullptr;
  QCheckBox* FPWave = nullptr;
  QCheckBox* FSWave = nullptr;
  QSpinBox* FInterval = nullptr;
  QComboBox* FCount = nullptr;

  QLineEdit* FAddress = nullptr;
  QPushButton* FOpenMap = nullptr;
  QWidget* FMapArea = nullptr;
  QVBoxLayout* FMapLayout = nullptr;
  QTableWidget* FGrid = nullptr;
  QLabel* FStatus = nullptr;

  QCheckBox* FSendSwitch = nullptr;
  QRadioButton* FToTopic = nullptr;
  QRadioButton* FToDevice = nullptr;
  QPlainTextEdit* FToken = nullptr;
  QPlainTextEdit* FHistory = nullptr;
};
