#include "TOptions.h"

#include "TIniDocument.h"
#include "TLog.h"
#include "TOptionsPageView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {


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

TOptions::TOptions(const TAppFolders& folders, TOptionsPageView* view)
    : FAppFolder(folders.AppFolder), FIni(std::make_unique<TIniDocument>()), FView(view) {
  try {
    FIniFilePath = folders.Settings();
    FIni->SetAppFolder(FAppFolder);
    FIni->LoadFromFile(FIniFilePath);
    CheckFile();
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
    FOptionsP2PQuake = AddGroup<TOptionsP2PQuake>();
    FFontNames = std::make_unique<QStringList>();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Create"), e);
  }
  if (!FFontNames) FFontNames = std::make_unique<QStringList>();
}

TOptions::~TOptions() {
  try {
    FButtonList.clear();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Destroy(ButtonList)"), e);
  }
  try {
    FCurrentItemList = nullptr;
    FLastApplied.store(nullptr);
    // Destroying a group makes each of its items write its value.
    for (auto& group : FClassList) group.reset();
    FClassList.clear();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Destroy(ClassList)"), e);
  }
  try {
    FFontNames.reset();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Destroy(Font)"), e);
  }
  try {
    Save(QStringLiteral("TOptions.Destroy(FIni)"));
    FIni.reset();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Destroy(FIni)"), e);
  }
}

namespace {

// A path broken where the window may wrap it: a long folder name without spaces
// would otherwise widen the label.
QString Breakable(const QString& path) {
  QString text = path;
  return text.replace(u'/', QStringLiteral("/\u200B"));
}

QString DamageReason(const TIniDocument& ini) {
  const TIniDocument::TDamage& d = ini.Damage();
  QStringList parts;
  if (ini.LoadState() == TIniLoadState::TooLarge)
    parts << QStringLiteral("設定ファイルとしては大きすぎます（%1 バイト）").arg(ini.LoadedFileSize());
  if (d.InvalidText) parts << QStringLiteral("UTF-8 として読めない文字があります");
  if (d.ControlBytes) parts << QStringLiteral("制御文字が含まれています");
  if (d.NoKeys) parts << QStringLiteral("設定の行がひとつもありません");
  return parts.join(QStringLiteral("、"));
}

}  // namespace

void TOptions::CheckFile() {
  const QString path = Breakable(FIniFilePath);
  const QString backup = Breakable(FreeBackupPath());
  switch (FIni->LoadState()) {
    case TIniLoadState::Unreadable:
      FKeepFileAsIs = true;
      ReportProblem(QStringLiteral("設定ファイル %1 を読み込めません（%2）。既定の設定で動いています。"
                                   "このファイルはそのまま残し、設定を適用したときに %3 として残します。")
                        .arg(path, FIni->LoadError(), backup));
      return;
    case TIniLoadState::Damaged:
    case TIniLoadState::TooLarge:
      FKeepFileAsIs = true;
      ReportProblem(QStringLiteral("設定ファイル %1 が壊れています（%2）。読み取れた設定だけを使っています。"
                                   "このファイルはそのまま残し、設定を適用したときに %3 として残します。")
                        .arg(path, DamageReason(*FIni), backup));
      return;
    case TIniLoadState::Missing:
    case TIniLoadState::Loaded: break;
  }
  // The file is replaced through a new file in its folder (the folder of the
  // link's target when it is a link), so both must be writable; better to say so
  // now than to lose the changes at the end.
  const QFileInfo info(TIniDocument::FileBehindLinks(FIniFilePath));
  QFile file(FIniFilePath);
  // Opening it to append writes nothing but asks the system whether this user
  // may write it, which file modes alone do not tell (root, access lists, a
  // read-only mount).
  if (info.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly)) {
    FFileReadOnly = true;
    FSaveFailureReported = true;  // told here, not again at every save
    ReportProblem(QStringLiteral("設定ファイル %1 は読み取り専用です。変更した設定は保存されません。").arg(path));
    return;
  }
  QTemporaryFile probe(info.filePath() + QStringLiteral(".XXXXXX"));
  if (!probe.open()) {
    FSaveFailureReported = true;
    ReportProblem(QStringLiteral("設定を保存できません: フォルダー %1 に書き込めません（%2）。"
                                 "変更した設定は保存されず、ログは標準エラー出力に書かれます。")
                      .arg(Breakable(info.absolutePath()), probe.errorString()));
  }
}

void TOptions::ReportProblem(const QString& message) {
  if (FProblems.contains(message)) return;
  FProblems << message;
  if (FProblemHandler) FProblemHandler(message);
}

void TOptions::SetProblemHandler(std::function<void(const QString&)> handler) {
  FProblemHandler = std::move(handler);
  if (FProblemHandler)
    for (const QString& message : QStringList(FProblems)) FProblemHandler(message);
}

QString TOptions::FreeBackupPath() const {
  // Beside the file itself: behind a link, the link stays and keeps pointing to
  // the new file, and the backup is a rename within one folder.
  const QString file = TIniDocument::FileBehindLinks(FIniFilePath);
  QString path = file + QStringLiteral(".bak");
  for (int n = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
    path = file + QStringLiteral(".bak.%1").arg(n);
  return path;
}

bool TOptions::MoveOldFileAside(const QString& place) {
  const QString oldFile = TIniDocument::FileBehindLinks(FIniFilePath);
  if (!QFileInfo::exists(oldFile) && !QFileInfo(oldFile).isSymLink()) return true;
  // Renaming keeps the file's bytes and owner exactly, and needs no read access.
  const QString backup = FreeBackupPath();
  QFile file(oldFile);
  if (!file.rename(backup)) {
    AddErrorLog(place, QFileInfo(FIniFilePath).fileName() + QStringLiteral(" not moved aside: ") + file.errorString());
    return false;
  }
  FBackupPath = backup;
  AddLogText(ltInfo, place + QStringLiteral(":") + QFileInfo(FIniFilePath).fileName() +
                         QStringLiteral(" kept as ") + QFileInfo(backup).fileName());
  return true;
}

bool TOptions::Save(const QString& place) {
  if (!FIni) return false;
  const QString name = QFileInfo(FIniFilePath).fileName();
  if (FKeepFileAsIs && !FAppliedByUser) {
    // The user changed nothing, so leaving the file loses nothing: it still holds
    // everything that was read from it, and more.
    if (!FKeptAsIsLogged) AddLogText(ltInfo, place + QStringLiteral(":") + name + QStringLiteral(" left as it was"));
    FKeptAsIsLogged = true;
    return true;
  }
  // The file that could not be read cleanly is kept aside as it was; the new one
  // holds the settings alone, so that the next start reads it cleanly.
  if (FKeepFileAsIs) FIni->DropDamagedLines();
  // Shutdown saves once after writing every setting and again as the groups go;
  // a document that has not changed since it was saved is not written twice.
  const QByteArray bytes = FIni->SaveToBytes();
  if (FLastSaveSucceeded && bytes == FLastSavedBytes) return true;
  FLastSaveSucceeded = SaveDocument(place, bytes);
  FLastSavedBytes = bytes;
  return FLastSaveSucceeded;
}

bool TOptions::SaveDocument(const QString& place, const QByteArray& bytes) {
  const QString name = QFileInfo(FIniFilePath).fileName();
  QString error;
  if (FFileReadOnly) {
    error = QStringLiteral("the file is read-only");
  } else {
    const bool movedAside = FKeepFileAsIs && MoveOldFileAside(place);
    if (FKeepFileAsIs && !movedAside) {
      error = QStringLiteral("the old file could not be kept");
    } else if (TIniDocument::SaveBytesToFile(FIniFilePath, bytes, &error)) {
      FKeepFileAsIs = false;
      return true;
    } else if (movedAside) {
      // The old file goes back where it was; the next save tries again.
      QFile::rename(FBackupPath, TIniDocument::FileBehindLinks(FIniFilePath));
      FBackupPath.clear();
    }
  }
  AddErrorLog(place, name + QStringLiteral(" not saved: ") + error);
  if (!FSaveFailureReported) {
    FSaveFailureReported = true;
    ReportProblem(QStringLiteral("設定を保存できません: %1（%2）").arg(Breakable(FIniFilePath), error));
  }
  return false;
}

bool TOptions::WriteAll() {
  try {
    for (const auto& group : FClassList) group->WriteIni();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.WriteAll"), e);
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
    LogException(QStringLiteral("TOptions.SwitchPage"), e);
  }
  // Only defaults shown by Default can be pending here (an edit locks the strip);
  // they went with the old page, so Apply and Cancel have nothing left to act on.
  SetButtonState(false, true);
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
    FAppliedByUser = true;
    SetLastAppliedGroup(FCurrentItemList);
    if (FCurrentItemList) FCurrentItemList->SetControlToValue();
    SetButtonState(false, true);
    FView->ClearOptionsEditing();
    if (FCurrentItemList) FCurrentItemList->WriteIni();
    saved = Save(QStringLiteral("TOptions.Apply"));
    if (FOnApplied) FOnApplied(FCurrentItemList);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Apply"), e);
    saved = false;
  }
  return saved;
}

void TOptions::AppliedElsewhere(TOptionsItemList* group) {
  if (!group) return;
  try {
    SetLastAppliedGroup(group);
    if (FOnApplied) FOnApplied(group);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.AppliedElsewhere"), e);
  }
}

void TOptions::Cancel() {
  if (!PageActive() || !FCancelEnabled) return;
  try {
    // Refreshing colour editors reports changes; the state set afterwards wins.
    if (FCurrentItemList) FCurrentItemList->SetValueToControl();
    SetButtonState(false, true);
    FView->ClearOptionsEditing();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Cancel"), e);
  }
}

void TOptions::Default() {
  if (!PageActive() || !FCurrentItemList) return;
  try {
    FCurrentItemList->SetDefaultValueToControl();
    SetButtonState(true, true);
    FView->ClearOptionsEditing();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TOptions.Default"), e);
  }
}
