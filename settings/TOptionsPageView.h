#pragma once

#include <QString>

class TOptionsEditorHost;

// The advanced settings tab as the settings object sees it: the page strip, the
// Apply / Cancel / Default bar and the editor area. The widget page implements it
// and forwards its button clicks to TOptions; every rule lives in TOptions.
class TOptionsPageView {
 public:
  virtual ~TOptionsPageView() = default;

  virtual TOptionsEditorHost* EditorHost() = 0;
  // Adds a toggle button for a group's page at the end of the strip; a click
  // calls TOptions::SwitchPage(tag).
  virtual void AddPageButton(const QString& caption, int tag) = 0;
  // Apply and Cancel enabled (with their active icons) or not, and whether the
  // strip takes clicks.
  virtual void ShowButtonState(bool applyEnabled, bool cancelEnabled, bool stripEnabled) = 0;
  virtual void ScrollToTop() = 0;
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;

  // Whether the advanced tab is the main window's active page.
  virtual bool IsAdvancedPageActive() const = 0;
  // The main window's flag for unapplied changes of the basic settings page.
  virtual bool IsOptionsEditing() const = 0;
  virtual void ClearOptionsEditing() = 0;
};
