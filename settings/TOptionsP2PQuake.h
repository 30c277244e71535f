#pragma once

#include "TOptionsItemList.h"

#include <QList>

// Section "P2PQuake", page "P2P地震情報".
// JMA's EEW warning, quake reports and tsunami warnings as P2P地震情報 relays them:
// whether to use it, its addresses, which kinds to take, and from which maximum
// intensity a quake report is notified.
class TOptionsP2PQuake : public TOptionsItemList {
 public:
  TOptionsP2PQuake(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  bool Enabled() const { return ValueBool("Enabled"); }
  void SetEnabled(bool v) { SetValueBool("Enabled", v); }
  QString SocketURL() const { return ValueText("SocketURL"); }
  void SetSocketURL(const QString& v) { SetValueText("SocketURL", v); }
  QString HistoryURL() const { return ValueText("HistoryURL"); }
  void SetHistoryURL(const QString& v) { SetValueText("HistoryURL", v); }
  bool UseEEW() const { return ValueBool("UseEEW"); }
  void SetUseEEW(bool v) { SetValueBool("UseEEW", v); }
  bool UseQuake() const { return ValueBool("UseQuake"); }
  void SetUseQuake(bool v) { SetValueBool("UseQuake", v); }
  bool UseTsunami() const { return ValueBool("UseTsunami"); }
  void SetUseTsunami(bool v) { SetValueBool("UseTsunami", v); }
  // Index into 震度1 … 震度7 (0 … 8): quake reports from that maximum intensity on are notified.
  int32_t QuakeNotifyScale() const { return ValueInt("QuakeNotifyScale"); }
  void SetQuakeNotifyScale(int32_t v) { SetValueInt("QuakeNotifyScale", v); }

  // The message codes taken: 556, 551 and 552 as chosen.
  QList<int> Codes() const;
  // JMA's scale code of the notification threshold (10 … 70).
  int QuakeNotifyScaleCode() const;
};
