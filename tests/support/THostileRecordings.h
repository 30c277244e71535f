#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Recording files as a hostile hand or a long session leaves them, built byte by
// byte (never with the program's own writer), and a probe of the memory a test uses.
namespace HostileRecordings {

// The header line of a recording.
QByteArray Header();
// A zlib stream that inflates to `megabytes` MB of zero bytes: about 1 KB per MB,
// built without ever holding the zeros.
QByteArray ZerosStream(int megabytes);
// Packed data as qCompress lays it out: the stated unpacked size (big-endian), then the stream.
QByteArray Packed(uint32_t statedSize, const QByteArray& zlibStream);
// One record: "yyyymmddhhnnss LENGTH" + LF, then the packed data.
QByteArray Record(const QString& second, const QByteArray& packed);
// Writes `bytes` to `path`; false when it cannot.
bool WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace HostileRecordings

// The growth of the process's peak resident memory since construction (VmHWM of
// /proc/self/status, reset through /proc/self/clear_refs at construction).
class TMemoryPeak {
 public:
  TMemoryPeak();
  bool Reset() const { return FReset; }  // the kernel took the reset
  int64_t GrowthKB() const;

 private:
  static int64_t StatusKB(const char* field);
  int64_t FStartKB = 0;
  bool FReset = false;
};
