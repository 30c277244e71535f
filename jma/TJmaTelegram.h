#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

// JMA's XML telegrams of earthquake information (VXSE51 震度速報, VXSE52 震源に関する
// 情報, VXSE53 震源・震度に関する情報) in the JSON shape of JMA's bosai site: the
// Control, Head and Body elements as objects, namespace prefixes and attributes
// dropped, leaves as text, and the repeated elements (prefectures, areas, cities,
// stations, headline items) as arrays even when there is one.
namespace JmaTelegram {

// The bosai document of a telegram; a null json and `error` set when the XML does not read.
nlohmann::ordered_json ToBosai(const QByteArray& xml, QString* error = nullptr);

// The name JMA gives the detail document: report time, event id, telegram type and
// serial, e.g. "20210218165300_20210218165103_VXSE53_1.json".
QString DetailName(const nlohmann::ordered_json& bosai, const QString& telegramType);

// The entry of JMA's list document for a detail document named `name`.
nlohmann::ordered_json ListItem(const nlohmann::ordered_json& bosai, const QString& name);

// Whether JMA's earthquake list holds such a document. Tsunami telegrams (VTSE..)
// and Earthquake Early Warnings (VXSE4.) are not earthquake reports and never stand
// in it; they are known by the telegram type in the document's name, by the
// control title or by the kind of information in the head.
bool IsListedReport(const nlohmann::ordered_json& bosai, const QString& name);

}  // namespace JmaTelegram
