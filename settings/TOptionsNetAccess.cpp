/*
 * Declares the network settings, with both time-outs in milliseconds: 20000 is 20 seconds in
 * general and 8000 is 8 seconds for the monitor feed. The two rows share the range 2000 to 30000,
 * and nothing here keeps the feed's value below the general one.
 */
#include "TOptionsNetAccess.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "NetAccess,TimeOut,itInteger,20000,タイムアウト(msec),ネットワーク接続のタイムアウトを指定します,2000\\n30000\\n500",
    "NetAccess,KyoshinTimeOut,itInteger,8000,タイムアウト(msec),強震モニタのタイムアウトを指定します,2000\\n30000\\n500",
    "NetAccess,UserAgent,itString,Windows: Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:109.0) Gecko/20100101 Firefox/109.0,ユーザエージェント,ユーザエージェントを指定します,",
    "NetAccess,AcceptEncoding,itString,gzip deflate,AcceptEncoding,AcceptEncoding,",
    "NetAccess,NTPServerURL,itString,ntp.nict.jp,NTPサーバ,NTPサーバを指定します,",
    "NetAccess,NTPPort,itInteger,123,NTPポート,NTPポート番号を指定します,0\\n65535\\n1",
    "NetAccess,YahooURL,itString,https://weather-kyoshin.west.edge.storage-yahoo.jp/RealTimeData/(date)/(datetime).json,Yahoo 強震モニタURL,Yahoo版の強震モニタのURLを指定します,",
    "NetAccess,HTTPThreadCount,itInteger,4,HTTPスレッド数,HTTPスレッド数を指定します,1\\n8\\n1",
    "NetAccess,JshisURL,itString,https://www.j-shis.bosai.go.jp,J-SHIS URL,地盤増幅率を取得するJ-SHISのURLを指定します,",
};

}  // namespace

TOptionsNetAccess::TOptionsNetAccess(TIniDocument* ini, TOptionsEditorHost* parent,
                                     TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("ネットワーク")) {
  // The default of YahooURL contains the marks (date) and (datetime); a replacement without them
  // would give the same address for every request.
  CreateItems(Definitions, QStringLiteral("TOptionsNetAccess.Create"));
}
