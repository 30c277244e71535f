#pragma once

#include "KelvorTypes.h"
#include "NetSettings.h"
#include "TClock.h"
#include "TClosing.h"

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
// One answer never throws the clock far: an answer dated outside the years the
// program can run in is refused, and a correction of more than a few minutes
// is used only once a second answer, asked for shortly after, agrees with it.
// A refused answer leaves the offset in use as it was and is logged once.
class TNTPClient {
 public:
  // Called on the user-interface thread with the clock text "hh:nn:ss" and
  // whether a synchronisation has been attempted (the label turns bold).
  using TClockLabelProc = std::function<void(const QString& text, bool bold)>;

  // Sets the offset of `clock`; ends once `closing` is requested. Both outlive it.
  TNTPClient(const TNtpSettings& settings, TClock& clock, const TClosing& closing);
  ~TNTPClient();
  TNTPClient(const TNTPClient&) = delete;
  TNTPClient& operator=(const TNTPClient&) = delete;

  void Start();
  void SetClockLabelProc(TClockLabelProc proc);
  // Applied settings, taken within a turn of the loop: a new server or port is
  // asked at once, a changed UTC option corrects the last measurement at once.
  void SetSettings(const TNtpSettings& settings);

  // A correction of more than this (from the offset in use) waits for a second answer.
  static constexpr double LargeCorrectionSeconds = 300;
  // Two answers agree when their offsets lie this close.
  static constexpr double AgreeSeconds = 1.0;
  // The second answer is asked for this long after the first, at most this many times in a row.
  static constexpr int ConfirmAfterSeconds = 2;
  static constexpr int MaxConfirmations = 3;
  // A server time before the first or from the second of these years is no time
  // the program can be running at.
  static constexpr int EarliestYear = 2024;
  static constexpr int EndYear = 2080;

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
  // True when the answer waits for a second one to agree.
  bool Synchronize(const std::stop_token& stop);
  // Whether a measured offset may be used now; when not, `why` says so.
  bool Judge(double measuredSeconds, QString& why);
  void TakeSettings();
  void StoreOffset(TDateTime measured);

  TClock& FClock;
  const TClosing& FClosing;
  std::mutex FLock;  // guards the settings and the label procedure
  TNtpSettings FSettings;
  TClockLabelProc FClockLabelProc;
  std::atomic<bool> FResync{false};  // the server or port changed
  std::atomic<bool> FSettingsChanged{false};
  std::atomic<bool> FSyncAsked{false};  // the test hook: exchange at once (ends the loop's sleep)
  std::mutex FWaitLock;
  std::condition_variable_any FWake;  // applied settings end the loop's sleep

  std::atomic<TDateTime> FNextTime{0};
  int FCount = 0;
  const TDateTime FJapanBias = -0.375;
  TDateTime FBias = 0;
  bool FUTCEnabled = false;
  std::optional<TDateTime> FMeasured;  // the offset in use as measured, before the UTC correction
  std::optional<double> FPendingSeconds;  // a large correction awaiting a second answer
  int FConfirmations = 0;
  std::jthread FThread;
};
