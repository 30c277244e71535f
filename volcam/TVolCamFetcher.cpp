/*
 * Runs download batches on a background thread: one reads the catalogue page and each camera's
 * newest picture, the other reads one camera's page and its pictures, with a folder on disk as
 * cache. Start launches the job, which reads the page itself and then lets FanOut share the items
 * among workers. The records sit behind a shared_ptr until a queued call moves them into the
 * caller's callback on the fetcher's own thread. That call runs Finished first, so the callback
 * may start the next batch. Stopping is cooperative: two stop tokens are tested between items and
 * serve as the HTTP client's abort check.
 */
#include "TVolCamFetcher.h"

#include "THttpClient.h"
#include "TLog.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

namespace {

// A batch stops when it is asked to or when the program closes.
struct TBatchStop {
  // Batch belongs to the batch's own thread and is triggered by Stop or the destructor; Closing is
  // the token given to the constructor and is shared by all batches.
  std::stop_token Batch;
  std::stop_token Closing;
  bool Requested() const { return Batch.stop_requested() || Closing.stop_requested(); }
};

// The check holds its own copies of both tokens, so it does not depend on the caller's variables
// staying alive.
std::unique_ptr<THttpClient> ClientFor(const TNetSettings& net, TBatchStop stop) {
  auto client = NewHTTPClient(net);
  client->SetAbortCheck([stop] { return stop.Requested(); });
  return client;
}

bool Stopping(const TBatchStop& stop) { return stop.Requested(); }

// Runs `item(i)` for i in 0..count-1 on `workers` threads started `gapMs`
// apart, each pausing `pauseMs` between its items; returns when all are done.
void FanOut(int count, const TVolCamFetcher::TConfig& config, TBatchStop stop,
            const std::function<void(THttpClient&, int)>& item) {
  // Workers draw their items from this counter. Each next++ hands out an index once, so no two
  // workers fill the same record; the counter may run past count, which the loop condition
  // catches.
  std::atomic<int> next{0};
  std::vector<std::jthread> workers;
  // No more threads than items: 4 workers and 2 items start two threads. With no items one thread
  // still starts, finds index 0 out of range and ends.
  for (int w = 0; w < std::max(1, config.Workers) && w < std::max(count, 1); ++w) {
    if (w > 0) std::this_thread::sleep_for(std::chrono::milliseconds(config.StartGapMs));
    if (Stopping(stop)) break;
    workers.emplace_back([&, stop] {
      auto client = ClientFor(config.Net, stop);
      for (int i = next++; i < count && !Stopping(stop); i = next++) {
        // An exception that left a thread's function would end the program. Logged here, it costs
        // one item and the worker goes on with the next.
        try {
          item(*client, i);
        } catch (const std::exception& e) {
          LogException(QStringLiteral("TVolCamFetcher.Worker"), e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(config.PauseMs));
      }
    });
  }
  // The threads use next, config and item by reference, so this function must not return before
  // they have ended.
  for (auto& w : workers) w.join();
}

// A failed request gives empty text, which the callers pass to the parser like any other page. The
// settings are applied before every request because one client serves both pages and pictures,
// which have different body caps.
QString PageText(THttpClient& client, const QString& url, const TNetSettings& net) {
  client.Apply(net.For(QStringLiteral("volcano page"), TBodyCap::VolcanoPage));
  const THttpResult r = client.Get(url);
  if (!r.IsOk()) return QString();
  return QString::fromUtf8(r.Body);
}

}  // namespace

TVolCamFetcher::TVolCamFetcher(std::stop_token closing, QObject* parent) : QObject(parent), FClosing(std::move(closing)) {}

// The job uses this object, so its thread must have ended before the members go. A report still
// queued is discarded by Qt together with its receiver, and the callback then does not run.
TVolCamFetcher::~TVolCamFetcher() {
  if (FThread.joinable()) {
    FThread.request_stop();
    FThread.join();
  }
}

bool TVolCamFetcher::Start(std::function<void(std::stop_token)> job) {
  // FBusy is a plain bool without a lock: it is set here and cleared by a call queued to this
  // object's thread, so batches must be started from that thread too.
  if (FBusy) return false;
  if (FThread.joinable()) FThread.join();  // the last batch's thread has ended its work
  FBusy = true;
  FThread = std::jthread([job = std::move(job)](std::stop_token stop) { job(stop); });
  return true;
}

void TVolCamFetcher::Finished() { FBusy = false; }

void TVolCamFetcher::Stop() {
  if (FBusy && FThread.joinable()) FThread.request_stop();
}

// The checks run from cheap to costly: first bytes, last bytes, size, full decoding. The record is
// written only after the last one has passed.
bool TVolCamFetcher::AcceptImage(TImageRec& rec, const QByteArray& body, const TConfig& config) {
  const auto refuse = [&](const QString& why) {
    AddErrorLog(QStringLiteral("TVolCamFetcher.DownloadImage"), why + QStringLiteral(": ") + rec.URL);
    return false;
  };
  if (body.size() < 4 || !body.startsWith("\xFF\xD8\xFF")) return refuse(QStringLiteral("not a JPEG image"));
  // A whole JPEG ends with its end marker (some writers pad after it).
  QByteArray tail = body.right(64);
  while (!tail.isEmpty() && (tail.back() == '\0' || tail.back() == '\n' || tail.back() == '\r')) tail.chop(1);
  // A body ending in FF D9 00 00 0A passes after three bytes are chopped. The tail of 64 bytes
  // leaves room for the marker and up to 62 bytes of padding.
  if (!tail.endsWith("\xFF\xD9")) return refuse(QStringLiteral("truncated JPEG image"));
  QBuffer buffer;
  buffer.setData(body);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "jpeg");
  // The size is asked for before decoding, so that an oversized picture is refused before its
  // pixels take memory. The product is 64-bit because 65535 x 65535 would overflow an int.
  const QSize size = reader.size();
  if (!size.isValid() || int64_t(size.width()) * size.height() > config.MaxPixels)
    return refuse(QStringLiteral("picture of %1 x %2 pixels refused").arg(size.width()).arg(size.height()));
  QImage image;
  if (!reader.read(&image)) return refuse(QStringLiteral("undecodable JPEG image (%1)").arg(reader.errorString()));
  rec.Stream = body;
  rec.Bitmap = image.convertToFormat(QImage::Format_RGB32);
  return true;
}

void TVolCamFetcher::DownloadImage(THttpClient& client, TImageRec& rec, const TConfig& config) {
  client.Apply(config.Net.For(QStringLiteral("camera image"), TBodyCap::Image));
  const THttpResult r = client.Get(rec.URL);
  if (!r.IsOk()) return;  // a failed download leaves the image without bytes
  AcceptImage(rec, r.Body, config);
}

QString TVolCamFetcher::CachedFile(const QString& cameraFolder, const QString& imageUrl) {
  if (cameraFolder.isEmpty()) return QString();
  // Only the path of the address counts, so a query is ignored: a/20200102030405.jpg?x=1 gives
  // 20200102030405.jpg. A name such as thumb.jpg gives an empty result, and that image is
  // downloaded on each visit.
  const QString name = QFileInfo(QUrl(imageUrl).path()).fileName();
  static const QRegularExpression kept(QStringLiteral("^[0-9]{14}\\.jpg$"));
  return kept.match(name).hasMatch() ? QDir(cameraFolder).filePath(name) : QString();
}

namespace {

// The kept file names of a camera, newest first (the names are their times).
QStringList KeptNames(const QString& cameraFolder) {
  // The pattern asks for exactly fourteen characters before the suffix. With equal lengths, the
  // order by name is also the order by time.
  QStringList names = QDir(cameraFolder).entryList({QStringLiteral("??????????????.jpg")}, QDir::Files, QDir::Name);
  std::reverse(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<std::unique_ptr<TImageRec>> TVolCamFetcher::LoadCached(const QString& cameraFolder, int maxImages,
                                                                   const TConfig& config) {
  std::vector<std::unique_ptr<TImageRec>> images;
  if (cameraFolder.isEmpty()) return images;
  for (const QString& name : KeptNames(cameraFolder)) {
    // The limit counts accepted images, not files. A file that cannot be read or decoded gives its
    // place to the next older one, and Index stays without gaps.
    if (int(images.size()) >= maxImages) break;
    QFile file(QDir(cameraFolder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    auto rec = std::make_unique<TImageRec>();
    rec->URL = QUrl::fromLocalFile(file.fileName()).toString();
    rec->DateTime = ImageDateTime(name);
    rec->Index = int(images.size());
    if (AcceptImage(*rec, file.readAll(), config)) images.push_back(std::move(rec));
  }
  return images;
}

void TVolCamFetcher::PruneCache(const QString& cameraFolder, int maxImages) {
  if (cameraFolder.isEmpty()) return;
  const QStringList names = KeptNames(cameraFolder);
  // A negative maxImages counts as 0 and removes everything. With 32 names and a limit of 30,
  // entries 30 and 31 go, the two oldest.
  for (qsizetype i = std::max(0, maxImages); i < names.size(); ++i) QFile::remove(QDir(cameraFolder).filePath(names[i]));
}

bool TVolCamFetcher::FetchCatalogue(const TConfig& config, TCatalogueDone done) {
  return Start([this, config, done = std::move(done)](std::stop_token batch) {
    const TBatchStop stop{batch, FClosing};
    // The queued lambda below captures this pointer by copy, which a vector of unique_ptr would
    // not allow.
    auto cameras = std::make_shared<std::vector<std::unique_ptr<TVolCam>>>();
    try {
      auto client = ClientFor(config.Net, stop);
      *cameras = ParseCatalogue(PageText(*client, config.MainURL, config.Net), config.MainURL);
      // Each camera's page names its newest picture first.
      FanOut(int(cameras->size()), config, stop, [&](THttpClient& c, int i) {
        TVolCam& cam = *(*cameras)[size_t(i)];
        const TCameraPage page = ParseCameraPage(PageText(c, cam.URL, config.Net), cam.URL, config.ImageURL);
        // Thumbnail stays null here, and the form then does not let the camera be opened. A
        // download that fails further down still sets a thumbnail, with an empty bitmap.
        if (page.ImageUrls.isEmpty()) return;
        auto thumb = std::make_unique<TImageRec>();
        thumb->URL = page.ImageUrls.first();
        thumb->DateTime = ImageDateTime(thumb->URL);
        DownloadImage(c, *thumb, config);
        cam.Thumbnail = std::move(thumb);
      });
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TVolCamForm.SetMainList_0"), e);
    }
    // Read after the workers have ended, so a stop that arrives after the last item also counts as
    // stopped.
    const bool stopped = Stopping(stop);
    QMetaObject::invokeMethod(this, [this, cameras, done, stopped] {
      Finished();
      done(std::move(*cameras), stopped);
    }, Qt::QueuedConnection);
  });
}

bool TVolCamFetcher::FetchImages(const TConfig& config, const QString& cameraUrl, const QString& cameraFolder,
                                 TImagesDone done) {
  return Start([this, config, cameraUrl, cameraFolder, done = std::move(done)](std::stop_token batch) {
    const TBatchStop stop{batch, FClosing};
    auto images = std::make_shared<std::vector<std::unique_ptr<TImageRec>>>();
    QString volInfo;
    try {
      auto client = ClientFor(config.Net, stop);
      const TCameraPage page = ParseCameraPage(PageText(*client, cameraUrl, config.Net), cameraUrl, config.ImageURL);
      volInfo = page.VolInfoURL;
      // All records are made before the workers start. The vector does not grow after that, so the
      // references the workers take into it stay valid.
      for (int i = 0; i < page.ImageUrls.size(); ++i) {
        auto rec = std::make_unique<TImageRec>();
        rec->URL = page.ImageUrls[i];
        rec->Index = i;
        rec->DateTime = ImageDateTime(rec->URL);
        images->push_back(std::move(rec));
      }
      if (!cameraFolder.isEmpty()) QDir().mkpath(cameraFolder);
      // A kept image is read from disk; only new ones are downloaded, and kept.
      FanOut(int(images->size()), config, stop, [&](THttpClient& c, int i) {
        TImageRec& rec = *(*images)[size_t(i)];
        const QString kept = CachedFile(cameraFolder, rec.URL);
        if (!kept.isEmpty()) {
          QFile file(kept);
          // A kept file that cannot be opened or no longer passes the checks falls through to the
          // download, which then replaces it.
          if (file.open(QIODevice::ReadOnly) && AcceptImage(rec, file.readAll(), config)) return;
        }
        DownloadImage(c, rec, config);
        if (!kept.isEmpty() && !rec.Stream.isEmpty() && i < config.MaxImages) {
          // QSaveFile puts the data under the final name only at commit, so an interrupted write
          // leaves no partial picture in the cache.
          QSaveFile out(kept);
          if (!out.open(QIODevice::WriteOnly) || out.write(rec.Stream) != rec.Stream.size() || !out.commit())
            AddErrorLog(QStringLiteral("TVolCamFetcher.Keep"), out.errorString() + QStringLiteral(": ") + kept);
        }
      });
      // Pruning waits until the workers have been joined, so no file disappears while one of them
      // is reading or writing it.
      PruneCache(cameraFolder, config.MaxImages);
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TVolCamForm.UpdateDetailsImages_0"), e);
    }
    const bool stopped = Stopping(stop);
    QMetaObject::invokeMethod(this, [this, images, volInfo, done, stopped] {
      Finished();
      done(std::move(*images), volInfo, stopped);
    }, Qt::QueuedConnection);
  });
}
