// libFuzzer target for the reading of a still GIF back into its blocks: any
// bytes are read without reading past their end, and a stream that is accepted
// has an image whose sub-blocks are 1..255 bytes long.
#include "FuzzSupport.h"
#include "TAnimatedGif.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzUseTempFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TGifFrameBlocks blocks;
  if (!TAnimatedGif::DecodeGif(bytes, blocks)) return 0;
  for (const QByteArray& b : blocks.Image.SubBlocks) FUZZ_CHECK(b.size() >= 1 && b.size() <= 255);
  return 0;
}
