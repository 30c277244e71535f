/*
 * Keeps the shared clock in step with a time server and refreshes the clock label as the second
 * changes. One thread runs Execute: it takes up changed settings, asks the server when the
 * schedule or a flag says so, passes the answer through Judge and StoreOffset, then draws the
 * label and sleeps. Other threads only leave settings or flags and wake it. FLock guards the
 * settings and label callback, while FWaitLock belongs to the sleep.
 */
#include "TNTPClient.h"

#include "DateTimeUtils.h"
#include "TLog.h"
#include "TSntpClient.h"
#include "UiThread.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <utility>

TNTPClient::TNTPClient(const TNtpSettings& settings, TClock& clock, const TClosing& closing)
    : FClock(clock), FClosing(closing), FSettings(settings) {
  // Step below replaces this time, so the first exchange falls 15 seconds after construction, with
  // FCount already at 1.
  FNextTime = SystemNow();
  FCount = 0;
  FBias = LocalBias();
  FUTCEnabled = settings.UTCEnabled && std::fabs(FBias - FJapanBias) > 1e-9;
  Step();
}

TNTPClient::~TNTPClient() {
  // The thread uses this object's members, so it must have ended before they are destroyed.
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

void TNTPClient::Start() {
  if (FThread.joinable()) return;
  FThread = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

void TNTPClient::SetClockLabelProc(TClockLabelProc proc) {
  std::lock_guard lock(FLock);
  FClockLabelProc = std::move(proc);
}

void TNTPClient::SetSettings(const TNtpSettings& settings) {
  {
    std::lock_guard lock(FLock);
    if (settings == FSettings) return;
    // FResync also makes a running exchange with the old server give up, through the Abort check
    // in Synchronize.
    if (settings.Server != FSettings.Server || settings.Port != FSettings.Port) FResync = true;
    FSettings = settings;
  }
  {
    // The flag is set under the lock the sleeper holds while testing it; otherwise the wake-up
    // could fall between its test and its sleep and be lost.
    std::lock_guard wake(FWaitLock);
    FSettingsChanged = true;
  }
  FWake.notify_all();
}

void TNTPClient::TakeSettings() {
  bool utcSetting = false, resync = false;
  {
    std::lock_guard lock(FLock);
    utcSetting = FSettings.UTCEnabled;
    resync = FResync.exchange(false);
  }
  const bool utc = utcSetting && std::fabs(FBias - FJapanBias) > 1e-9;
  if (utc != FUTCEnabled) {
    FUTCEnabled = utc;
    // The correction applies to the last measurement at once, without a new exchange.
    if (FMeasured) StoreOffset(*FMeasured);
  }
  // A new server is asked at once; the schedule then goes on from where it was.
  if (resync) {
    FNextTime = SystemNow();
    FPendingSeconds.reset();  // the old server's answer cannot be confirmed by the new one
  }
}

// FMeasured keeps the raw offset without the zone correction, so TakeSettings can pass it in again
// without applying the correction twice.
void TNTPClient::StoreOffset(TDateTime measured) {
  FMeasured = measured;
  TDateTime offset = measured;
  if (FUTCEnabled) offset = offset + FBias - FJapanBias;
  FClock.SetOffset(offset);
  FClock.SetSynchronized(true);
  AddLogText(ltDebug, QStringLiteral("Time Lag: ") + FormatOffset(offset) + QStringLiteral(" sec"));
}

int TNTPClient::ScheduleWaitSeconds(int count) {
  static const int waits[] = {15, 30, 180, 600, 1800};
  return count >= 0 && count <= 4 ? waits[count] : 1800;
}

// Days to add to local time to reach UTC: a zone 9 hours ahead has tm_gmtoff 32400 and gives
// -0.375.
TDateTime TNTPClient::LocalBias() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return -double(local.tm_gmtoff) / SecsPerDay;
}

// The sign is taken off first because integer division would lose it below one second: -0.05 s is
// -50 ms and becomes "-0.050".
QString TNTPClient::FormatOffset(TDateTime offsetDays) {
  const int64_t ms = std::llround(offsetDays * MSecsPerDay);
  const int64_t a = ms < 0 ? -ms : ms;
  return QStringLiteral("%1%2.%3")
      .arg(ms < 0 ? QStringLiteral("-") : QString())
      .arg(a / 1000)
      .arg(a % 1000, 3, 10, QChar(u'0'));
}

void TNTPClient::SetBiasForTest(TDateTime bias) {
  FBias = bias;
  std::lock_guard lock(FLock);
  FUTCEnabled = FSettings.UTCEnabled && std::fabs(FBias - FJapanBias) > 1e-9;
}

void TNTPClient::SynchronizeNowForTest() {
  // A flag, not the schedule: an exchange running now would otherwise put its
  // next time over the request when it ends.
  {
    std::lock_guard wake(FWaitLock);
    FSyncAsked = true;
  }
  FWake.notify_all();
}

// Waits run 15, 30, 180, 600, then 1800 seconds for every later step, whether or not the exchange
// succeeded.
void TNTPClient::Step() {
  FNextTime = SystemNow() + ScheduleWaitSeconds(FCount) / SecsPerDay;
  ++FCount;
}

bool TNTPClient::Judge(double measuredSeconds, QString& why) {
  const TDateTime serverTime = SystemNow() + measuredSeconds / SecsPerDay;
  if (serverTime < EncodeDateTime(EarliestYear, 1, 1) || serverTime >= EncodeDateTime(EndYear, 1, 1)) {
    why = QStringLiteral("answer refused: the server's time %1 is not plausible")
              .arg(FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), serverTime));
    return false;
  }
  const double inUse = FMeasured ? *FMeasured * SecsPerDay : 0.0;
  // A held answer is used up here, so only the next plausible answer can confirm it. If that one
  // is also large and disagrees, it becomes the new held answer.
  const std::optional<double> pending = std::exchange(FPendingSeconds, std::nullopt);
  if (std::fabs(measuredSeconds - inUse) <= LargeCorrectionSeconds) return true;
  if (pending && std::fabs(measuredSeconds - *pending) <= AgreeSeconds) return true;
  FPendingSeconds = measuredSeconds;
  why = QStringLiteral("answer held: a correction of %1 sec is used only when the next answer agrees")
            .arg(FormatOffset((measuredSeconds - inUse) / SecsPerDay));
  return false;
}

// True does not mean success: it asks Execute for an early repeat while a large correction awaits
// confirmation. A stored offset and a failed exchange both give false.
bool TNTPClient::Synchronize(const std::stop_token& stop) {
  TSntpClient client;
  {
    // Only the copy is made under the lock, so SetSettings need not wait for a slow server.
    std::lock_guard lock(FLock);
    client.Host = FSettings.Server;
    client.Port = FSettings.Port;
  }
  client.ReceiveTimeoutMs = 8000;
  // An exchange with a server that was just replaced is not waited out.
  client.Abort = [&] { return stop.stop_requested() || FClosing.Requested() || FResync; };
  double offsetSeconds = 0;
  QString error;
  if (!client.Exchange(offsetSeconds, error)) {
    if (!FResync) AddLog(ltNetError, QStringLiteral("TNTPClient.DoNow"), error);
    return false;
  }
  if (!Judge(offsetSeconds, error)) {
    AddLog(ltNetError, QStringLiteral("TNTPClient.DoNow"), error);
    return FPendingSeconds.has_value();
  }
  StoreOffset(offsetSeconds / SecsPerDay);
  return false;
}

void TNTPClient::Execute(std::stop_token stop) {
  int64_t lastSecond = -1;
  while (!stop.stop_requested() && !FClosing.Requested()) {
    if (FSettingsChanged.exchange(false)) TakeSettings();
    if (FSyncAsked.exchange(false) || SystemNow() >= FNextTime) {
      bool confirm = false;
      try {
        confirm = Synchronize(stop);
      } catch (const std::exception& e) {
        AddLog(ltNetError, QStringLiteral("TNTPClient.DoNow"), ExceptionText(e));
      }
      // A large correction is confirmed (or not) shortly, outside the schedule.
      if (confirm && FConfirmations < MaxConfirmations) {
        ++FConfirmations;
        FNextTime = SystemNow() + ConfirmAfterSeconds / SecsPerDay;
      } else {
        FConfirmations = 0;
        Step();
      }
    }
    try {
      const TDateTime now = FClock.Now();
      // The small addition keeps a whole second, stored slightly low as a fraction of a day, from
      // counting as the previous one.
      const int64_t second = int64_t(std::floor(now * SecsPerDay + 1e-6));
      if (second != lastSecond) {
        lastSecond = second;
        TClockLabelProc proc;
        {
          // The callback is copied so that FLock is free while waiting for the UI thread, which
          // may itself be calling SetSettings.
          std::lock_guard lock(FLock);
          proc = FClockLabelProc;
        }
        if (proc) {
          const QString text = FormatDateTime(QStringLiteral("hh:nn:ss"), now);
          const bool bold = FCount > 1;
          RunOnUIThreadAndWait([&] { proc(text, bold); }, stop);
        }
      }
    } catch (const std::exception& e) {
      LogException(QStringLiteral("TNTPClient.Execute"), e);
    }
    // Sleeps to the next second of the clock, when the label changes; applied
    // settings and a stop end the sleep at once.
    const TDateTime now = FClock.Now();
    // At 250 ms past the second this gives 1000 - 250 + 2 = 752 ms, landing just after the change.
    const auto toNextSecond = std::chrono::milliseconds(
        1000 - int64_t(std::floor(now * SecsPerDay * 1000.0 + 0.5)) % 1000 + 2);
    std::unique_lock lock(FWaitLock);
    FWake.wait_for(lock, stop, std::min(toNextSecond, std::chrono::milliseconds(1000)),
                   [this] { return FSettingsChanged.load() || FSyncAsked.load(); });
  }
}
