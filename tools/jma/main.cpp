// kelvor-jma list LIST.json
//   Prints the report list as the home page would show it: the date headers, one
//   line per report (time, epicentre, magnitude, maximum intensity, title), then
//   the user's area line of the settings.
// kelvor-jma detail DETAIL.json OUT.png
//   Reads a detail document as the details page does (the report's list entry is
//   taken from the document itself), writes its picture (intensity map, epicentre
//   map, world map or the placeholder) at the page's 320 x 160 picture size, and
//   prints the summary rows, the comment, the text lines and the intensity tree.
// kelvor-jma convert TELEGRAM.xml [FOLDER]
//   Writes the JMA site's JSON form of an XML telegram (VXSE51/52/53) to stdout, or
//   into FOLDER under the name JMA's site gives it (the telegram type is taken from
//   the telegram's file name).
// kelvor-jma serve FOLDER PORT
//   Serves FOLDER as JMA's site on 127.0.0.1:PORT: its list.json at
//   /bosai/quake/data/list.json and its other files beside it. The reports of the
//   list are moved to the last days (newest two hours ago, nine hours apart), so
//   that old documents fall inside the list window; point JmaEqInfo.JmaURL at
//   http://127.0.0.1:PORT.
// kelvor-jma make-list OUT.json DETAIL.json...
//   Writes a list document (newest first) for detail documents, as JMA's site
//   lists them, so that a local server can serve both. Tsunami and early-warning
//   documents are left out, as JMA's list never holds them.
#include "TClock.h"
#include "TClosing.h"
#include "TLog.h"
#include "DateTimeUtils.h"
#include "TJmaDetails.h"
#include "TJmaEqList.h"
#include "TJmaListRows.h"
#include "TJmaMapDrawer.h"
#include "TJmaTelegram.h"
#include "TJsonText.h"
#include "TMapLayer.h"
#include "TOptions.h"
#include "TSiteListLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The tool's logs stay after it ends: in the user's data folder
// (~/.local/share/kelvor-jma), or the current folder when that cannot be made.
QString LogFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (!data.isEmpty() && QDir().mkpath(data)) return data;
  return QDir::currentPath();
}

QString ErrorLogPath() { return LogFolderFile(LogFileName(ltError)); }

int Fail(const QString& text) {
  std::fprintf(stderr, "kelvor-jma: %s\n", qPrintable(text));
  return 1;
}

void Print(const QString& line) { std::printf("%s\n", line.toUtf8().constData()); }

bool ReadFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return true;
}

QString Glyph(int index) {
  static const char* const Names[] = {"-", "震度-", "震度0", "震度1", "震度2", "震度3", "震度4",
                                      "震度5弱", "震度5強", "震度6弱", "震度6強", "震度7"};
  return index >= 0 && index < 12 ? QString::fromUtf8(Names[index]) : QString();
}

int List(const QString& path, const TOptions& options) {
  QByteArray text;
  if (!ReadFile(path, text)) return Fail(QStringLiteral("cannot read ") + path);
  QString last;
  auto records = JmaEqList::GetEqList(text, last, 0);
  if (records.empty())
    return Fail(QStringLiteral("no report in ") + path + QStringLiteral(" (see ") + ErrorLogPath() + u')');
  TJmaListRows rows;
  for (auto it = records.rbegin(); it != records.rend(); ++it) rows.Add(std::move(*it));
  for (const TJmaListRow& row : rows.Rows()) {
    if (row.IsHeader) {
      Print(row.Text);
      continue;
    }
    const TJmaRec& r = *row.Rec;
    const QString mag = r.Magnitude != 0.0f ? u'M' + QString::number(r.Magnitude, 'f', 1) : QStringLiteral("M-");
    const QString maxi = r.MaxIntesity.isEmpty() ? QStringLiteral("-") : r.MaxIntesity;
    Print(QStringLiteral("  %1  %2  最大%3  %4").arg(row.Text, mag, maxi, r.Title));
  }
  const TOptionsLocation& here = options.Location();
  Print(QStringLiteral("現在地: %1(%2)").arg(here.City(), here.AreaName()));
  return 0;
}

void PrintTree(const std::vector<JmaDetails::TTreeNode>& nodes) {
  for (const JmaDetails::TTreeNode& node : nodes) {
    const QString indent(2 * (node.Level - 1), u' ');
    const QString extra = node.Level == 2 ? QStringLiteral(" [%1]").arg(node.AreaCode) : QString();
    Print(indent + node.Name + (node.Glyph >= 0 ? u' ' + Glyph(node.Glyph) : QString()) + extra);
    PrintTree(node.Children);
  }
}

int Detail(const QString& path, const QString& out, const TOptions& options) {
  QByteArray text;
  if (!ReadFile(path, text)) return Fail(QStringLiteral("cannot read ") + path);
  const nlohmann::ordered_json bosai = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
  if (!bosai.is_object()) return Fail(path + QStringLiteral(" is not a JSON object"));
  // The list entry the report would have, made from the document itself.
  const nlohmann::ordered_json item = JmaTelegram::ListItem(bosai, QFileInfo(path).fileName());
  TJsonText entry;
  entry.Parse(QByteArray::fromStdString(item.dump()));
  std::unique_ptr<TJmaRec> rec = JmaEqList::RecordOfItem(entry, entry.Root());
  if (!rec || !JmaDetails::ReadDetails(text, *rec)) return Fail(QStringLiteral("the detail does not read (see ") + ErrorLogPath() + u')');

  const std::array<QString, 4> rows = JmaDetails::SummaryRows(*rec);
  Print(rec->Title);
  for (size_t i = 0; i < rows.size(); ++i) Print(JmaDetails::SummaryCaptions[i] + QStringLiteral(": ") + rows[i]);
  const JmaDetails::TDetailsView view = JmaDetails::ViewOf(*rec);
  if (!view.Comment.isEmpty()) Print(QStringLiteral("コメント: ") + view.Comment);
  for (const QString& line : view.TextLines) Print(QStringLiteral("| ") + line);

  const QSizeF picture(320, 160);
  TMapLayer layer(options);
  QImage image;
  TMapRegion region;
  switch (view.Picture) {
    case JmaDetails::TPictureKind::Placeholder:
      image = JmaMapDrawer::Placeholder(picture.toSize());
      break;
    case JmaDetails::TPictureKind::WorldMap:
      layer.DrawWorldMap();
      if (layer.WorldMapBitmap()) image = JmaMapDrawer::DrawWorldMap(*rec, *layer.WorldMapBitmap(), picture, &region);
      break;
    case JmaDetails::TPictureKind::Epicenter:
    case JmaDetails::TPictureKind::IntensityMap: {
      layer.DrawShindoMap();
      const std::vector<TAreaCodeRec> areas = TSiteListLoader::LoadAreaCodeList();
      const auto tree = JmaDetails::IntensityTree(rec->Intensity);
      PrintTree(tree);
      const auto entries = JmaDetails::MapEntries(tree);
      if (view.Picture == JmaDetails::TPictureKind::Epicenter || !entries.empty())
        image = JmaMapDrawer::DrawShindo(*rec, entries, *layer.ShindoMapBitmap(), picture, JmaMapDrawer::AreaPointsOf(areas), &region);
      break;
    }
  }
  if (image.isNull()) {
    Print(QStringLiteral("(no picture)"));
    return 0;
  }
  if (!image.save(out, "PNG")) return Fail(QStringLiteral("cannot write ") + out);
  Print(QStringLiteral("picture: %1 x %2, region (%3, %4)-(%5, %6)")
            .arg(image.width())
            .arg(image.height())
            .arg(region.Left)
            .arg(region.Top)
            .arg(region.Right)
            .arg(region.Bottom));
  return 0;
}

int Convert(const QString& path, const QString& folder) {
  QByteArray xml;
  if (!ReadFile(path, xml)) return Fail(QStringLiteral("cannot read ") + path);
  QString error;
  const nlohmann::ordered_json bosai = JmaTelegram::ToBosai(xml, &error);
  if (bosai.is_null()) return Fail(path + QStringLiteral(": ") + error);
  if (folder.isEmpty()) {
    std::printf("%s\n", bosai.dump(1).c_str());
    return 0;
  }
  const QRegularExpressionMatch type = QRegularExpression(QStringLiteral("V[A-Z]{3}[0-9]{2}")).match(QFileInfo(path).fileName());
  const QString name = JmaTelegram::DetailName(bosai, type.hasMatch() ? type.captured() : QStringLiteral("VXSE53"));
  QFile file(folder + u'/' + name);
  if (!file.open(QIODevice::WriteOnly)) return Fail(QStringLiteral("cannot write ") + file.fileName());
  file.write(QByteArray::fromStdString(bosai.dump(1)));
  Print(name);
  return 0;
}

int MakeList(const QString& out, const QStringList& details) {
  std::vector<nlohmann::ordered_json> items;
  for (const QString& path : details) {
    QByteArray text;
    if (!ReadFile(path, text)) return Fail(QStringLiteral("cannot read ") + path);
    const nlohmann::ordered_json bosai = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (!bosai.is_object()) return Fail(path + QStringLiteral(" is not a JSON object"));
    // JMA lists earthquake reports only: tsunami and early-warning telegrams stay out.
    if (!JmaTelegram::IsListedReport(bosai, QFileInfo(path).fileName())) {
      std::fprintf(stderr, "kelvor-jma: %s left out: not an earthquake report\n", qPrintable(path));
      continue;
    }
    items.push_back(JmaTelegram::ListItem(bosai, QFileInfo(path).fileName()));
  }
  // Newest report first, as on JMA's site.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a["rdt"].template get<std::string>() > b["rdt"].template get<std::string>();
  });
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly)) return Fail(QStringLiteral("cannot write ") + out);
  file.write(QByteArray::fromStdString(nlohmann::ordered_json(items).dump()));
  return 0;
}

// The list with its reports moved to the last days, newest first as before.
QByteArray RecentList(const QByteArray& list) {
  nlohmann::ordered_json items = nlohmann::ordered_json::parse(list.toStdString(), nullptr, false);
  if (!items.is_array()) return list;
  const QTimeZone japan(9 * 3600);
  QDateTime at = QDateTime::currentDateTimeUtc().toTimeZone(japan).addSecs(-2 * 3600);
  at.setTime(QTime(at.time().hour(), at.time().minute()));
  for (auto& item : items) {
    if (!item.is_object()) continue;
    item["at"] = at.toString(Qt::ISODate).toStdString();
    item["rdt"] = at.addSecs(180).toString(Qt::ISODate).toStdString();
    at = at.addSecs(-9 * 3600 - 17 * 60);
  }
  return QByteArray::fromStdString(items.dump());
}

int Serve(const QString& folder, int port) {
  const QDir dir(folder);
  QByteArray list;
  if (!ReadFile(dir.filePath(QStringLiteral("list.json")), list)) return Fail(QStringLiteral("no list.json in ") + folder);
  list = RecentList(list);
  auto* server = new QTcpServer(QCoreApplication::instance());
  if (!server->listen(QHostAddress::LocalHost, quint16(port)))
    return Fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
  QObject::connect(server, &QTcpServer::newConnection, [server, dir, list] {
    while (QTcpSocket* socket = server->nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, [socket, dir, list] {
        const QByteArray request = socket->readAll();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^GET /bosai/quake/data/([A-Za-z0-9_.-]+\\.json) ")).match(QString::fromLatin1(request));
        QByteArray body, status = "404 Not Found";
        if (m.hasMatch() && m.captured(1) == QStringLiteral("list.json")) {
          body = list;
          status = "200 OK";
        } else if (m.hasMatch() && ReadFile(dir.filePath(m.captured(1)), body)) {
          status = "200 OK";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  Print(QStringLiteral("JMA site on http://127.0.0.1:%1 (JmaEqInfo.JmaURL)").arg(port));
  std::fflush(stdout);
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const QString command = args.value(1);
  // Settings of a throw-away folder: the defaults of the catalogue. The logs go
  // where they can still be read after the tool has ended.
  QTemporaryDir folder;
  const TAppFolders folders{LogFolder(), QDir(folder.path()).filePath(QStringLiteral("Kelvor.ini")), {}, {}};
  const TClock clock;
  const TLog log(folders.AppFolder, clock, TLog::TMode::Direct);
  auto options = std::make_unique<TOptions>(folders);
  if (command == QStringLiteral("list") && args.size() == 3) return List(args[2], *options);
  if (command == QStringLiteral("detail") && args.size() == 4) return Detail(args[2], args[3], *options);
  if (command == QStringLiteral("convert") && (args.size() == 3 || args.size() == 4))
    return Convert(args[2], args.value(3));
  if (command == QStringLiteral("serve") && args.size() == 4) return Serve(args[2], args[3].toInt());
  if (command == QStringLiteral("make-list") && args.size() >= 4) return MakeList(args[2], args.mid(3));
  std::fprintf(stderr,
               "usage: kelvor-jma list LIST.json\n"
               "       kelvor-jma detail DETAIL.json OUT.png\n"
               "       kelvor-jma convert TELEGRAM.xml [FOLDER]\n"
               "       kelvor-jma serve FOLDER PORT\n"
               "       kelvor-jma make-list OUT.json DETAIL.json...\n");
  return 2;
}
