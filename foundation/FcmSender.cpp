/*
 * Builds push messages as JSON and posts each one on a thread of its own. Send prepares the
 * document on the calling thread, then PostMessage makes the transfer and queues the answer to the
 * application object's thread. The sender keeps its threads in a list under FLock and shares one
 * stop signal with them; finished threads are joined by a later Send or by StopAll. Once stop has
 * been requested, Send does nothing.
 */
#include "FcmSender.h"

#include "THttpClient.h"
#include "TLog.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <nlohmann/json.hpp>

#include <atomic>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

QString JsonEscape(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'"': out += QStringLiteral("\\\""); break;
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\b': out += QStringLiteral("\\b"); break;
      case u'\f': out += QStringLiteral("\\f"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20)
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
          out += c;
    }
  }
  return out;
}

namespace {

QString SoundName(int sound) {
  switch (sound) {
    case 1: return QStringLiteral("notification.mp3");
    case 2: return QStringLiteral("notification2.mp3");
    default: return QStringLiteral("default");
  }
}

std::string Utf8(const QString& text) { return text.toStdString(); }

// One message's transfer, on the sender's thread: the answer goes to `callback`
// on the user-interface thread unless the sender was stopped meanwhile.
void PostMessage(const QString& url, const QByteArray& authorization, const QByteArray& document,
                 const THTTPResult& callback, const TNetSettings& net, std::stop_token stop) {
  try {
    THttpClient client(net.For(QStringLiteral("push answer"), TBodyCap::PushAnswer));
    // Lets a stop request break off a running transfer, so StopAll need not wait for the full
    // exchange.
    client.SetAbortCheck([stop] { return stop.stop_requested(); });
    const THttpResult r = client.Post(url, document, "application/json", {{"Authorization", authorization}});
    // Status 0 counts as a failed transfer: it is logged and the callback is not called. After a
    // stop the failure is expected and stays out of the log. Every other status, HTTP errors
    // included, goes on to the callback.
    if (r.Status == 0) {
      if (!stop.stop_requested()) AddErrorLog(QStringLiteral("CommonUnit.SendFcmMessage.Post"), r.Error);
      return;
    }
    if (!callback || stop.stop_requested()) return;
    const QString text = QString::fromUtf8(r.Body);
    const int status = r.Status;
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [callback, text, status] {
        // An exception from the callback must not travel up into Qt's event loop.
        try {
          callback(text, status);
        } catch (...) {
        }
      }, Qt::QueuedConnection);
  } catch (const std::exception& e) {
    LogException(QStringLiteral("CommonUnit.SendFcmMessage.Post"), e);
  }
}

}  // namespace

bool IsFcmTopicName(const QString& topic) {
  if (topic.isEmpty() || topic.size() > 900) return false;
  for (const QChar c : topic) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                    u == u'-' || u == u'_' || u == u'.' || u == u'~' || u == u'%';
    if (!ok) return false;
  }
  return true;
}

QByteArray BuildFcmDocument(const QString& recipient, const QString& title, const QString& data,
                            const QString& body, const TFcmSettings& settings) {
  // Members in a fixed order; nlohmann writes every text as
  // an escaped JSON string, so no feed text can add or close a member.
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  // Without a recipient the message goes to a topic: "quake" becomes the condition 'quake' in
  // topics. A blank setting falls back to kFcmTopic.
  if (recipient.isEmpty()) {
    const QString topic = settings.Topic.trimmed().isEmpty() ? kFcmTopic : settings.Topic.trimmed();
    // The topic stands between quotes in a condition: anything but a topic name
    // could change the condition's meaning.
    if (!IsFcmTopicName(topic)) throw std::invalid_argument("Notification.Topic is not a topic name");
    doc["condition"] = Utf8(u'\'' + topic + QStringLiteral("' in topics"));
  } else
    doc["to"] = Utf8(recipient);
  doc["priority"] = settings.Priority == 0 ? "normal" : "high";
  doc["restricted_package_name"] = Utf8(settings.PackageName);
  doc["time_to_live"] = settings.TimeToLive;
  nlohmann::ordered_json notification = nlohmann::ordered_json::object();
  notification["sound"] = Utf8(SoundName(settings.Sound));
  notification["badge"] = std::to_string(settings.Badge);
  notification["title"] = Utf8(title);
  notification["body"] = Utf8(body);
  doc["notification"] = std::move(notification);
  if (!data.isEmpty()) {
    // A data text that is a JSON object goes in as that object; anything else
    // (including text that merely starts with "{") is a string.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(Utf8(data), nullptr, false);
    if (parsed.is_object())
      doc["Data"] = std::move(parsed);
    else
      doc["Data"] = Utf8(data);
  }
  // The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
  // throw.
  const std::string text = doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  return QByteArray(text.data(), qsizetype(text.size()));
}

TPushSender::~TPushSender() { StopAll(); }

void TPushSender::Send(const QString& recipient, const QString& title, THTTPResult callback, const QString& data,
                       const QString& body, const TFcmSettings& settings, const TNetSettings& net) {
  if (FStop.stop_requested()) return;
  QByteArray document;
  QString url;
  QByteArray authorization;
  try {
    // Built before any thread exists, so a bad topic name is logged here and nothing is sent.
    document = BuildFcmDocument(recipient, title, data, body, settings);
    url = settings.SendUrl;
    authorization = "key=" + settings.ServerKey.toUtf8();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("CommonUnit.SendFcmMessage"), e);
    return;
  }
  // The thread owns copies of everything it needs.
  try {
    // Shared by the thread and its list entry, so Send can see that a transfer has ended without
    // blocking on a join.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([url, authorization, document, callback = std::move(callback), net, stop = FStop.get_token(),
                        done] {
      PostMessage(url, authorization, document, callback, net, stop);
      // Set as the thread's last step, so joining a thread marked done takes next to no time.
      done->store(true);
    });
    // Finished threads are moved out under the lock but joined after it is released, so other
    // users of the list don't wait for the joins.
    std::vector<std::thread> finished;
    {
      const std::lock_guard<std::mutex> lock(FLock);
      for (auto it = FThreads.begin(); it != FThreads.end();) {
        if (it->Done->load()) {
          finished.push_back(std::move(it->Thread));
          it = FThreads.erase(it);
        } else {
          ++it;
        }
      }
      FThreads.push_back({std::move(thread), std::move(done)});
    }
    for (std::thread& t : finished) t.join();
  } catch (const std::exception& e) {
    LogException(QStringLiteral("CommonUnit.SendFcmMessage"), e);
  }
}

void TPushSender::StopAll() {
  // The stop must come before the joins; otherwise each join would last as long as its transfer.
  FStop.request_stop();
  std::list<TEntry> all;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    // Taking the whole list leaves FThreads empty, so a second call, such as the destructor's
    // after an explicit StopAll, finds nothing to join.
    all.swap(FThreads);
  }
  for (TEntry& e : all)
    if (e.Thread.joinable()) e.Thread.join();
}

int TPushSender::InFlight() const {
  const std::lock_guard<std::mutex> lock(FLock);
  // Entries leave the list only in Send and StopAll, so a transfer that has ended still counts
  // until one of them runs.
  return int(FThreads.size());
}
