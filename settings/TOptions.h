#pragma once

#include "TOptionsEEW.h"
#include "TOptionsInfoPanel.h"
#include "TOptionsJapanMap.h"
#include "TOptionsJmaEqInfo.h"
#include "TOptionsKyoshinBasic.h"
#include "TOptionsLabelOnMap.h"
#include "TOptionsLabelOnShindoMap.h"
#include "TOptionsLabelOnWorldMap.h"
#include "TOptionsLocation.h"
#include "TOptionsNetAccess.h"
#include "TOptionsNonUI.h"
#include "TOptionsNotification.h"
#include "TOptionsVolCam.h"
#include "TOptionsP2PQuake.h"
#include "TOptionsYahoo.h"
#include "TAppFolders.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TIniDocument;
class TOptionsPageView;

// The settings object: reads the settings file of the program's folders, holds
// the fourteen groups and runs the advanced settings tab (page switch, Apply,
// Cancel, Default). Its owner makes it and hands it by reference to whoever reads
// settings. Everything here runs on the user-interface thread, except the
// last-applied group (see below).
class TOptions {
 public:
  // `view` is the advanced settings tab, or null where no page is shown.
  explicit TOptions(const TAppFolders& folders, TOptionsPageView* view = nullptr);
  // Writes every value and saves the file.
  ~TOptions();
  TOptions(const TOptions&) = delete;
  TOptions& operator=(const TOptions&) = delete;

  const QString& IniFilePath() const { return FIniFilePath; }
  // The data folder the values' "$(AppDir)" stands for.
  const QString& AppFolder() const { return FAppFolder; }
  const TIniDocument& Ini() const { return *FIni; }

  // What the user must be told about the settings file: it could not be read, is
  // damaged, is read-only, or cannot be saved. Each message arises once.
  const QStringList& Problems() const { return FProblems; }
  // Called with every message as it arises; at once with those already there.
  void SetProblemHandler(std::function<void(const QString&)> handler);
  // A file that could not be read cleanly is left as it is until the user
  // applies a change; that first save moves it aside to BackupPath().
  bool FileKeptAsIs() const { return FKeepFileAsIs; }
  const QString& BackupPath() const { return FBackupPath; }

  TOptionsNonUI& NonUI() const { return *FOptionsNonUI; }
  TOptionsLocation& Location() const { return *FOptionsLocation; }
  TOptionsNotification& Notification() const { return *FOptionsNotification; }
  TOptionsKyoshinBasic& KyoshinBasic() const { return *FOptionsKyoshinBasic; }
  TOptionsEEW& EEW() const { return *FOptionsEEW; }
  TOptionsJmaEqInfo& JmaEqInfo() const { return *FOptionsJmaEqInfo; }
  TOptionsVolCam& VolCam() const { return *FOptionsVolCam; }
  TOptionsP2PQuake& P2PQuake() const { return *FOptionsP2PQuake; }
  TOptionsNetAccess& NetAccess() const { return *FOptionsNetAccess; }
  TOptionsYahoo& Yahoo() const { return *FOptionsYahoo; }
  TOptionsInfoPanel& InfoPanel() const { return *FOptionsInfoPanel; }
  TOptionsJapanMap& JapanMap() const { return *FOptionsJapanMap; }
  TOptionsLabelOnMap& LabelOnMap() const { return *FOptionsLabelOnMap; }
  TOptionsLabelOnShindoMap& LabelOnShindoMap() const { return *FOptionsLabelOnShindoMap; }
  TOptionsLabelOnWorldMap& LabelOnWorldMap() const { return *FOptionsLabelOnWorldMap; }

  // The groups in creation order; a page button's tag is its group's position.
  int ClassCount() const { return int(FClassList.size()); }
  TOptionsItemList& ClassItem(int index) const { return *FClassList.at(size_t(index)); }
  // The entries the font-name editors offer; empty unless someone fills it.
  QStringList& FontNames() { return *FFontNames; }

  // Stores every group's values into the document and saves the file; false
  // (logged) when the file could not be written.
  bool WriteAll();

  // The advanced settings tab. The page forwards its clicks here.
  void SwitchPage(int tag);
  void Change(TOptionsItem* sender);
  // False (logged) when the applied values could not be saved; they stay in
  // memory and are saved again at shutdown.
  bool Apply();
  // Called after Apply has stored a group's values, for whoever acts on new
  // settings at once (the time thread) rather than where they are next read.
  using TAppliedProc = std::function<void(TOptionsItemList* group)>;
  void SetOnApplied(TAppliedProc proc) { FOnApplied = std::move(proc); }
  // Another page (the basic settings page) has changed a group's values in memory:
  // the monitor and the applied handler take them up as after Apply, without saving.
  void AppliedElsewhere(TOptionsItemList* group);

  // The group whose page the user applied last, or null. Apply (and
  // AppliedElsewhere) sets it; the monitor's timer takes it (reading clears it)
  // and reacts to the groups that change what it draws or fetches. It points
  // into this object, so it can never outlive its group.
  void SetLastAppliedGroup(TOptionsItemList* group) { FLastApplied.store(group); }
  TOptionsItemList* LastAppliedGroup() const { return FLastApplied.load(); }
  TOptionsItemList* TakeLastAppliedGroup() { return FLastApplied.exchange(nullptr); }
  void Cancel();
  void Default();

  struct TPageButton {
    QString Caption;
    int Tag = 0;
  };
  const std::vector<TPageButton>& Buttons() const { return FButtonList; }
  TOptionsItemList* CurrentItemList() const { return FCurrentItemList; }
  bool ApplyEnabled() const { return FApplyEnabled; }
  bool CancelEnabled() const { return FCancelEnabled; }
  bool MenuEnabled() const { return FMenuEnabled; }

 private:
  template <typename T>
  T* AddGroup();
  bool PageActive() const;
  void SetButtonState(bool applyCancel, bool strip);
  void CheckFile();
  bool Save(const QString& place);
  bool SaveDocument(const QString& place, const QByteArray& bytes);
  bool MoveOldFileAside(const QString& place);
  QString FreeBackupPath() const;
  void ReportProblem(const QString& message);

  QString FAppFolder;
  QString FIniFilePath;
  std::unique_ptr<TIniDocument> FIni;
  bool FKeepFileAsIs = false;
  bool FFileReadOnly = false;
  bool FAppliedByUser = false;
  bool FSaveFailureReported = false;
  bool FKeptAsIsLogged = false;
  QByteArray FLastSavedBytes;
  bool FLastSaveSucceeded = false;
  QString FBackupPath;
  QStringList FProblems;
  std::function<void(const QString&)> FProblemHandler;
  TOptionsPageView* FView = nullptr;
  bool FApplyEnabled = false;
  bool FCancelEnabled = false;
  bool FMenuEnabled = true;
  std::vector<TPageButton> FButtonList;
  TAppliedProc FOnApplied;
  std::vector<std::unique_ptr<TOptionsItemList>> FClassList;
  TOptionsItemList* FCurrentItemList = nullptr;
  std::atomic<TOptionsItemList*> FLastApplied{nullptr};
  TOptionsNonUI* FOptionsNonUI = nullptr;
  TOptionsLocation* FOptionsLocation = nullptr;
  TOptionsNotification* FOptionsNotification = nullptr;
  TOptionsKyoshinBasic* FOptionsKyoshinBasic = nullptr;
  TOptionsEEW* FOptionsEEW = nullptr;
  TOptionsJmaEqInfo* FOptionsJmaEqInfo = nullptr;
  TOptionsVolCam* FOptionsVolCam = nullptr;
  TOptionsP2PQuake* FOptionsP2PQuake = nullptr;
  TOptionsNetAccess* FOptionsNetAccess = nullptr;
  TOptionsYahoo* FOptionsYahoo = nullptr;
  TOptionsInfoPanel* FOptionsInfoPanel = nullptr;
  TOptionsJapanMap* FOptionsJapanMap = nullptr;
  TOptionsLabelOnMap* FOptionsLabelOnMap = nullptr;
  TOptionsLabelOnShindoMap* FOptionsLabelOnShindoMap = nullptr;
  TOptionsLabelOnWorldMap* FOptionsLabelOnWorldMap = nullptr;
  std::unique_ptr<QStringList> FFontNames;
};
