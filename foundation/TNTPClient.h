#pragma once

#include "KelvorTypes.h"
#include "NetSettings.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Keeps the program's clock in step with a time server: synchronises on a
// schedule that starts dense and thins out (15 s, 30 s, 3 min, 10 min, then
// every 30 min) and refreshes the clock label once per second.
class TNTPClient {
 public:
  // Called on the user-interface thread with the clock text "hh:nn:ss" and
  // whether a synchronisation has been attempted (the label turns bold).
  using TClockLabelProc = std::function<void(const QString& text, bool bold)>;

  explicit TNTPClient(const TNtpSettings& settings);
  ~TNTPClient();
  TNTPClient(const TNTPClient&) = delete;
  TNTPClient& operator=(const TNTPClient&) = delete;

  void Start();
  void SetClockLabelProc(TClockLabelProc proc);
  // Applied settings, taken within a turn of the loop: a new server or port is
  // asked at once, a changed UTC option corrects the last measurement at once.
  void SetSettings(const TNtpSettings& settings);

  // The waits of the schedule, in seconds, by step number.
  static int ScheduleWaitSeconds(int count);
  // The machine's time-zone bias (UTC minus local time) in days.
  static TDateTime LocalBias();
  // Seconds and milliseconds of an offset for the log, e.g. "-1.250".
  static QString FormatOffset(TDateTime offsetDays);

  // Test hooks: the bias this client uses and when it next synchronises.
  void SetBiasForTest(TDateTime bias);
  void SynchronizeNowForTest();

 private:
  void Execute(std::stop_token stop);
  void Step();
  void Synchronize(const std::stop_token& stop);
  void TakeSettings();
  void StoreOffset(TDateTime measured);

  std::mutex FLock;  // guards the settings and the label procedure
  TNtpSettings FSettings;
  TClockLabelProc FClockLabelProc;
  std::atomic<bool> FResync{false};  // the server or port changed
  std::atomic<bool> FSettingsChanged{false};
  std::mutex FWaitLock;
  std::condition_variable_any FWake;  // applied settings end the loop's sleep

  std::atomic<TDateTime> FNextTime{0};  // also moved by the test hook from another thread
  int FCount = 0;
  const TDateTime FJapanBias = -0.375;
  TDateTime FBias = 0;
  bool FUTCEnabled = false;
  std::optional<TDateTime> FMeasured;  // the last measured offset, before the UTC correction
  std::jthread FThread;
};
