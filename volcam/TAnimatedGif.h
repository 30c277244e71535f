#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Writes one animated GIF89a from a sequence of pictures. Each frame is made a
// still GIF by giflib (colours reduced by Qt to a 6x6x6 cube with error
// diffusion, index 255 kept for transparency), read back into its blocks, and
// written behind one header without a global colour table: a comment, the
// looping extension, then per frame a graphic control extension and the image
// with its own 256-colour table. With optimisation on, every pixel that equals
// the previous frame's is transparent, so only what changed is stored.
enum TBlockType { btHeader, btAppExt, btCtrlExt, btImgBlock, btCommentExt, btTextExt, btTrailer, btUnknown };

struct THeaderBlock {
  std::array<uint8_t, 6> Signature{};  // "GIF89a"
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Flags = 0;  // bit 7: a global colour table follows; bits 0-2: n, 2^(n+1) entries
  uint8_t Background = 0;
  uint8_t Aspect = 0;
  std::array<uint8_t, 768> ColorTable{};
};

struct TGraphicControlExtension {
  uint8_t BlockSize = 4;
  uint8_t Flags = 0;  // bits 2-4: disposal; bit 0: a transparent index is given
  uint16_t Delay = 0;  // 1/100 s
  uint8_t TransparentIndex = 0;
  uint8_t Terminator = 0;
};

struct TImageBlock {
  uint16_t Left = 0;
  uint16_t Top = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t Flags = 0;  // bit 7: a local colour table follows; bits 0-2: n
  std::array<uint8_t, 768> ColorTable{};
  uint8_t MinCodeSize = 0;
  std::vector<QByteArray> SubBlocks;  // each 1..255 bytes, the compressed pixels unchanged
};

struct TCommentExtension {
  std::vector<QByteArray> SubBlocks;  // none for an empty comment
};

struct TApplicationExtension {
  uint16_t Loop = 0;  // 0: endless
};

// One entry of the block list.
struct TItemRec {
  TBlockType BlockType = btUnknown;
  QString Caption;
  QString Info;
  std::unique_ptr<THeaderBlock> Header;
  std::unique_ptr<TGraphicControlExtension> Control;
  std::unique_ptr<TImageBlock> Image;
  std::unique_ptr<TCommentExtension> Comment;
  std::unique_ptr<TApplicationExtension> Application;
};

// The blocks of one still GIF that a frame needs.
struct TGifFrameBlocks {
  THeaderBlock Header;
  TGraphicControlExtension Control;
  TImageBlock Image;
};

class TAnimatedGif {
 public:
  // `loop`: the looping count written into the file (0 repeats endlessly); a
  // negative count writes no looping extension, so the animation plays once.
  TAnimatedGif(const QString& comment, int loop, bool optimize);
  ~TAnimatedGif();
  TAnimatedGif(const TAnimatedGif&) = delete;
  TAnimatedGif& operator=(const TAnimatedGif&) = delete;

  // Adds a frame shown for `frameDisplayTime` ms; false when it could not be encoded.
  // A frame of another size than the first is scaled to the first's size.
  bool AddImage(const QImage& bitmap, int frameDisplayTime);
  // Writes the file, replacing it; false (nothing written) for an empty name,
  // no frames, or a write error.
  bool SaveToFile(const QString& fileName);
  // The whole file in memory; empty when there are no frames.
  QByteArray EncodeNow() const;

  int FrameCount() const { return FFrameCount; }
  const std::vector<std::unique_ptr<TItemRec>>& Blocks() const { return FBlockList; }

  // Reads a still GIF's header, first graphic control extension and first
  // image; false when the stream lacks one of them or is cut short.
  static bool DecodeGif(const QByteArray& stream, TGifFrameBlocks& blocks);
  // One frame as a still GIF; with `previous` (the same size), the pixels that
  // equal it get the transparent index. Empty on failure.
  static QByteArray GetGifStream(const QImage& frame, const QImage* previous);

 private:
  void AddAppExtension(int loop);
  void AddComment(const QString& comment);
  TItemRec* FindBlock(TBlockType type) const;

  std::vector<std::unique_ptr<TItemRec>> FBlockList;
  QString FComment;
  int FLoop = 0;
  bool FOptimize = false;
  QImage FLastBitmap;
  int FFrameCount = 0;
};
