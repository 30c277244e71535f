/*
 * Declares the earthquake history settings as text rows and has the base class create its items
 * from them.
 */
#include "TOptionsJmaEqInfo.h"

namespace {

// Section, key, kind, default, caption, hint, extra ("\n" between entries).
const char* const Definitions[] = {
    "JmaEqInfo,AutoUpdate,itBoolean,1,自動更新,気象庁地震情報を自動更新するかどうか指定します,",
    "JmaEqInfo,Interval,itInteger,180,自動更新の間隔,自動更新の間隔を秒単位で指定します,30\\n600\\n10",
    "JmaEqInfo,GetCount,itStrList,1,データ取得数,起動時のデータ取得数を指定します,3日分\\n1週間分\\n1か月分",
    "JmaEqInfo,JmaURL,itString,https://www.jma.go.jp,気象庁URL,地震情報の一覧と詳細を取得する気象庁サイトのURLを指定します,",
    "JmaEqInfo,InfoPageURL,itString,https://github.com/kelvor-app/kelvor,情報ページURL,新しいバージョンを確認するKelvorの情報ページのURLを指定します,",
};

}  // namespace

TOptionsJmaEqInfo::TOptionsJmaEqInfo(TIniDocument* ini, TOptionsEditorHost* parent,
                                     TOptionsChangeEvent onChange)
    : TOptionsItemList(ini, parent, std::move(onChange), QStringLiteral("地震履歴")) {
  // GetCount is a list row, yet its accessor reads an integer, so the value is a number and not
  // the entry's text. Interval is in seconds: 180 is three minutes.
  CreateItems(Definitions, QStringLiteral("TOptionsJmaEqInfo.Create"));
}
