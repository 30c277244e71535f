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
//   kelvor-startup main_ms=M map_ms=P main_mono_ns=A map_mono_ns=B
// M and P count from the process's start as the kernel states it in
// /proc/self/stat (10 ms steps); A and B are CLOCK_MONOTONIC, so a launcher that
// notes that clock just before exec can measure from exec to the microsecond.
class TStartupProbe : public QObject {
  Q_OBJECT

 public:
  // The probe the environment asks for, or none.
  static std::unique_ptr<TStartupProbe> FromEnvironment();
  explicit TStartupProbe(QString file);

  // Writes the line at the first paint of `widget`, once.
  void Watch(QWidget* widget);
  // The line as written, for a paint at monotonic time `paintNs`.
  QString Line(int64_t paintNs) const;
  // Milliseconds since the process started, by /proc/self/stat and CLOCK_BOOTTIME; -1 when unknown.
  static double SinceProcessStartMs(int64_t monotonicNs);
  static int64_t MonotonicNs();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString FFile;
  int64_t FMainNs = 0;
  QWidget* FWatched = nullptr;
};
