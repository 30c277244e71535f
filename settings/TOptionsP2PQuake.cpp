/*
 * Turns the P2P地震情報 settings into option items and translates the user's choices into the numeric
 * codes the messages use. The switches decide which message codes are taken, and the list index of
 * the notification threshold is mapped to a scale code.
 */
#include "TOptionsP2PQuake.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "P2PQuake,Enabled,itBoolean,1,P2P地震情報を使う,気象庁の緊急地震速報（警報）・地震情報・津波予報をP2P地震情報から受け取るかどうかを指定します,",
    "P2PQuake,SocketURL,itString,wss://api.p2pquake.net/v2/ws,WebSocket URL,情報が配信されるWebSocketのURLを指定します,",
    "P2PQuake,HistoryURL,itString,https://api.p2pquake.net/v2/history,履歴URL,起動時と再接続時に取得する履歴のURLを指定します,",
    "P2PQuake,Caption,itHeader,,受け取る情報,,",
    "P2PQuake,UseEEW,itBoolean,1,緊急地震速報（警報）,緊急地震速報（警報）を受け取るかどうかを指定します,",
    "P2PQuake,UseQuake,itBoolean,1,地震情報,震度速報・震源情報・各地の震度を受け取るかどうかを指定します,",
    "P2PQuake,UseTsunami,itBoolean,1,津波予報,津波警報・注意報・予報を受け取るかどうかを指定します,",
    "P2PQuake,QuakeNotifyScale,itStrList,3,地震情報の通知,この最大震度以上の地震情報を通知します,震度1\\n震度2\\n震度3\\n震度4\\n震度5弱\\n震度5強\\n震度6弱\\n震度6強\\n震度7",
};

}  // namespace

TOptionsP2PQuake::TOptionsP2PQuake(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("P2P地震情報")) {
  CreateItems(Definitions, QStringLiteral("TOptionsP2PQuake.Create"));
}

// With all three switches on the list is 556, 551, 552; with none it is empty. Enabled is not
// consulted here.
QList<int> TOptionsP2PQuake::Codes() const {
  QList<int> codes;
  if (UseEEW()) codes << 556;
  if (UseQuake()) codes << 551;
  if (UseTsunami()) codes << 552;
  return codes;
}

int TOptionsP2PQuake::QuakeNotifyScaleCode() const {
  // The steps are uneven from 震度5弱 on, hence a table in the order of the list entries: index 3 is
  // 震度4 and gives 40, index 4 gives 45. An index outside 0 to 8 falls back to 40, the same as the
  // default.
  static const int codes[] = {10, 20, 30, 40, 45, 50, 55, 60, 70};
  const int index = QuakeNotifyScale();
  return codes[index >= 0 && index < 9 ? index : 3];
}
