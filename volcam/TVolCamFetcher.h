#pragma once

#include "NetSettings.h"
#include "VolCamRecords.h"

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

class THttpClient;

// Downloads for the camera page, one batch at a time: the catalogue with every
// camera's newest picture, or one camera's images. A batch runs on a thread of
// its own that fans out to four download workers (started 50 ms apart, 10 ms
// between items); the records it fills belong to the batch until it has ended,
// and are then handed to the user-interface thread. A new batch is refused
// while one runs, so no worker ever holds a record that someone else freed.
// Every batch reports its end, also a stopped one (with what it had by then):
// only then is the fetcher free for the next.
class TVolCamFetcher : public QObject {
  Q_OBJECT

 public:
  struct TConfig {
    QString MainURL;
    QString ImageURL;
    TNetSettings Net;
    int Workers = 4;
    int StartGapMs = 50;
    int PauseMs = 10;
    // Pictures with more pixels than this are not decoded.
    int64_t MaxPixels = 40'000'000;
    // Where a camera's images are kept between visits (one folder per camera);
    // empty keeps nothing. At most MaxImages of the newest stay.
    QString CacheFolder;
    int MaxImages = 30;
  };
  // `stopped`: the batch was stopped before it had fetched everything.
  using TCatalogueDone = std::function<void(std::vector<std::unique_ptr<TVolCam>> cameras, bool stopped)>;
  using TImagesDone =
      std::function<void(std::vector<std::unique_ptr<TImageRec>> images, const QString& volInfoUrl, bool stopped)>;

  // `closing` stops every batch when the program closes.
  explicit TVolCamFetcher(std::stop_token closing = {}, QObject* parent = nullptr);
  ~TVolCamFetcher() override;

  bool Busy() const { return FBusy; }
  // Asks the running batch to stop; it still reports its end (as stopped).
  void Stop();
  // False (nothing started) while a batch runs.
  bool FetchCatalogue(const TConfig& config, TCatalogueDone done);
  // `cameraFolder` is where the camera's images are kept (see TConfig::CacheFolder); empty keeps none.
  bool FetchImages(const TConfig& config, const QString& cameraUrl, const QString& cameraFolder, TImagesDone done);

  // Downloads one image into `rec` and decodes it; a body that is not a whole
  // JPEG, or too large a picture, is dropped with a log line.
  static void DownloadImage(THttpClient& client, TImageRec& rec, const TConfig& config);
  // Takes `body` as the image's bytes when it is a whole JPEG of a sane size
  // (decoding it); otherwise logs why and leaves the record empty.
  static bool AcceptImage(TImageRec& rec, const QByteArray& body, const TConfig& config);

  // The kept file of an image in `cameraFolder`: only names of 14 digits and
  // ".jpg" are kept, so a name from the page never leaves the folder. Empty otherwise.
  static QString CachedFile(const QString& cameraFolder, const QString& imageUrl);
  // A camera's kept images, newest first, at most `maxImages`, decoded.
  static std::vector<std::unique_ptr<TImageRec>> LoadCached(const QString& cameraFolder, int maxImages,
                                                            const TConfig& config);
  // Drops all but the `maxImages` newest kept images of a camera.
  static void PruneCache(const QString& cameraFolder, int maxImages);

 private:
  bool Start(std::function<void(std::stop_token)> job);
  void Finished();

  std::stop_token FClosing;
  bool FBusy = false;
  std::jthread FThread;
};
