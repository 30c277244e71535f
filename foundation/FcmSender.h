#pragma once

#include "NetSettings.h"
#include "SharedRecords.h"

#include <QByteArray>
#include <QString>

// Push messages to phones through the legacy Firebase Cloud Messaging send interface.

// The topic every EEW message without a recipient goes to.
inline const QString kFcmTopic = QStringLiteral("KelvorEEW");

// The message document: {"to"|"condition", "priority", "restricted_package_name",
// "time_to_live", "notification":{"sound","badge","title","body"}, "Data"?}.
QByteArray BuildFcmDocument(const QString& recipient, const QString& title, const QString& data,
                            const QString& body, const TFcmSettings& settings);

// Sends one message on a short-lived thread and returns at once. When an answer
// arrives, `callback` (if any) runs on the user-interface thread with the answer
// text and the HTTP status.
void SendFcmMessage(const QString& recipient, const QString& title, THTTPResult callback, const QString& data,
                    const QString& body, const TFcmSettings& settings, const TNetSettings& net);

// JSON string content of a text (quotes, backslashes and control characters escaped).
QString JsonEscape(const QString& text);
