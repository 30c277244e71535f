#include "FcmSender.h"

#include "THttpClient.h"
#include "TLog.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <thread>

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

// "key":value — an object value goes in as it is, every other value as a JSON string.
QString Member(const QString& key, const QString& value) {
  if (value.startsWith(u'{')) return u'"' + key + QStringLiteral("\":") + value;
  return u'"' + key + QStringLiteral("\":\"") + JsonEscape(value) + u'"';
}

QString SoundName(int sound) {
  switch (sound) {
    case 1: return QStringLiteral("notification.mp3");
    case 2: return QStringLiteral("notification2.mp3");
    default: return QStringLiteral("default");
  }
}

}  // namespace

QByteArray BuildFcmDocument(const QString& recipient, const QString& title, const QString& data,
                            const QString& body, const TFcmSettings& settings) {
  const QString notification = u'{' +
                               QStringList{Member(QStringLiteral("sound"), SoundName(settings.Sound)),
                                           Member(QStringLiteral("badge"), QString::number(settings.Badge)),
                                           Member(QStringLiteral("title"), title),
                                           Member(QStringLiteral("body"), body)}
                                   .join(u',') +
                               u'}';
  QStringList members;
  if (recipient.isEmpty())
    members << Member(QStringLiteral("condition"), u'\'' + kFcmTopic + QStringLiteral("' in topics"));
  else
    members << Member(QStringLiteral("to"), recipient);
  members << Member(QStringLiteral("priority"), settings.Priority == 0 ? QStringLiteral("normal") : QStringLiteral("high"));
  members << Member(QStringLiteral("restricted_package_name"), settings.PackageName);
  members << QStringLiteral("\"time_to_live\":") + QString::number(settings.TimeToLive);
  members << Member(QStringLiteral("notification"), notification);
  if (!data.isEmpty()) members << Member(QStringLiteral("Data"), data);
  return (u'{' + members.join(u',') + u'}').toUtf8();
}

void SendFcmMessage(const QString& recipient, const QString& title, THTTPResult callback, const QString& data,
                    const QString& body, const TFcmSettings& settings, const TNetSettings& net) {
  QByteArray document;
  QString url;
  QByteArray authorization;
  try {
    document = BuildFcmDocument(recipient, title, data, body, settings);
    url = settings.SendUrl;
    authorization = "key=" + settings.ServerKey.toUtf8();
  } catch (const std::exception& e) {
    AddErrorLog(QStringLiteral("CommonUnit.SendFcmMessage"), QString::fromUtf8(e.what()));
    return;
  }
  // The thread owns copies of everything it needs and ends by itself.
  std::thread([url, authorization, document, callback, net] {
    try {
      THttpClient client(net);
      const THttpResult r = client.Post(url, document, "application/json", {{"Authorization", authorization}});
      if (r.Status == 0) {
        AddErrorLog(QStringLiteral("CommonUnit.SendFcmMessage.Post"), r.Error);
        return;
      }
      if (!callback) return;
      const QString text = QString::fromUtf8(r.Body);
      const int status = r.Status;
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [callback, text, status] {
          try {
            callback(text, status);
          } catch (...) {
          }
        }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
      AddErrorLog(QStringLiteral("CommonUnit.SendFcmMessage.Post"), QString::fromUtf8(e.what()));
    }
  }).detach();
}
