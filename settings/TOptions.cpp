#include "TOptions.h"

#include "AppState.h"
#include "OptionsGlobals.h"
#include "TIniDocument.h"
#include "TLog.h"
#include "TOptionsPageView.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString ExceptionText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

template <typename T>
T* TOptions::AddGroup() {
  TOptionsEditorHost* host = FView ? FView->EditorHost() : nullptr;
  auto group = std::make_unique<T>(FIni.get(), host, [this](TOptionsItem* sender) { Change(sender); });
  T* raw = group.get();
  const int tag = int(FClassList.size());
  FClassList.push_back(std::move(group));
  if (!raw->OptionsClassName().isEmpty()) {
    FButtonList.push_back(TPageButton{raw->OptionsClassName(), tag});
    if (FView) FView->AddPageButton(raw->OptionsClassName(), tag);
  }
  return raw;
}

TOptions::TOptions(TOptionsPageView* view) : FIni(std::make_unique<TIniDocument>()), FView(view) {
  try {
    FIniFilePath = QDir(App.AppFolder).filePath(QStringLiteral("Kelvor.ini"));
    FIni->LoadFromFile(FIniFilePath);
    SetButtonState(false, true);
    FOptionsNonUI = AddGroup<TOptionsNonUI>();
    FOptionsLocation = AddGroup<TOptionsLocation>();
    FOptionsNotification = AddGroup<TOptionsNotification>();
    FOptionsKyoshinBasic = AddGroup<TOptionsKyoshinBasic>();
    FOptionsEEW = AddGroup<TOptionsEEW>();
    FOptionsJmaEqInfo = AddGroup<TOptionsJmaEqInfo>();
    FOptionsVolCam = AddGroup<TOptionsVolCam>();
    FOptionsNetAccess = AddGroup<TOptionsNetAccess>();
    FOptionsYahoo = AddGroup<TOptionsYahoo>();
    FOptionsInfoPanel = AddGroup<TOptionsInfoPanel>();
    FOptionsJapanMap = AddGroup<TOptionsJapanMap>();
    FOptionsLabelOnMap = AddGroup<TOptionsLabelOnMap>();
    FOptionsLabelOnShindoMap = AddGroup<TOptionsLabelOnShindoMap>();
    FOptionsLabelOnWorldMap = AddGroup<TOptionsLabelOnWorldMap>();
    FFontNames = std::make_unique<QStringList>();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Create"), ExceptionText(e));
  }
  if (!FFontNames) FFontNames = std::make_unique<QStringList>();
}

TOptions::~TOptions() {
  if (Options() == this) SetOptions(nullptr);
  try {
    FButtonList.clear();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Destroy(ButtonList)"), ExceptionText(e));
  }
  try {
    FCurrentItemList = nullptr;
    for (const auto& group : FClassList) ForgetLastAppliedGroup(group.get());
    // Destroying a group makes each of its items write its value.
    for (auto& group : FClassList) group.reset();
    FClassList.clear();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Destroy(ClassList)"), ExceptionText(e));
  }
  try {
    FFontNames.reset();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Destroy(Font)"), ExceptionText(e));
  }
  try {
    Save(QStringLiteral("TOptions.Destroy(FIni)"));
    FIni.reset();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Destroy(FIni)"), ExceptionText(e));
  }
}

bool TOptions::Save(const QString& place) {
  if (!FIni) return false;
  QString error;
  if (FIni->SaveToFile(FIniFilePath, &error)) return true;
  AddErrorLog(place, QFileInfo(FIniFilePath).fileName() + QStringLiteral(" not saved: ") + error);
  return false;
}

bool TOptions::WriteAll() {
  try {
    for (const auto& group : FClassList) group->WriteIni();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.WriteAll"), ExceptionText(e));
  }
  return Save(QStringLiteral("TOptions.WriteAll"));
}

bool TOptions::PageActive() const { return FView && FView->IsAdvancedPageActive(); }

void TOptions::SetButtonState(bool applyCancel, bool strip) {
  FApplyEnabled = FCancelEnabled = applyCancel;
  FMenuEnabled = strip;
  if (FView) FView->ShowButtonState(FApplyEnabled, FCancelEnabled, FMenuEnabled);
}

void TOptions::SwitchPage(int tag) {
  // While a page holds unapplied edits (here or on the basic settings page) the
  // strip refuses to change page.
  if (!FView || FView->IsOptionsEditing() || !FMenuEnabled) return;
  FView->BeginBusy();
  try {
    if (FCurrentItemList) FCurrentItemList->FreeControls();
    FCurrentItemList = nullptr;
    if (tag >= 0 && tag < ClassCount() && !FClassList[size_t(tag)]->OptionsClassName().isEmpty()) {
      FCurrentItemList = FClassList[size_t(tag)].get();
      FCurrentItemList->CreateControls();
    }
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.SwitchPage"), ExceptionText(e));
  }
  FView->ScrollToTop();
  FView->EndBusy();
}

void TOptions::Change(TOptionsItem*) {
  if (!PageActive()) return;
  SetButtonState(true, false);
  FView->ClearOptionsEditing();
}

bool TOptions::Apply() {
  if (!PageActive() || !FApplyEnabled) return true;
  bool saved = true;
  try {
    SetLastAppliedGroup(FCurrentItemList);
    if (FCurrentItemList) FCurrentItemList->SetControlToValue();
    SetButtonState(false, true);
    FView->ClearOptionsEditing();
    if (FCurrentItemList) FCurrentItemList->WriteIni();
    saved = Save(QStringLiteral("TOptions.Apply"));
    if (FOnApplied) FOnApplied(FCurrentItemList);
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Apply"), ExceptionText(e));
    saved = false;
  }
  return saved;
}

void TOptions::Cancel() {
  if (!PageActive() || !FCancelEnabled) return;
  try {
    // Refreshing colour editors reports changes; the state set afterwards wins.
    if (FCurrentItemList) FCurrentItemList->SetValueToControl();
    SetButtonState(false, true);
    FView->ClearOptionsEditing();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Cancel"), ExceptionText(e));
  }
}

void TOptions::Default() {
  if (!PageActive() || !FCurrentItemList) return;
  try {
    FCurrentItemList->SetDefaultValueToControl();
    SetButtonState(true, true);
    FView->ClearOptionsEditing();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("TOptions.Default"), ExceptionText(e));
  }
}
