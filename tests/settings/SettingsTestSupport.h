#pragma once

#include "TOptionsEditorHost.h"
#include "TOptionsItem.h"
#include "TOptionsItemEditor.h"
#include "TOptionsPageView.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// An editor row without widgets: remembers what it was told to show and lets a
// test play the user. Like the real colour field, a colour row reports a change
// whenever a value is shown in it.
class TFakeEditor : public TOptionsItemEditor {
 public:
  // A new row shows the item's value without reporting a change.
  TFakeEditor(TOptionsItem& item, const TOptionsValue& initial) : FItem(item), FShown(initial) {}
  void ShowValue(const TOptionsValue& value) override;
  TOptionsValue EditedValue() const override { return FShown; }
  void SetCaptionColor(TAlphaColor color) override { FCaptionColor = color; }

  // The user types or picks a value.
  void UserEdit(const TOptionsValue& value);
  const TOptionsValue& Shown() const { return FShown; }
  TAlphaColor CaptionColor() const { return FCaptionColor; }

 private:
  TOptionsItem& FItem;
  TOptionsValue FShown;
  TAlphaColor FCaptionColor = 0;
};

// The advanced settings tab without widgets.
class TFakePage : public TOptionsPageView, public TOptionsEditorHost {
 public:
  TOptionsEditorHost* EditorHost() override { return this; }
  void AddPageButton(const QString& caption, int tag) override { Buttons.push_back({caption, tag}); }
  void ShowButtonState(bool apply, bool cancel, bool strip) override {
    ApplyEnabled = apply;
    CancelEnabled = cancel;
    StripEnabled = strip;
  }
  void ScrollToTop() override { ++ScrolledToTop; }
  void BeginBusy() override { ++BusyDepth; }
  void EndBusy() override { --BusyDepth; }
  bool IsAdvancedPageActive() const override { return Active; }
  bool IsOptionsEditing() const override { return OptionsEditing; }
  void ClearOptionsEditing() override { OptionsEditing = false; }

  std::unique_ptr<TOptionsItemEditor> CreateEditor(TOptionsItem& item) override;

  // The live editor of an item, or null when its page is not shown.
  TFakeEditor* EditorOf(const TOptionsItem& item) const;
  int LiveEditors() const;

  std::vector<std::pair<QString, int>> Buttons;
  bool ApplyEnabled = false, CancelEnabled = false, StripEnabled = false;
  bool Active = true;
  bool OptionsEditing = false;
  int ScrolledToTop = 0;
  int BusyDepth = 0;

 private:
  mutable std::map<const TOptionsItem*, TFakeEditor*> FEditors;
  friend class TTrackedEditor;
};

// Makes a folder the process's current directory for one test.
class TCurrentDir {
 public:
  explicit TCurrentDir(const QString& path);
  ~TCurrentDir();

 private:
  QString FOld;
};

void WriteFileBytes(const QString& path, const QByteArray& bytes);
// Lines of the common error log of the application folder.
QStringList ErrorLogLines();
// Lines of the settings error file of the current directory.
QStringList OptionsErrorLines();
