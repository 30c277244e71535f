#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

// Start-up timing for tools/measure-startup.sh: made in `main` only when the
// environment names a file (KELVOR_STARTUP_PROBE), it notes when `main` began
// and, at the first paint of the widget it watches (the map box), appends one
// line to that file:
//   kelvor-startup main_ms=M map_ms=P main_mono_ns=A map_mono_ns=B main_real_us=C map_real_us=D
// M and P count from the process's start as the kernel states it in
// /proc/self/stat (10 ms steps); A and B are CLOCK_MONOTONIC (perf's clock with
// -k CLOCK_MONOTONIC), C and D CLOCK_REALTIME in microseconds (bash's
// $EPOCHREALTIME), so a launcher that notes either just before exec measures
// from exec to the microsecond.
class TStartupProbe : public QObject {
  Q_OBJECT

 public:
  // The probe the environment asks for, or none.
  static std::unique_ptr<TStartupProbe> FromEnvironment();
  explicit TStartupProbe(QString file);

  // Writes the line at the first paint of `widget`, once.
  void Watch(QWidget* widget);
  // The line as written, for a paint at monotonic time `paintNs` and real time `paintUs`.
  QString Line(int64_t paintNs, int64_t paintUs) const;
  // Milliseconds since the process started, by /proc/self/stat and CLOCK_BOOTTIME; -1 when unknown.
  static double SinceProcessStartMs(int64_t monotonicNs);
  static int64_t MonotonicNs();
  static int64_t RealTimeUs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString FFile;
  int64_t FMainNs = 0;
  int64_t FMainUs = 0;
  QWidget* FWatched = nullptr;
};
