#pragma once

#include "TOptionsEditorHost.h"
#include "TOptionsEditors.h"
#include "TOptionsPageView.h"

#include <QWidget>

#include <functional>
#include <map>

class QButtonGroup;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class TOptions;
class TOptionsRow;

// The advanced settings tab ("詳細設定"): the strip of page buttons on top, the
// rows of the page shown in a vertical scroll area, and Apply, Cancel and
// Default at the bottom. The settings object keeps every rule; this widget shows
// what it is told and forwards the clicks.
class TOptionsPage : public QWidget, public TOptionsPageView, public TOptionsEditorHost {
  Q_OBJECT

 public:
  explicit TOptionsPage(QWidget* parent = nullptr);
  ~TOptionsPage() override;

  // The settings object is created with this page as its view, so it comes after.
  void SetOptions(TOptions* options);

  // The main window's side: whether the tab is its active page, its flag for
  // unapplied edits on the basic settings page, its busy indicator, and the
  // colour picker. Without them the page counts as active when visible.
  std::function<bool()> ActiveProc;
  std::function<bool()> EditingProc;
  std::function<void()> ClearEditingProc;
  std::function<void()> BusyStartProc;
  std::function<void()> BusyEndProc;
  TColorComboEx::TPickerProc PickerProc;

  // TOptionsPageView
  TOptionsEditorHost* EditorHost() override { return this; }
  void AddPageButton(const QString& caption, int tag) override;
  void ShowButtonState(bool applyEnabled, bool cancelEnabled, bool stripEnabled) override;
  void ScrollToTop() override;
  void BeginBusy() override;
  void EndBusy() override;
  bool IsAdvancedPageActive() const override;
  bool IsOptionsEditing() const override;
  void ClearOptionsEditing() override;

  // TOptionsEditorHost
  std::unique_ptr<TOptionsItemEditor> CreateEditor(TOptionsItem& item) override;

  QWidget* Strip() const { return FMenuBase; }
  QScrollArea* StripArea() const { return FStripArea; }
  // "左へスクロール" and "右へスクロール" beside the strip.
  QToolButton* ScrollLeftButton() const { return FScrollLeft; }
  QToolButton* ScrollRightButton() const { return FScrollRight; }
  QToolButton* PageButton(int tag) const;
  QToolButton* ApplyButton() const { return FApplyButton; }
  QToolButton* CancelButton() const { return FCancelButton; }
  QToolButton* DefaultButton() const { return FDefaultButton; }
  QScrollArea* ControlParent() const { return FControlParent; }
  // The row of an item while its page is shown.
  TOptionsRow* RowOf(const TOptionsItem& item) const;
  bool Busy() const { return FBusyDepth > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PageClicked(int tag);
  void ShowCheckedPage();
  void ScrollStrip(int pixels);
  void ShowScrollButtonState();

  TOptions* FOptions = nullptr;
  QScrollArea* FStripArea = nullptr;
  QToolButton* FScrollLeft = nullptr;
  QToolButton* FScrollRight = nullptr;
  QWidget* FMenuBase = nullptr;
  QHBoxLayout* FStripLayout = nullptr;
  QButtonGroup* FButtonGroup = nullptr;
  QScrollArea* FControlParent = nullptr;
  QWidget* FContent = nullptr;
  QVBoxLayout* FRows = nullptr;
  QToolButton* FApplyButton = nullptr;
  QToolButton* FCancelButton = nullptr;
  QToolButton* FDefaultButton = nullptr;
  QWidget* FBusyLabel = nullptr;
  int FBusyDepth = 0;
  mutable std::map<const TOptionsItem*, TOptionsRow*> FRowsOf;
  friend class TPageRow;
};
