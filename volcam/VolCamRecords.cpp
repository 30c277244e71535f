/*
 * Turns the text of camera web pages into records, and checks the text that later becomes file
 * names and GIF frame ranges. Both page parsers work line by line on fixed markers rather than on
 * an HTML tree, so a change in the page's layout yields fewer or no entries, not an error. The
 * functions share no state and do no downloading. Bad input is reported through the return value:
 * 0, -1, an empty list, nullopt or a fallback name.
 */
#include "VolCamRecords.h"

#include "DateTimeUtils.h"

#include <QFileInfo>
#include <QUrl>

TDateTime ImageDateTime(const QString& urlOrPath) {
  const QString name = QFileInfo(QUrl(urlOrPath).path()).completeBaseName();
  if (name.size() != 14) return 0;
  // Signs and blanks must be refused here, because toInt would accept them in the pieces cut out
  // below.
  for (const QChar c : name)
    if (c < u'0' || c > u'9') return 0;
  const auto part = [&](int from, int n) { return name.mid(from, n).toInt(); };
  TDateTime t = 0;
  if (!TryEncodeDateTime(part(0, 4), part(4, 2), part(6, 2), part(8, 2), part(10, 2), part(12, 2), 0, t)) return 0;
  return t;
}

std::vector<std::unique_ptr<TVolCam>> ParseCatalogue(const QString& page, const QString& mainUrl) {
  std::vector<std::unique_ptr<TVolCam>> cameras;
  const QStringList lines = page.split(u'\n');
  qsizetype start = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].contains(QStringLiteral("北海道"))) {
      start = i;
      break;
    }
  if (start < 0) return cameras;
  // Starts at -1 so that the first region heading makes it 0, matching the positions in
  // VolCamRegionNames. A camera listed before any heading keeps -1.
  int region = -1;
  for (qsizetype i = start; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith(QStringLiteral("<li><a href="))) {
      const qsizetype vc = line.indexOf(QStringLiteral("?VC="));
      if (vc < 0) continue;
      // For "?VC=312'>Name</a>" the rest is "312'>Name</a>", close is 3, and the name is what
      // stands between "'>" and "</a>".
      const QString rest = line.mid(vc + 4);
      const qsizetype close = rest.indexOf(QStringLiteral("'>"));
      if (close < 0) continue;
      bool ok = false;
      const int volNo = rest.left(close).toInt(&ok);
      const QString after = rest.mid(close + 2);
      const qsizetype end = after.indexOf(QStringLiteral("</a>"));
      auto cam = std::make_unique<TVolCam>();
      cam->VolNo = ok ? volNo : 0;
      cam->Name = (end < 0 ? after : after.left(end)).trimmed();
      cam->RegionNo = region;
      cam->URL = mainUrl + QStringLiteral("?VC=") + QString::number(cam->VolNo);
      cameras.push_back(std::move(cam));
    } else if (line.contains(QStringLiteral("for='REGION"))) {
      ++region;
    } else if (line.contains(QStringLiteral("hidden"))) {
      break;
    }
  }
  return cameras;
}

namespace {

bool IsWebUrl(const QUrl& url) {
  return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") && !url.host().isEmpty();
}

}  // namespace

TCameraPage ParseCameraPage(const QString& page, const QString& pageUrl, const QString& imageUrl) {
  TCameraPage result;
  const QUrl base(pageUrl);
  for (const QString& raw : page.split(u'\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith(QStringLiteral("file_array[")) && line.endsWith(QStringLiteral(".jpg\";"))) {
      const qsizetype up = line.indexOf(QStringLiteral("../../"));
      if (up < 0) continue;
      const QString rest = line.mid(up + 6);
      const qsizetype end = rest.indexOf(QStringLiteral("\";"));
      const QString path = end < 0 ? rest : rest.left(end);
      const QUrl url(imageUrl + path);
      if (!path.isEmpty() && IsWebUrl(url)) result.ImageUrls << url.toString();
    } else if (line.startsWith(QStringLiteral("file_array.push("))) {
      const qsizetype open = line.indexOf(u'\'');
      const qsizetype close = open < 0 ? -1 : line.indexOf(u'\'', open + 1);
      // Covers three cases at once: no opening quote (both are -1), no closing quote, and an empty
      // path between the quotes.
      if (close <= open + 1) continue;
      const QString path = line.mid(open + 1, close - open - 1);
      if (!path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) continue;
      const QUrl url = base.resolved(QUrl(path));
      if (IsWebUrl(url)) result.ImageUrls << url.toString();
    } else if (line.startsWith(QStringLiteral("火山登山者向けの情報提供ページ"))) {
      const qsizetype at = line.indexOf(QStringLiteral("/activity_info/"));
      if (at >= 0) {
        const QString rest = line.mid(at + 15);
        const qsizetype end = rest.indexOf(u'\'');
        result.VolInfoURL = end < 0 ? rest : rest.left(end);
      }
      // The information line ends the scan even when it holds no link, so image lines after it are
      // not read.
      break;
    }
  }
  return result;
}

QString SafeFileNamePart(const QString& name) {
  QString safe;
  for (const QChar c : name) {
    if (c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
        c == u'<' || c == u'>' || c == u'|' || c == QChar(0x7F))
      safe += u'_';
    else
      safe += c;
  }
  // No leading dots or blanks (a hidden file, "..") in any order, and no blanks at the end.
  qsizetype start = 0;
  while (start < safe.size() && (safe[start] == u'.' || safe[start].isSpace())) ++start;
  // The trim comes after the cut, since cutting at 80 can leave a blank at the end. "../x" has
  // become ".._x" by now and ends as "_x".
  safe = safe.mid(start, 80).trimmed();
  return safe.isEmpty() ? QStringLiteral("camera") : safe;
}

// "3/10" gives 2. The part after the slash is not checked, and a number below 1 gives a negative
// position, so callers must check the range.
int GifFramePosition(const QString& text) {
  const QStringList parts = text.trimmed().split(u'/');
  if (parts.size() != 2) return -1;
  bool ok = false;
  const int n = parts[0].toInt(&ok);
  return ok ? n - 1 : -1;
}

std::optional<TGifRange> GifRange(const QString& startText, const QString& endText, int count) {
  const int first = GifFramePosition(startText);
  const int last = GifFramePosition(endText);
  // The older image has the larger position: with 10 images, "8/10" to "3/10" gives First 7 and
  // Last 2. Equal positions are refused, so a range spans at least two images and a count below 2
  // never yields one.
  if (!(first >= 1 && first <= count - 1 && last >= 0 && last <= count - 2 && last < first)) return std::nullopt;
  return TGifRange{first, last};
}
