#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TVolImageBox;

// One camera image.
struct TImageRec {
  QString URL;
  QByteArray Stream;  // the downloaded bytes; empty when the download failed or was refused
  QImage Bitmap;      // decoded by the download worker
  QImage Corrected;   // the auto-levelled copy, made on first use
  TDateTime DateTime = 0;
  int32_t Index = 0;  // position in the camera's image list (0 for a thumbnail)
  TVolImageBox* ImageBox = nullptr;
};

// One camera of the catalogue.
struct TVolCam {
  QString URL;  // the camera's page
  QString Name;
  int32_t RegionNo = 0;
  int32_t VolNo = 0;
  std::unique_ptr<TImageRec> Thumbnail;
  std::vector<std::unique_ptr<TImageRec>> ImageList;
  QString VolInfoURL;
};

// The five regions, by the page's buttons.
inline const QStringList VolCamRegionNames{QStringLiteral("北海道"), QStringLiteral("東北地方"),
                                           QStringLiteral("関東中部"), QStringLiteral("伊豆諸島"),
                                           QStringLiteral("九州地方")};

// The time in an image's file name (yyyymmddhhnnss without folder and
// extension); 0 for any other name or an impossible date.
TDateTime ImageDateTime(const QString& urlOrPath);

// The cameras of the catalogue page: parsing starts at the first line that
// names "北海道"; "for='REGION" lines count the regions, "hidden" ends it.
std::vector<std::unique_ptr<TVolCam>> ParseCatalogue(const QString& page, const QString& mainUrl);

// What a camera page lists.
struct TCameraPage {
  QStringList ImageUrls;  // newest first, as the page lists them
  QString VolInfoURL;     // below the volcano-information base
};
// Both ways the pages list images are read: `file_array[N]="../../<path>.jpg";`
// (the path below `imageUrl`) and `file_array.push('<relative>.jpg')` (resolved
// against the page's own address). Only http and https addresses are kept.
TCameraPage ParseCameraPage(const QString& page, const QString& pageUrl, const QString& imageUrl);

// A frame field's text ("n/m", as the viewer's counter shows it) as a list
// position (n - 1); -1 for any other text.
int GifFramePosition(const QString& text);

// The images of a GIF: list positions from First (the older end) down to Last
// (the newer), the list being newest first.
struct TGifRange {
  int First = 0;
  int Last = 0;
  friend bool operator==(const TGifRange&, const TGifRange&) = default;
};
// The range the start and end fields name in a list of `count` images; none
// unless both name images of the list and the start is older than the end.
std::optional<TGifRange> GifRange(const QString& startText, const QString& endText, int count);

// A camera name made safe as part of a file name: no folder separators, no
// characters that file systems refuse, no leading dots, at most 80 characters.
QString SafeFileNamePart(const QString& name);
