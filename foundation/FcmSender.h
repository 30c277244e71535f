#pragma once

#include "NetSettings.h"
#include "SharedRecords.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

// Push messages to phones through the legacy Firebase Cloud Messaging send interface.

// The topic an EEW message without a recipient goes to when no other is set.
inline const QString kFcmTopic = QStringLiteral("KelvorEEW");

// Whether a text is a topic name the service accepts: 1 to 900 of the letters,
// digits and "-_.~%".
bool IsFcmTopicName(const QString& topic);

// The message document: {"to"|"condition", "priority", "restricted_package_name",
// "time_to_live", "notification":{"sound","badge","title","body"}, "Data"?}. Every
// text is a JSON string whatever it holds; only the data text goes in as an object,
// and only when it is one. Without a recipient the message goes to the settings'
// topic; one that is no topic name throws std::invalid_argument (nothing is sent
// to a topic the user did not choose).
QByteArray BuildFcmDocument(const QString& recipient, const QString& title, const QString& data,
                            const QString& body, const TFcmSettings& settings);

// Sends push messages, each on a short-lived thread, and keeps those threads so
// that none outlives it. Its owner keeps one for all its messages and stops it
// when the program closes. Send and InFlight may be called from any thread.
class TPushSender {
 public:
  TPushSender() = default;
  // Stops (see StopAll).
  ~TPushSender();
  TPushSender(const TPushSender&) = delete;
  TPushSender& operator=(const TPushSender&) = delete;

  // Sends one message and returns at once. When an answer arrives, `callback`
  // (if any) runs on the user-interface thread with the answer text and the HTTP
  // status. Threads that ended by themselves are joined as new messages start.
  void Send(const QString& recipient, const QString& title, THTTPResult callback, const QString& data,
            const QString& body, const TFcmSettings& settings, const TNetSettings& net);
  // Gives up the messages in flight (no callback runs for them), waits for their
  // threads and sends nothing from then on; for the program's close.
  void StopAll();
  // The send threads not joined yet (running, or ended and waiting for the next send).
  int InFlight() const;

 private:
  struct TEntry {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::stop_source FStop;
  mutable std::mutex FLock;
  std::list<TEntry> FThreads;
};

// JSON string content of a text (quotes, backslashes and control characters escaped).
QString JsonEscape(const QString& text);
