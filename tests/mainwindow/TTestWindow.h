#pragma once

#include "TKelvorCore.h"
#include "TMainForm.h"

#include <memory>

// The main window as main builds it: a core of its own first, the window over
// it, and the window freed before the core. Used like a pointer to the window.
class TTestWindow {
 public:
  TTestWindow() = default;
  explicit TTestWindow(const TAppFolders& folders)
      : FCore(std::make_unique<TKelvorCore>(folders)), FForm(std::make_unique<TMainForm>(*FCore)) {}
  TTestWindow(TTestWindow&&) = default;
  TTestWindow& operator=(TTestWindow&& other) {
    reset();
    FCore = std::move(other.FCore);
    FForm = std::move(other.FForm);
    return *this;
  }
  ~TTestWindow() { reset(); }

  TMainForm* operator->() const { return FForm.get(); }
  TMainForm& operator*() const { return *FForm; }
  TMainForm* get() const { return FForm.get(); }
  explicit operator bool() const { return bool(FForm); }
  TKelvorCore& Core() const { return *FCore; }
  // Frees the window alone; the core stays to be looked at.
  void ResetWindow() { FForm.reset(); }
  void reset() {
    FForm.reset();
    FCore.reset();
  }

 private:
  std::unique_ptr<TKelvorCore> FCore;
  std::unique_ptr<TMainForm> FForm;
};
