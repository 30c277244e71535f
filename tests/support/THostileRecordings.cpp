#include "THostileRecordings.h"

#include <QFile>

#include <cstring>
#include <fstream>
#include <string>

#include <zlib.h>

namespace HostileRecordings {

QByteArray Header() { return QByteArrayLiteral("KELVOR-EPISODE 1\n"); }

QByteArray ZerosStream(int megabytes) {
  // After a full flush the compressor starts afresh, so every further megabyte of
  // zeros compresses to the same bytes: compress two, repeat the second.
  const QByteArray zeros(1 << 20, '\0');
  z_stream z{};
  deflateInit(&z, 9);
  const auto pass = [&](int flush, const QByteArray& input) {
    QByteArray out(64 * 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = uInt(input.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(out.size() - qsizetype(z.avail_out));
    return out;
  };
  QByteArray stream = pass(Z_FULL_FLUSH, zeros);
  const QByteArray again = pass(Z_FULL_FLUSH, zeros);
  for (int i = 1; i < megabytes; ++i) stream += again;
  stream += pass(Z_FINISH, {});  // its checksum is of two megabytes: an inflater stops at the first mismatch
  deflateEnd(&z);
  return stream;
}

QByteArray Packed(uint32_t statedSize, const QByteArray& zlibStream) {
  QByteArray packed(4, '\0');
  for (int i = 0; i < 4; ++i) packed[i] = char((statedSize >> (24 - 8 * i)) & 0xFF);
  return packed + zlibStream;
}

QByteArray Record(const QString& second, const QByteArray& packed) {
  return second.toLatin1() + ' ' + QByteArray::number(packed.size()) + '\n' + packed;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace HostileRecordings

TMemoryPeak::TMemoryPeak() {
  // "5" resets the peak resident size to the present one.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  FReset = bool(clear);
  FStartKB = StatusKB("VmRSS:");
}

int64_t TMemoryPeak::GrowthKB() const { return StatusKB("VmHWM:") - FStartKB; }

int64_t TMemoryPeak::StatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field)));
  return -1;
}
