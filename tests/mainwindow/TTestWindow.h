#pragma once

#include "TKelvorCore.h"
#include "TMainForm.h"

#include <QFile>

#include <memory>

// The main window as main builds it: a core of its own first, the window over
// it, and the window freed before the core. Used like a pointer to the window.
// A window whose settings file says nothing of P2P地震情報 does not use it, so no
// test window reaches the relay on the internet; a test that wants the client
// names its own local servers in the file's [P2PQuake] section.
class TTestWindow {
 public:
  TTestWindow() = default;
  explicit TTestWindow(const TAppFolders& folders)
      : FCore(std::make_unique<TKelvorCore>(KeepRelayLocal(folders))), FForm(std::make_unique<TMainForm>(*FCore)) {}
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

  // The section put in front of a settings file without one.
  static constexpr const char* RelayOff = "[P2PQuake]\r\nEnabled=0\r\n";

 private:
  static const TAppFolders& KeepRelayLocal(const TAppFolders& folders) {
    QFile ini(folders.Settings());
    QByteArray text;
    if (ini.exists()) {
      if (!ini.open(QIODevice::ReadOnly)) return folders;
      text = ini.readAll();
      ini.close();
    }
    if (text.contains("[P2PQuake]")) return folders;
    // In front, so that a test's own damaged ending stays where it put it.
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) ini.write(RelayOff + text);
    return folders;
  }

  std::unique_ptr<TKelvorCore> FCore;
  std::unique_ptr<TMainForm> FForm;
};

// Writes a settings file at `path` that keeps the clock and the feed threads away
// from the internet: nothing answers on the discard port, so only the documents a
// test queues arrive. False when the file cannot be written.
inline bool WriteOfflineSettings(const QString& path) {
  QFile ini(path);
  if (!ini.open(QIODevice::WriteOnly)) return false;
  ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
            "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n");
  ini.close();
  return true;
}
