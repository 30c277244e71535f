// libFuzzer target for the line protocol with the map program: any bytes, cut into
// pieces anywhere, are read without a crash; the messages do not depend on where the
// stream was cut; each message has a verb of small letters; and every
// message written is read back the same.
#include "FuzzSupport.h"
#include "TEdgeLink.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TEdgeLinkReader whole;
  const auto all = whole.Feed(bytes);
  // The same stream in pieces whose sizes come from the stream itself.
  TEdgeLinkReader pieces;
  std::vector<TEdgeLinkMessage> cut;
  qsizetype at = 0;
  for (size_t i = 0; at < bytes.size(); ++i) {
    const qsizetype step = 1 + (size ? data[i % size] % 17 : 0);
    for (auto& m : pieces.Feed(bytes.mid(at, step))) cut.push_back(m);
    at += step;
  }
  FUZZ_CHECK(cut.size() == all.size());
  FUZZ_CHECK(pieces.Dropped() == whole.Dropped());
  for (size_t i = 0; i < all.size(); ++i) {
    FUZZ_CHECK(all[i].Verb == cut[i].Verb && all[i].Text == cut[i].Text);
    FUZZ_CHECK(!all[i].Verb.isEmpty());
    for (const QChar c : all[i].Verb) FUZZ_CHECK(c >= u'a' && c <= u'z');
    // Written again, it reads back the same.
    TEdgeLinkReader again;
    const auto back = again.Feed(EncodeEdgeLink(all[i].Verb, all[i].Text));
    FUZZ_CHECK(back.size() == 1 && back[0].Verb == all[i].Verb && back[0].Text == all[i].Text);
  }
  return 0;
}
