// libFuzzer target for the volcano-camera pages: the catalogue and a camera page
// are read from any text; every camera has a region from the page's own counter
// and every image address is an http(s) address. The GIF fields' range always
// lies inside the list.
#include "FuzzSupport.h"
#include "VolCamRecords.h"

#include <QByteArray>
#include <QUrl>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto cameras = ParseCatalogue(text, QStringLiteral("https://h/vois/data/tokyo/volcam/volcam.php"));
  for (const auto& cam : cameras) {
    FUZZ_CHECK(cam->RegionNo >= -1);
    FUZZ_CHECK(cam->URL.startsWith(QStringLiteral("https://h/vois/data/tokyo/volcam/volcam.php?VC=")));
  }
  const TCameraPage page = ParseCameraPage(text, QStringLiteral("https://h/vois/data/tokyo/volcam/volcam.php?VC=1"),
                                           QStringLiteral("https://h/vois/data/"));
  for (const QString& url : page.ImageUrls) {
    const QUrl u(url);
    FUZZ_CHECK(u.scheme() == u"http" || u.scheme() == u"https");
    (void)ImageDateTime(url);
  }
  const QString safe = SafeFileNamePart(text);
  FUZZ_CHECK(!safe.isEmpty() && !safe.contains(u'/') && !safe.startsWith(u'.') && safe.size() <= 80);
  // The text split at its first line break as the two frame fields, of a list of up to 30 images.
  const int count = size > 0 ? data[0] % 31 : 0;
  const qsizetype cut = text.indexOf(u'\n');
  const auto range = GifRange(text.left(cut), cut < 0 ? QString() : text.mid(cut + 1), count);
  if (range) FUZZ_CHECK(range->Last >= 0 && range->Last < range->First && range->First < count);
  return 0;
}
