/*
 * Measures how long the program takes from its process start to the first paint of one widget, and
 * appends the result to a file. The constructor notes the time on two clocks, so the probe has to
 * be made at the very beginning of main. Watch then installs the probe as an event filter, and the
 * first paint event makes eventFilter write the text built by Line. Process start and monotonic
 * times belong to different clocks, which SinceProcessStartMs brings together.
 */
#include "TStartupProbe.h"

#include "TLog.h"

#include <QEvent>
#include <QFile>
#include <QWidget>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

int64_t ClockNs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The process's start in nanoseconds of CLOCK_BOOTTIME (field 22 of
// /proc/self/stat, in clock ticks since boot), or -1.
int64_t ProcessStartBootNs() {
  std::ifstream in("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in brackets may hold blanks and brackets: fields count from the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // The text now begins with a blank, which >> skips. After twenty reads, fields 3 to 22, the last
  // one is left in `field`.
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // After ')' comes field 3 (state); the start time is field 22.
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return -1;
  const long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return -1;
  try {
    // At 100 ticks a second a tick is 10,000,000 ns, so a field of 12345 gives 123.45 s after
    // boot.
    return int64_t(std::stoll(field)) * (1'000'000'000 / ticks);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

std::unique_ptr<TStartupProbe> TStartupProbe::FromEnvironment() {
  const char* file = std::getenv("KELVOR_STARTUP_PROBE");
  // A variable that is set but empty counts as unset.
  if (!file || !*file) return nullptr;
  return std::make_unique<TStartupProbe>(QString::fromLocal8Bit(file));
}

TStartupProbe::TStartupProbe(QString file) : FFile(std::move(file)), FMainNs(MonotonicNs()), FMainUs(RealTimeUs()) {}

int64_t TStartupProbe::MonotonicNs() { return ClockNs(CLOCK_MONOTONIC); }
int64_t TStartupProbe::RealTimeUs() { return ClockNs(CLOCK_REALTIME) / 1000; }

double TStartupProbe::SinceProcessStartMs(int64_t monotonicNs) {
  const int64_t start = ProcessStartBootNs();
  if (start < 0) return -1;
  // Boot time runs ahead of the monotonic clock by the time spent suspended; take that gap now.
  const int64_t gap = ClockNs(CLOCK_BOOTTIME) - ClockNs(CLOCK_MONOTONIC);
  // The gap moves the monotonic time onto the boot clock, where the start was read. With a gap of
  // 5 s, a start at 105 s and a monotonic time of 101 s, the result is 1000 ms.
  return double(monotonicNs + gap - start) / 1e6;
}

QString TStartupProbe::Line(int64_t paintNs, int64_t paintUs) const {
  return QStringLiteral("kelvor-startup main_ms=%1 map_ms=%2 main_mono_ns=%3 map_mono_ns=%4 main_real_us=%5 map_real_us=%6")
      .arg(SinceProcessStartMs(FMainNs), 0, 'f', 1)
      .arg(SinceProcessStartMs(paintNs), 0, 'f', 1)
      .arg(FMainNs)
      .arg(paintNs)
      .arg(FMainUs)
      .arg(paintUs);
}

void TStartupProbe::Watch(QWidget* widget) {
  FWatched = widget;
  if (widget) widget->installEventFilter(this);
}

bool TStartupProbe::eventFilter(QObject* watched, QEvent* event) {
  // A filter sees the event before the widget does, so the time noted is when painting begins, not
  // when it is done.
  if (watched == FWatched && event->type() == QEvent::Paint) {
    const int64_t now = MonotonicNs();
    const int64_t nowUs = RealTimeUs();
    // Removed before the file is written, so that later paints cost nothing and add no second
    // line.
    FWatched->removeEventFilter(this);
    FWatched = nullptr;
    try {
      QFile out(FFile);
      if (out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        out.write((Line(now, nowUs) + u'\n').toUtf8());
      else
        AddErrorLog(QStringLiteral("TStartupProbe.Write"), FFile + u':' + out.errorString());
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TStartupProbe.Write"), e);
    }
  }
  // The base class returns false, which lets the widget receive its paint event as usual.
  return QObject::eventFilter(watched, event);
}
