// libFuzzer target for the reader of P2PQuake's messages: any text is read without a
// crash; every message kept has an id and one of the codes read, with the body of
// its code; and a text is either read or said to be bad, never silently lost.
#include "FuzzSupport.h"
#include "P2PMessage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  const TP2PReadResult read = ReadP2PMessages(text);
  for (const TP2PMessage& m : read.Messages) {
    FUZZ_CHECK(!m.Id.isEmpty());
    FUZZ_CHECK((m.Code == 556 && std::holds_alternative<TP2PEEW>(m.Body)) ||
               (m.Code == 551 && std::holds_alternative<TP2PQuake>(m.Body)) ||
               (m.Code == 552 && std::holds_alternative<TP2PTsunami>(m.Body)));
    if (m.Code == 556) FUZZ_CHECK(!std::get<TP2PEEW>(m.Body).EventId.isEmpty());
  }
  QByteArray bare = text;
  bare.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
  FUZZ_CHECK(!read.Messages.empty() || !read.Problems.isEmpty() || read.OtherCodes > 0 || bare == "[]");
  return 0;
}
