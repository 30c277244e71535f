#pragma once

#include "SharedRecords.h"
#include "TFeedPipeline.h"
#include "TMonitorHost.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <ostream>
#include <optional>
#include <vector>

// Records every call the monitor makes to the main window.
class TRecordingHost : public TMonitorHost {
 public:
  TRecordingHost();

  void SetSubPanel(TSubPanelItem item) override { SubPanels.push_back(item); }
  bool JmaListOnHome() const override { return JmaList; }
  void GotoPageOf(TPageItems page) override { Pages.push_back(page); }
  void RedrawMap() override { ++RedrawCount; }
  void SetPanelPos() override { ++PanelPosCount; }
  // The picture is the test's, with the id of the report the panel shows then.
  std::optional<QImage> ScreenShotForm() override {
    if (ScreenShot) ShotReports.push_back(PanelShows);
    return ScreenShot;
  }
  void ShowEEWReportForShot(const TSiteRec*, const TEEWRec& report) override { PanelShows = report.ReportID; }
  QImage* MainPaintBitmap() override { return &Paint; }
  QRectF KyoshinInfoPanelRect() const override { return InfoPanel; }
  void RepaintMap() override { ++RepaintCount; }
  void SetKyoshinDateTime(const QString& text) override { DateTimeText = text; }
  void SetKyoshinIndexStr(const QString& text) override { IndexText = text; }
  void SetScaleImage(const QImage& image) override { Scale = image; }
  void SetShindoPanelRow(int row, const TShindoPanelRow& content) override { Rows.at(size_t(row)) = content; }
  void SetShindoPanelHeight(int height) override { PanelHeight = height; }
  void SetShindoPanelVisible(bool visible) override { PanelVisible = visible; }
  void SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) override;
  void SetEEWWarningAreas(const std::vector<TP2PEEWArea>& areas) override { WarningAreas = areas; }
  void SetJmaListCurrentLocation(const TSiteRec* site) override;
  void AddEEWHistory(const TEEWRec& report) override { History.push_back(report); }
  void SetFeedStopped(bool stopped, const QString& lastSecond) override {
    Stopped = stopped;
    StoppedAt = lastSecond;
    ++StoppedCalls;
  }
  void PlaySound(TEEWSound sound) override { Sounds.push_back(sound); }
  void Wakeup() override { ++Wakeups; }
  void SetStayOnTop(bool on) override { OnTop.push_back(on); }
  void ShowDesktopNotification(const QString& title, const QString& body) override {
    Notifications.push_back({title, body});
  }
  void SetTsunamiPanel(const TTsunamiPanelState& panel) override { TsunamiPanels.push_back(panel); }

  bool JmaList = true;
  std::optional<QImage> ScreenShot;
  QImage Paint;
  QRectF InfoPanel{4, 4, 150, 60};

  std::vector<TSubPanelItem> SubPanels;
  std::vector<TPageItems> Pages;
  int RedrawCount = 0;
  int PanelPosCount = 0;
  int RepaintCount = 0;
  QString DateTimeText;
  QString IndexText;
  QImage Scale;
  std::array<TShindoPanelRow, 4> Rows;
  int PanelHeight = 0;
  bool PanelVisible = false;
  // Copies of what the EEW panel was given, one per call (nothing for nil).
  std::vector<std::optional<TEEWRec>> EEWPanel;
  std::vector<int> EEWPanelSites;
  std::vector<TP2PEEWArea> WarningAreas;  // the areas the EEW panel was given last  // the user site's index, -1 for none
  int JmaLocationCalls = 0;
  std::vector<TEEWRec> History;  // reports other than the leader's, for the history grid
  QString PanelShows;              // the id of the report the EEW panel shows
  std::vector<QString> ShotReports;  // PanelShows at each screenshot
  bool Stopped = false;
  QString StoppedAt;
  int StoppedCalls = 0;
  std::vector<TEEWSound> Sounds;
  int Wakeups = 0;
  std::vector<bool> OnTop;
  std::vector<std::pair<QString, QString>> Notifications;  // title, body
  std::vector<TTsunamiPanelState> TsunamiPanels;  // one per change of the tsunami warnings
};

// One EEW report of a feed document.
struct TTestReport {
  QString Id = QStringLiteral("20240101161000");
  int No = 1;
  TDateTime Origin = 0;
  TDateTime ReportTime = 0;
  QString Name = QStringLiteral("石川県能登地方");
  QString Lat = QStringLiteral("N37.5");
  QString Lon = QStringLiteral("E137.2");
  QString Depth = QStringLiteral("10km");
  QString Intensity = QStringLiteral("5-");
  QString Magnitude = QStringLiteral("7.0");
  QString PRadius = QStringLiteral("60.0");
  QString SRadius = QStringLiteral("30.0");
  bool Wave = true;  // with a wave-front element
  bool Cancel = false;
  bool Final = false;
  bool Alert = false;
};

// A feed document in the feed's layout for the site list `sites`: the given
// intensity text (every site "c", below the default drawing limit, when empty)
// and the reports.
QByteArray MonitorDocument(const TSiteCatalogue& sites, TDateTime dataTime, const std::vector<TTestReport>& reports,
                           QString intensity = {});

// Decodes the document as the feed's fetch threads do and queues it as a fetched
// response; `change` may alter the decoded document first (values no decoder would
// let through).
// The response is stamped `accessTime`.
void QueueDocument(TFeedPipeline& feed, const QByteArray& document, TDateTime accessTime,
                   const std::function<void(TKyoshinRec&)>& change = {});

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
