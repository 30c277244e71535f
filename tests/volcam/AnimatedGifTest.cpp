/*
 * Encodes small painted pictures with TAnimatedGif and checks the result as raw bytes, through
 * giflib and through Qt's image reader. A test builds an encoder from a comment, a loop count and
 * a switch for optimising, adds frames with delays in milliseconds, and then takes the bytes from
 * EncodeNow or a file from SaveToFile. The frames stay in the encoder, so both can be called on
 * the same one. The first frame fixes the size for those after it. The last test goes the other
 * way and gives DecodeGif streams that it must refuse.
 */
#include "TAnimatedGif.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <gif_lib.h>

namespace {

// A camera-like frame: a sky gradient, a dark mountain and a moving plume.
QImage Frame(int w, int h, int step) {
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor(90, 140, 200));
  sky.setColorAt(1, QColor(200, 210, 220));
  p.fillRect(image.rect(), sky);
  p.setBrush(QColor(60, 55, 50));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(0, h), QPoint(w / 2, h / 3), QPoint(w, h)}));
  p.setBrush(QColor(235, 235, 235));
  // Each step moves the plume 4 pixels right and 3 up and makes it a little larger, so two steps
  // differ only in part of the picture.
  p.drawEllipse(QPoint(w / 2 + step * 4, h / 3 - 20 - step * 3), 30 + step, 20 + step);
  return image;
}

// The blocks of a written file, by their first bytes, in order.
QStringList BlockKinds(const QByteArray& gif) {
  QStringList kinds;
  const auto* d = reinterpret_cast<const uint8_t*>(gif.constData());
  // The signature takes 6 bytes and the screen descriptor 7; a global colour table, if there is
  // one, comes right after them.
  qsizetype at = 13;
  // The top bit of the flags says that a table follows, and the low three bits give its size: a
  // value of 7 means 2^8 = 256 colours of 3 bytes, so 768 bytes are skipped.
  if (d[10] & 0x80) at += 3 * (qsizetype(1) << ((d[10] & 7) + 1));
  kinds << QStringLiteral("header");
  // A sub-block is a length byte and that many bytes; a length of 0 ends the chain. The last step
  // moves past that zero.
  const auto skipSubBlocks = [&] {
    while (at < gif.size() && d[at] != 0) at += d[at] + 1;
    ++at;
  };
  while (at < gif.size()) {
    const uint8_t b = d[at];
    if (b == 0x3B) {
      kinds << QStringLiteral("trailer");
      ++at;
      break;
    }
    if (b == 0x21) {
      const uint8_t label = d[at + 1];
      kinds << (label == 0xF9 ? QStringLiteral("control") : label == 0xFE ? QStringLiteral("comment")
                                                          : label == 0xFF ? QStringLiteral("looping")
                                                                          : QStringLiteral("other"));
      at += 2;
      // These two begin with a block of fixed size, 4 bytes for the control; a comment goes
      // straight into its sub-blocks.
      if (label == 0xFF || label == 0xF9) at += d[at] + 1;
      skipSubBlocks();
    } else if (b == 0x2C) {
      kinds << QStringLiteral("image");
      // The flags are the last of the descriptor's ten bytes, counted from the 0x2C.
      const uint8_t flags = d[at + 9];
      at += 10;
      if (flags & 0x80) at += 3 * (qsizetype(1) << ((flags & 7) + 1));
      ++at;  // minimum code size
      skipSubBlocks();
    } else {
      kinds << QStringLiteral("junk");
      // The length of an unknown block can't be told, so the walk stops. The position is then
      // short of the end, and the entry for leftover bytes is added as well.
      break;
    }
  }
  if (at != gif.size()) kinds << QStringLiteral("bytes after the trailer");
  return kinds;
}

// Frame delays and count as giflib reads the file.
std::vector<int> GiflibDelays(const QString& path) {
  // The result is empty when the file can't be opened or read, so a broken file shows up as a
  // wrong count. Delays are in hundredths of a second, as stored.
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
  if (!gif) return {};
  std::vector<int> delays;
  if (DGifSlurp(gif) == GIF_OK) {
    for (int i = 0; i < gif->ImageCount; ++i) {
      GraphicsControlBlock gcb{};
      DGifSavedExtensionToGCB(gif, i, &gcb);
      delays.push_back(gcb.DelayTime);
    }
  }
  DGifCloseFile(gif, &error);
  return delays;
}

}  // namespace

TEST(AnimatedGif, OneFrameIsHeaderCommentLoopingControlImageTrailer) {
  TAnimatedGif gif(QStringLiteral("by Kelvor"), 99, true);
  ASSERT_TRUE(gif.AddImage(Frame(64, 48, 0), 2000));
  const QByteArray bytes = gif.EncodeNow();
  ASSERT_GE(bytes.size(), 13);
  EXPECT_EQ(bytes.left(6), QByteArray("GIF89a"));
  EXPECT_EQ(uint8_t(bytes[10]) & 0x80, 0) << "no global colour table";
  EXPECT_EQ(BlockKinds(bytes), (QStringList{"header", "comment", "looping", "control", "image", "trailer"}));
  // The comment, then the looping count 99 (63 00).
  EXPECT_EQ(bytes.mid(13, 14), QByteArray("\x21\xFE\x09" "by Kelvor" "\x00", 13) + QByteArray("\x21", 1));
  const qsizetype loop = bytes.indexOf("NETSCAPE2.0");
  ASSERT_GT(loop, 0);
  // "NETSCAPE2.0" is 11 characters long. After it come the length 3, the fixed byte 1 and the loop
  // count, low byte first.
  EXPECT_EQ(bytes.mid(loop + 11, 5), QByteArray("\x03\x01\x63\x00\x00", 5));
  // The image carries its own 256-colour table, not interlaced.
  const qsizetype control = bytes.indexOf(QByteArray("\x21\xF9\x04", 3));
  ASSERT_GT(control, 0);
  // The mask 0x1C picks out bits 2 to 4, which hold the disposal method.
  EXPECT_EQ(uint8_t(bytes[control + 3]) & 0x1C, 0) << "disposal 0";
  // The control extension is 8 bytes long with its terminator, so the image must follow it
  // directly.
  EXPECT_EQ(uint8_t(bytes[control + 8]), 0x2C);
  // 0x87 is the bit for a local table plus size 7, which means 256 colours; the interlace bit 0x40
  // is clear.
  EXPECT_EQ(uint8_t(bytes[control + 8 + 9]), 0x87);
}

TEST(AnimatedGif, DelaysAreHundredthsOfASecondTruncated) {
  struct TCase {
    int Ms;
    QByteArray Bytes;
  };
  // The delay is divided by 10 and the rest dropped: 2000 gives 200 (C8), 305 gives 30 (1E) and 9
  // gives 0.
  for (const TCase& c : {TCase{2000, QByteArray("\xC8\x00", 2)}, TCase{305, QByteArray("\x1E\x00", 2)},
                         TCase{9, QByteArray("\x00\x00", 2)}}) {
    TAnimatedGif gif(QString(), 0, false);
    ASSERT_TRUE(gif.AddImage(Frame(32, 24, 0), c.Ms));
    const QByteArray bytes = gif.EncodeNow();
    const qsizetype control = bytes.indexOf(QByteArray("\x21\xF9\x04", 3));
    ASSERT_GT(control, 0);
    EXPECT_EQ(bytes.mid(control + 4, 2), c.Bytes) << c.Ms;
  }
}

TEST(AnimatedGif, AnEmptyCommentWritesNoCommentAndANegativeLoopNoLooping) {
  // Only a negative count leaves the looping block out; with 0, as in the next test, it is
  // written.
  TAnimatedGif gif(QString(), -1, false);
  ASSERT_TRUE(gif.AddImage(Frame(32, 24, 0), 100));
  EXPECT_EQ(BlockKinds(gif.EncodeNow()), (QStringList{"header", "control", "image", "trailer"}));
}

TEST(AnimatedGif, ALongCommentIsSplitIntoSubBlocks) {
  const QString comment(300, QChar(u'x'));
  TAnimatedGif gif(comment, 0, false);
  ASSERT_TRUE(gif.AddImage(Frame(32, 24, 0), 100));
  const QByteArray bytes = gif.EncodeNow();
  EXPECT_EQ(bytes.mid(13, 3), QByteArray("\x21\xFE\xFF", 3));
  // A sub-block holds at most 255 bytes, so 300 characters become 255 and 45. The second length
  // stands after the two marker bytes, the first length and its 255 characters.
  EXPECT_EQ(uint8_t(bytes[13 + 3 + 255]), 45);
  EXPECT_EQ(BlockKinds(bytes), (QStringList{"header", "comment", "looping", "control", "image", "trailer"}));
}

TEST(AnimatedGif, AnIdenticalFrameEncodesFullyTransparentWhenOptimised) {
  const QImage frame = Frame(80, 60, 1);
  TAnimatedGif gif(QString(), 0, true);
  ASSERT_TRUE(gif.AddImage(frame, 300));
  ASSERT_TRUE(gif.AddImage(frame, 300));
  const QByteArray bytes = gif.EncodeNow();
  // The second frame's control marks index 255 transparent, and every pixel of
  // its image is that index; the first frame is never optimised.
  const qsizetype first = bytes.indexOf(QByteArray("\x21\xF9\x04", 3));
  const qsizetype second = bytes.indexOf(QByteArray("\x21\xF9\x04", 3), first + 1);
  ASSERT_GT(second, first);
  // The lowest bit of the control's flags says whether the transparent index is in use; the index
  // itself is at offset 6.
  EXPECT_EQ(uint8_t(bytes[first + 3]) & 1, 0);
  EXPECT_EQ(uint8_t(bytes[second + 3]) & 1, 1);
  EXPECT_EQ(uint8_t(bytes[second + 6]), 255);

  TTempAppFolder folder;
  const QString path = folder.FilePath(QStringLiteral("same.gif"));
  ASSERT_TRUE(gif.SaveToFile(path));
  int error = 0;
  GifFileType* g = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(DGifSlurp(g), GIF_OK);
  ASSERT_EQ(g->ImageCount, 2);
  const SavedImage& img = g->SavedImages[1];
  const int n = img.ImageDesc.Width * img.ImageDesc.Height;
  // RasterBits holds one index per pixel, so the count must equal width times height.
  EXPECT_EQ(std::count(img.RasterBits, img.RasterBits + n, GifByteType(255)), n);
  DGifCloseFile(g, &error);
  // The first frame differs from nothing: none of its pixels uses the transparent index.
}

TEST(AnimatedGif, WrittenFilesOpenInQtAndGiflibWithTheirFramesAndDelays) {
  TTempAppFolder folder;
  const QString path = folder.FilePath(QStringLiteral("plume.gif"));
  TAnimatedGif gif(QStringLiteral("by Kelvor"), 99, true);
  // The last picture is held for 2 s before the loop starts again.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(gif.AddImage(Frame(160, 120, i), i == 4 ? 2000 : 300));
  ASSERT_TRUE(gif.SaveToFile(path));
  EXPECT_EQ(GiflibDelays(path), (std::vector<int>{30, 30, 30, 30, 200}));

  QImageReader reader(path);
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_EQ(reader.imageCount(), 5);
  EXPECT_EQ(reader.loopCount(), 99);
  QImage last;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(reader.read(&last)) << i;
    // Qt tells a frame's delay once the frame is read.
    EXPECT_EQ(reader.nextImageDelay(), i == 4 ? 2000 : 300) << i;
  }
  // The frames composite back to the picture: the plume of the last frame is white,
  // the mountain dark, within the colour cube's steps.
  const QColor plume = last.pixelColor(80 + 16, 40 - 20 - 12);
  // The point is the centre of the plume at step 4: 16 right of the middle, and 20 + 12 above the
  // peak at y = 40.
  EXPECT_GT(plume.lightness(), 200);
  const QColor mountain = last.pixelColor(80, 110);
  EXPECT_LT(mountain.lightness(), 90);
}

TEST(AnimatedGif, ADifferentlySizedFrameIsScaledToTheFirst) {
  TAnimatedGif gif(QString(), 0, true);
  ASSERT_TRUE(gif.AddImage(Frame(64, 48, 0), 100));
  ASSERT_TRUE(gif.AddImage(Frame(100, 30, 1), 100));
  QImageReader reader;
  // QBuffer works on this array without copying it, so it has to live as long as the reader uses
  // it.
  QByteArray bytes = gif.EncodeNow();
  QBuffer buffer(&bytes);
  reader.setDevice(&buffer);
  EXPECT_EQ(reader.imageCount(), 2);
  QImage image;
  ASSERT_TRUE(reader.read(&image));
  // The second read replaces the first frame, so the size checked below is that of the picture
  // added as 100 x 30.
  ASSERT_TRUE(reader.read(&image));
  EXPECT_EQ(image.size(), QSize(64, 48));
}

TEST(AnimatedGif, NothingIsWrittenWithoutFramesOrName) {
  TTempAppFolder folder;
  TAnimatedGif empty(QStringLiteral("c"), 0, false);
  // A null image is refused and not added, so the encoder still has no frame and saving fails
  // without creating a file.
  EXPECT_FALSE(empty.AddImage(QImage(), 100));
  EXPECT_FALSE(empty.SaveToFile(folder.FilePath(QStringLiteral("none.gif"))));
  EXPECT_FALSE(QFile::exists(folder.FilePath(QStringLiteral("none.gif"))));
  TAnimatedGif one(QStringLiteral("c"), 0, false);
  ASSERT_TRUE(one.AddImage(Frame(16, 16, 0), 100));
  EXPECT_FALSE(one.SaveToFile(QString()));
}

TEST(AnimatedGif, DecodingRefusesCutAndForeignStreams) {
  const QByteArray good = TAnimatedGif::GetGifStream(Frame(32, 24, 0), nullptr);
  TGifFrameBlocks blocks;
  ASSERT_TRUE(TAnimatedGif::DecodeGif(good, blocks));
  EXPECT_EQ(blocks.Header.Width, 32);
  EXPECT_EQ(blocks.Image.Height, 24);
  // The cuts range from an empty stream, through one with just the 13 bytes of signature and
  // screen descriptor, to one that lacks its last 20 bytes.
  for (qsizetype cut : {qsizetype(0), qsizetype(5), qsizetype(13), qsizetype(800), good.size() - 20})
    EXPECT_FALSE(TAnimatedGif::DecodeGif(good.left(cut), blocks)) << cut;
  EXPECT_FALSE(TAnimatedGif::DecodeGif(QByteArray("\x89PNG\r\n\x1a\n" + QByteArray(100, 'x')), blocks));
}
