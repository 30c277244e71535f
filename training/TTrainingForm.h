#pragma once

#include "TEEWCatalogue.h"
#include "TRecordingsPanel.h"
#include "TTrainingReplay.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

class TClock;
class TClosing;

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;

// The training page: the catalogue of past warnings with its search, the
// epicentre picker, the report list of one event, and the replay of an event
// through the live monitor. The rules live in TEEWCatalogue and TTrainingReplay;
// the page forwards the user's actions to them and shows what they return.
//
// The page creates the monitor's EEW injection queue (the slot its owner gives
// it) and drops whatever is still queued when it goes.
class TTrainingForm : public QWidget {
  Q_OBJECT

 public:
  enum TTab { tbEvents, tbPicker, tbReports };

  // `injection`: the monitor's EEW injection queue; `appFolder`: the program's data
  // folder (the recordings lie below it); `warningInForce`: whether the monitor
  // shows a warning now (a drill does not start then).
  TTrainingForm(TQueueSlot<TEEWRec>& injection, const TClock& clock, const TClosing& closing, const QString& appFolder,
                std::function<bool()> warningInForce, QWidget* parent = nullptr);
  ~TTrainingForm() override;

  // The main window: leaving the page from its event list arms the release of
  // the catalogue in 240 s; opening the page disarms it.
  void SetFreeTimer();
  void ResetFreeTimer();
  bool OnFirstPage() const;
  void ToFirstPage();

  // The user's actions.
  void DoActivate();           // load button: load, then search
  void SpeedButton1Click();    // search
  void SpeedButton5Click();    // discard
  void EllipsesEditButton1Click();  // open the picker
  void SpeedButton4Click();    // accept the picker's line
  void SpeedButton3Click();    // back from the picker
  // A click on line `row` of the event list; `accessory` when it hit the arrow.
  void ListView1ItemClickEx(int row, bool accessory, bool modifier);
  void PrepareDetails(const PMainListRec& event);
  void Button1Click(bool modifier);  // "発報開始"
  void SpeedButton7Click();           // cancel the replay
  void Timer1Timer();
  void Timer2Timer();
  void SetSortOrder(TSortOrder order);
  void SetDetailsOpen(bool open);

  // A 24 x 24 transparent picture with the report number centred in black.
  static QImage ReportNumberImage(int reportNo);

  TEEWCatalogue& Catalogue() { return FCatalogue; }
  TTrainingReplay& Replay() { return FReplay; }
  const std::vector<PMainListRec>& Lines() const { return FLines; }
  TTab CurrentTab() const;
  QString StatusText() const;
  QString DetailsText() const;
  QString HeadingText() const;
  QListWidget* EventList() const { return FEventList; }
  QListWidget* ReportList() const { return FReportList; }
  QListWidget* PickerList() const { return FPickerList; }
  QDateEdit* StartDate() const { return FStartDate; }
  QDateEdit* EndDate() const { return FEndDate; }
  QComboBox* MagnitudeBox() const { return FMagnitudeBox; }
  QComboBox* ShindoBox() const { return FShindoBox; }
  QLineEdit* EpicenterEdit() const { return FEpicenterEdit; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QToolButton* SearchToggle() const { return FSearchToggle; }
  QToolButton* DetailsToggle() const { return FDetailsToggle; }
  QAbstractButton* SortButton(TSortOrder order) const;
  QPushButton* StartButton() const { return FStartButton; }
  QTimer* ReplayTimer() const { return FTimer1; }
  QTimer* ReleaseTimer() const { return FTimer2; }
  TDateTime FreeTime() const { return FFreeTime; }
  const PMainListRec& MainRec() const { return FMainRec; }
  // The recorded episodes below the event list.
  TRecordingsPanel* Recordings() const { return FRecordings; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildEventsTab();
  QWidget* BuildPickerTab();
  QWidget* BuildReportsTab();
  void FillPicker();
  void ShowLines(const std::vector<PMainListRec>& lines);
  void ClearLines();
  void SetProcessing(bool processing);
  void SetStatus(const QString& text);
  TSearchFilter Filter() const;

  TQueueSlot<TEEWRec>& FInjection;
  const TClock& FClock;
  const TClosing& FClosing;
  QString FAppFolder;
  std::function<bool()> FWarningInForce;
  TEEWCatalogue FCatalogue;
  TTrainingReplay FReplay;
  std::vector<PMainListRec> FLines;
  PMainListRec FMainRec;
  TSortOrder FSortOrder = TSortOrder::Time;
  int32_t FChosenCode = 0;
  bool FProcessing = false;
  QString FLabelText;
  TDateTime FFreeTime = 0;
  bool FListviewShift = false;
  QPoint FPressPos;

  QStackedWidget* FTabs = nullptr;
  QToolButton* FSearchToggle = nullptr;
  QWidget* FSearchBody = nullptr;
  QDateEdit* FStartDate = nullptr;
  QDateEdit* FEndDate = nullptr;
  QComboBox* FMagnitudeBox = nullptr;
  QComboBox* FShindoBox = nullptr;
  QLineEdit* FEpicenterEdit = nullptr;
  QPushButton* FCancelButton = nullptr;
  QWidget* FSortBar = nullptr;
  QButtonGroup* FSortGroup = nullptr;
  QLabel* FStatus = nullptr;
  QListWidget* FEventList = nullptr;
  QListWidget* FPickerList = nullptr;
  QLabel* FHeading = nullptr;
  QListWidget* FReportList = nullptr;
  QPushButton* FStartButton = nullptr;
  QToolButton* FDetailsToggle = nullptr;
  QWidget* FDetailsBody = nullptr;
  QPlainTextEdit* FDetails = nullptr;
  QTimer* FTimer1 = nullptr;
  QTimer* FTimer2 = nullptr;
  TRecordingsPanel* FRecordings = nullptr;
};
