/*
 * Builds an animated GIF by encoding each picture as a still GIF, taking that stream apart and
 * keeping its blocks for one joint file. AddImage drives this: GetGifStream encodes, DecodeGif
 * parses, and the blocks are appended to FBlockList, with the header, loop and comment items going
 * in ahead of the first frame. EncodeNow turns the list into bytes without changing it, so more
 * frames can be added afterwards, and SaveToFile stores those bytes. When optimising, FLastBitmap
 * carries the last accepted frame to the next call for comparison.
 */
#include "TAnimatedGif.h"

#include "TLog.h"

#include <QSaveFile>

#include <gif_lib.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <exception>

namespace {

// The last slot of a 256-entry table. GetGifStream limits real colours to indices 0 to 254, so no
// visible pixel can carry this value.
constexpr uint8_t TransparentIndex = 255;

// The names are indexed by the enum's value, so their order must follow TBlockType.
QString Caption(TBlockType type) {
  static const char* const names[] = {"Header",         "ApplicationExtension", "GraphicControlExtension", "ImageBlock",
                                      "CommentExtension", "TextExtension",      "Trailer",                 "Unknown"};
  QString caption = QString::fromLatin1(names[type]);
  if (type == btCtrlExt || type == btImgBlock) caption += QStringLiteral("(0)");
  return caption;
}

// Leaves the payload pointers null. The caller must fill the one that belongs to the type, because
// EncodeNow goes by BlockType and dereferences it without a check.
std::unique_ptr<TItemRec> NewItem(TBlockType type) {
  auto item = std::make_unique<TItemRec>();
  item->BlockType = type;
  item->Caption = Caption(type);
  return item;
}

// Reads a GIF stream front to back; every read is checked against its end.
class TReader {
 public:
  // Keeps only a pointer into the array, which must outlive the reader and stay unmodified.
  explicit TReader(const QByteArray& bytes) : FData(reinterpret_cast<const uint8_t*>(bytes.constData())), FSize(bytes.size()) {}
  bool AtEnd() const { return FPos >= FSize; }
  bool Byte(uint8_t& v) {
    if (FPos + 1 > FSize) return false;
    v = FData[FPos++];
    return true;
  }
  // GIF stores words low byte first: the bytes 40 01 give 0x0140, which is 320.
  bool Word(uint16_t& v) {
    if (FPos + 2 > FSize) return false;
    v = uint16_t(FData[FPos] | (FData[FPos + 1] << 8));
    FPos += 2;
    return true;
  }
  // Only the source is checked here; the caller must provide room for `n` bytes. On failure
  // nothing is copied and the position stays.
  bool Bytes(uint8_t* out, qsizetype n) {
    if (n < 0 || FPos + n > FSize) return false;
    std::memcpy(out, FData + FPos, size_t(n));
    FPos += n;
    return true;
  }
  bool Skip(qsizetype n) {
    if (n < 0 || FPos + n > FSize) return false;
    FPos += n;
    return true;
  }
  // Data sub-blocks up to the zero length; kept in `out` when given.
  bool SubBlocks(std::vector<QByteArray>* out) {
    // Each sub-block is a length byte of 1 to 255 and that many bytes. Data that ends before the
    // zero length gives false, though `out` may already hold some blocks.
    uint8_t len = 0;
    while (Byte(len)) {
      if (len == 0) return true;
      if (FPos + len > FSize) return false;
      if (out) out->emplace_back(reinterpret_cast<const char*>(FData + FPos), len);
      FPos += len;
    }
    return false;
  }

 private:
  const uint8_t* FData;
  qsizetype FSize;
  qsizetype FPos = 0;
};

// The low three bits n stand for 2^(n+1) colours of 3 bytes. Flags 0x87 give n = 7, so 256 colours
// and 768 bytes, the largest result and exactly the size of the ColorTable arrays.
qsizetype TableBytes(uint8_t flags) { return 3 * (qsizetype(1) << ((flags & 7) + 1)); }

// Low byte first, the counterpart of TReader::Word: 500 is 0x01F4 and is written as F4 01.
void PutWord(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

// Does not write the closing zero length; the caller appends it. Blocks must hold 1 to 255 bytes,
// as the size goes into one byte and a zero would end the data early.
void WriteData(QByteArray& out, const std::vector<QByteArray>& subBlocks) {
  for (const QByteArray& b : subBlocks) {
    out.append(char(uint8_t(b.size())));
    out.append(b);
  }
}

// The output callback of giflib; UserData is the array handed to EGifOpen. Returning the full
// length reports that everything was written.
int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

}  // namespace

TAnimatedGif::TAnimatedGif(const QString& comment, int loop, bool optimize)
    : FComment(comment), FLoop(loop), FOptimize(optimize) {}

TAnimatedGif::~TAnimatedGif() = default;

// The giflib file and colour map are raw pointers, released on both the normal path and in the
// handler. Each is set to null once released, so that the handler cannot release it twice.
QByteArray TAnimatedGif::GetGifStream(const QImage& frame, const QImage* previous) {
  QByteArray stream;
  GifFileType* gif = nullptr;
  ColorMapObject* map = nullptr;
  try {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    // Qt reduces a picture of more than 256 colours to its 6x6x6 cube with
    // error diffusion; fewer colours are kept exactly. Either way at most 255
    // are used here, so index 255 stays free for "unchanged".
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
    QList<QRgb> palette = indexed.colorTable();
    if (indexed.isNull() || palette.isEmpty()) return QByteArray();
    if (palette.size() > 255) {
      // Exactly 256 colours: the last one gives way to its nearest neighbour.
      const QRgb last = palette[255];
      // Nearest means the smallest squared distance in RGB: a difference of (3, 4, 0) counts as
      // 25. The strict comparison lets the lowest index win a tie.
      int nearest = 0;
      int best = INT_MAX;
      for (int i = 0; i < 255; ++i) {
        const int dr = qRed(palette[i]) - qRed(last), dg = qGreen(palette[i]) - qGreen(last),
                  db = qBlue(palette[i]) - qBlue(last);
        if (dr * dr + dg * dg + db * db < best) best = dr * dr + dg * dg + db * db, nearest = i;
      }
      // Pixels still at 255 would turn transparent in an optimised frame, so they are moved before
      // the palette is cut.
      for (int y = 0; y < indexed.height(); ++y) {
        uchar* line = indexed.scanLine(y);
        for (int x = 0; x < indexed.width(); ++x)
          if (line[x] == 255) line[x] = uchar(nearest);
      }
      palette.resize(255);
    }

    // The map has 256 entries however few colours are used, the rest staying black. This gives
    // giflib the power of two it needs and makes each frame's table 768 bytes.
    GifColorType colors[256]{};
    for (int i = 0; i < palette.size(); ++i)
      colors[i] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])), GifByteType(qBlue(palette[i]))};
    map = GifMakeMapObject(256, colors);
    int error = 0;
    gif = EGifOpen(&stream, WriteToBuffer, &error);
    if (!gif || !map) throw std::runtime_error("giflib cannot start a stream");
    // Selects GIF89a, the version that defines the graphic control extension written below.
    EGifSetGifVersion(gif, true);
    const int w = indexed.width();
    const int h = indexed.height();
    if (EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_ERROR) throw std::runtime_error("screen descriptor");

    // The row comparison below walks both pictures with the same coordinates, so a `previous` of
    // another size is ignored and the frame is written in full.
    const bool optimise = previous && previous->size() == frame.size();
    GraphicsControlBlock gcb{};
    // Transparent pixels show what earlier frames left on the canvas, so no disposal that would
    // erase it may be asked for.
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    // AddImage puts the real delay into the decoded block.
    gcb.DelayTime = 0;
    gcb.TransparentColor = optimise ? TransparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_ERROR) throw std::runtime_error("control extension");
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR) throw std::runtime_error("image descriptor");

    QImage before;
    if (optimise) before = previous->convertToFormat(QImage::Format_RGB32);
    QByteArray row(w, '\0');
    for (int y = 0; y < h; ++y) {
      std::memcpy(row.data(), indexed.constScanLine(y), size_t(w));
      if (optimise) {
        // The comparison uses the colours before dithering. Error diffusion can give an unchanged
        // pixel a different index, which would make it look changed.
        const QRgb* now = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const QRgb* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        for (int x = 0; x < w; ++x)
          if (now[x] == was[x]) row[x] = char(TransparentIndex);
      }
      if (EGifPutLine(gif, reinterpret_cast<GifPixelType*>(row.data()), w) == GIF_ERROR)
        throw std::runtime_error("pixels");
    }
    // Closing writes the trailer, so the stream is complete only after this call. The result is
    // examined after both pointers are cleared, since a throw before that would lead the handler
    // to them again.
    const int closed = EGifCloseFile(gif, &error);
    gif = nullptr;
    GifFreeMapObject(map);
    map = nullptr;
    if (closed == GIF_ERROR) throw std::runtime_error("closing");
    return stream;
  } catch (const std::exception& e) {
    if (gif) EGifCloseFile(gif, nullptr);
    if (map) GifFreeMapObject(map);
    LogException(QStringLiteral("(TAnimatedGif)GetGifStream"), e);
    return QByteArray();
  }
}

// Fills `blocks` as it reads, so after a false result they may be partly set and should not be
// used.
bool TAnimatedGif::DecodeGif(const QByteArray& stream, TGifFrameBlocks& blocks) {
  if (stream.isEmpty()) return false;
  TReader r(stream);
  THeaderBlock& h = blocks.Header;
  if (!r.Bytes(h.Signature.data(), 6) || !r.Word(h.Width) || !r.Word(h.Height) || !r.Byte(h.Flags) ||
      !r.Byte(h.Background) || !r.Byte(h.Aspect))
    return false;
  if (std::memcmp(h.Signature.data(), "GIF", 3) != 0) return false;
  // Bit 7 announces a global colour table, which directly follows the 13 bytes read so far.
  if ((h.Flags & 0x80) && !r.Bytes(h.ColorTable.data(), TableBytes(h.Flags))) return false;

  bool haveControl = false;
  bool haveImage = false;
  // Counts bytes that begin no known block, over the whole stream: eight are stepped over, the
  // ninth ends decoding.
  int strange = 0;
  uint8_t b = 0;
  // Stops as soon as both blocks are found, or at the trailer byte 0x3B or the end of the data.
  // Whatever follows the pair is not read.
  while (!(haveControl && haveImage) && r.Byte(b) && b != 0x3B) {
    if (b == 0x2C) {
      TImageBlock& img = blocks.Image;
      // If a second image comes before any control extension it replaces the first; without the
      // reset its sub-blocks would be added to the earlier ones.
      img = TImageBlock{};
      if (!r.Word(img.Left) || !r.Word(img.Top) || !r.Word(img.Width) || !r.Word(img.Height) || !r.Byte(img.Flags))
        return false;
      if ((img.Flags & 0x80) && !r.Bytes(img.ColorTable.data(), TableBytes(img.Flags))) return false;
      if (!r.Byte(img.MinCodeSize) || !r.SubBlocks(&img.SubBlocks)) return false;
      haveImage = true;
    } else if (b == 0x21) {
      uint8_t label = 0;
      if (!r.Byte(label)) return false;
      if (label == 0xF9) {
        TGraphicControlExtension& c = blocks.Control;
        if (!r.Byte(c.BlockSize) || !r.Byte(c.Flags) || !r.Word(c.Delay) || !r.Byte(c.TransparentIndex) ||
            !r.Byte(c.Terminator))
          return false;
        haveControl = true;
      } else if (label == 0x01) {
        // Plain text: its fixed fields, then its text; not kept.
        if (!r.Skip(1 + 2 + 2 + 2 + 2 + 1 + 1 + 1 + 1) || !r.SubBlocks(nullptr)) return false;
      } else if (label == 0xFE || label == 0xFF) {
        // An application extension has a sized identifier block before its data, while a comment
        // goes straight to its sub-blocks.
        if (label == 0xFF) {
          uint8_t size = 0;
          if (!r.Byte(size) || !r.Skip(size)) return false;
        }
        if (!r.SubBlocks(nullptr)) return false;
      } else if (!r.SubBlocks(nullptr)) {
        return false;
      }
    } else if (++strange >= 9) {
      return false;
    }
  }
  return haveControl && haveImage;
}

// Large counts are capped, not wrapped: 70000 becomes 65535, where a plain cast would give 4464.
void TAnimatedGif::AddAppExtension(int loop) {
  if (loop < 0) return;
  auto item = NewItem(btAppExt);
  item->Application = std::make_unique<TApplicationExtension>();
  item->Application->Loop = uint16_t(std::min(loop, 0xFFFF));
  FBlockList.push_back(std::move(item));
}

void TAnimatedGif::AddComment(const QString& comment) {
  try {
    auto item = NewItem(btCommentExt);
    item->Comment = std::make_unique<TCommentExtension>();
    // The text as the system writes it (UTF-8), in sub-blocks of at most 255 bytes.
    const QByteArray bytes = comment.toUtf8();
    // 600 bytes become blocks of 255, 255 and 90. An empty text gives no blocks, and EncodeNow
    // then leaves the extension out.
    for (qsizetype at = 0; at < bytes.size(); at += 255) item->Comment->SubBlocks.push_back(bytes.mid(at, 255));
    FBlockList.push_back(std::move(item));
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TCommentExtension.Create"), e);
  }
}

// Returns the first match or null. The list keeps ownership, and the pointer stays valid while the
// list grows because each item is allocated separately.
TItemRec* TAnimatedGif::FindBlock(TBlockType type) const {
  for (const auto& item : FBlockList)
    if (item->BlockType == type) return item.get();
  return nullptr;
}

// The list is touched only after encoding and decoding have succeeded, so a frame rejected by
// either leaves the animation as it was.
bool TAnimatedGif::AddImage(const QImage& source, int frameDisplayTime) {
  try {
    if (source.isNull()) return false;
    QImage bitmap = source;
    if (const TItemRec* first = FindBlock(btHeader)) {
      const QSize size(first->Header->Width, first->Header->Height);
      if (bitmap.size() != size) bitmap = bitmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const bool optimise = FOptimize && !FBlockList.empty() && !FLastBitmap.isNull();
    const QByteArray stream = GetGifStream(bitmap, optimise ? &FLastBitmap : nullptr);
    if (stream.isEmpty()) return false;
    auto blocks = std::make_unique<TGifFrameBlocks>();
    if (!DecodeGif(stream, *blocks)) {
      AddErrorLog(QStringLiteral("TAnimatedGif.DecodeGif"), QStringLiteral("the frame lacks a header, control or image"));
      return false;
    }
    // CheckColorTable: no disposal; the frame's table travels with its image.
    blocks->Control.Flags &= 0xE3;
    // EncodeNow writes no global table, so the colours have to move into the image or they would
    // be lost. 0x87 is bit 7 for a local table plus size bits 7, meaning 256 colours.
    if (blocks->Header.Flags & 0x80) {
      blocks->Image.ColorTable = blocks->Header.ColorTable;
      blocks->Image.Flags = 0x87;
      blocks->Header.Flags &= 0x7F;
    }
    // Milliseconds become hundredths of a second, rounded down: 250 gives 25 and 5 gives 0.
    // Negative times also give 0.
    blocks->Control.Delay = uint16_t(std::clamp(frameDisplayTime / 10, 0, 0xFFFF));

    if (FFrameCount == 0) {
      auto header = NewItem(btHeader);
      header->Header = std::make_unique<THeaderBlock>(blocks->Header);
      FBlockList.push_back(std::move(header));
      AddAppExtension(FLoop);
      if (!FComment.isEmpty()) AddComment(FComment);
    }
    // A graphic control extension applies to the image that follows it, so the two items must stay
    // next to each other in this order.
    auto control = NewItem(btCtrlExt);
    control->Control = std::make_unique<TGraphicControlExtension>(blocks->Control);
    FBlockList.push_back(std::move(control));
    auto image = NewItem(btImgBlock);
    image->Image = std::make_unique<TImageBlock>(std::move(blocks->Image));
    FBlockList.push_back(std::move(image));
    ++FFrameCount;
    // Keeps the picture after scaling, in full colour and without transparent pixels, so the next
    // frame compares at equal size with what the viewer should see.
    if (FOptimize) FLastBitmap = bitmap;
    return true;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TAnimatedGif.AddImage"), e);
    return false;
  }
}

// The header, comment and loop count are looked up by type and written first, so their places in
// the list do not matter. Only frame blocks depend on list order.
QByteArray TAnimatedGif::EncodeNow() const {
  QByteArray out;
  try {
    const TItemRec* headerItem = FindBlock(btHeader);
    if (!headerItem) return QByteArray();
    const THeaderBlock& h = *headerItem->Header;
    out.append(reinterpret_cast<const char*>(h.Signature.data()), 6);
    PutWord(out, h.Width);
    PutWord(out, h.Height);
    // Bit 7 is cleared because no global colour table follows; a set bit would make a decoder read
    // the next blocks as colours.
    out.append(char(h.Flags & 0x7F));
    out.append(char(h.Background));
    out.append(char(h.Aspect));
    if (const TItemRec* c = FindBlock(btCommentExt); c && !c->Comment->SubBlocks.empty()) {
      out.append("\x21\xFE", 2);
      WriteData(out, c->Comment->SubBlocks);
      out.append('\0');
    }
    // 0x0B is the length of the 11-character identifier. The sub-block after it has length 3: the
    // byte 01 and the two-byte loop count.
    if (const TItemRec* a = FindBlock(btAppExt)) {
      out.append("\x21\xFF\x0B", 3);
      out.append("NETSCAPE2.0", 11);
      out.append("\x03\x01", 2);
      PutWord(out, a->Application->Loop);
      out.append('\0');
    }
    // Writes the control and image items in the order they were added and passes over the other
    // types.
    for (const auto& item : FBlockList) {
      if (item->BlockType == btCtrlExt) {
        const TGraphicControlExtension& c = *item->Control;
        out.append("\x21\xF9", 2);
        out.append(char(c.BlockSize));
        out.append(char(c.Flags));
        PutWord(out, c.Delay);
        out.append(char(c.TransparentIndex));
        out.append(char(c.Terminator));
      } else if (item->BlockType == btImgBlock) {
        const TImageBlock& img = *item->Image;
        out.append(char(0x2C));
        PutWord(out, img.Left);
        PutWord(out, img.Top);
        PutWord(out, img.Width);
        PutWord(out, img.Height);
        out.append(char(img.Flags));
        // The table's length is derived from the same flags byte that was just written, so a
        // reader computes the same size.
        if (img.Flags & 0x80) out.append(reinterpret_cast<const char*>(img.ColorTable.data()), TableBytes(img.Flags));
        out.append(char(img.MinCodeSize));
        WriteData(out, img.SubBlocks);
        out.append('\0');
      }
    }
    out.append(char(0x3B));
    return out;
  } catch (const std::exception& e) {
    LogException(QStringLiteral("TAnimatedGif.EncodeNow"), e);
    return QByteArray();
  }
}

// The bytes are built in full before the file is opened. QSaveFile writes to a temporary file and
// replaces the target only on commit, so a failed or short write leaves an existing file as it
// was.
bool TAnimatedGif::SaveToFile(const QString& fileName) {
  if (fileName.isEmpty() || FBlockList.empty()) return false;
  const QByteArray bytes = EncodeNow();
  if (bytes.isEmpty()) return false;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    AddErrorLog(QStringLiteral("TAnimatedGif.SaveToFile"), file.errorString() + QStringLiteral(": ") + fileName);
    return false;
  }
  return true;
}
