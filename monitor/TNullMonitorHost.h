#pragma once

#include "TMonitorHost.h"

// A monitor host without a window, for tools and benchmarks that want the
// monitor's picture and nothing else. It keeps a main paint bitmap of the given
// size (none for an empty size) and the last time label and leading report id.
class TNullMonitorHost : public TMonitorHost {
 public:
  explicit TNullMonitorHost(QSize paintSize = {}) {
    if (!paintSize.isEmpty()) {
      FPaint = QImage(paintSize, QImage::Format_ARGB32_Premultiplied);
      FPaint.fill(Qt::black);
    }
  }

  void SetSubPanel(TSubPanelItem) override {}
  bool JmaListOnHome() const override { return false; }
  void GotoPageOf(TPageItems) override {}
  void RedrawMap() override {}
  void SetPanelPos() override {}
  std::optional<QImage> ScreenShotForm() override { return std::nullopt; }
  QImage* MainPaintBitmap() override { return FPaint.isNull() ? nullptr : &FPaint; }
  QRectF KyoshinInfoPanelRect() const override { return QRectF(4, 4, 150, 60); }
  void RepaintMap() override {}
  void SetKyoshinDateTime(const QString& text) override { DateTimeText = text; }
  void SetKyoshinIndexStr(const QString&) override {}
  void SetScaleImage(const QImage&) override {}
  void SetShindoPanelRow(int, const TShindoPanelRow&) override {}
  void SetShindoPanelHeight(int) override {}
  void SetShindoPanelVisible(bool) override {}
  void SetEEWInfoPanel(const TSiteRec*, const TEEWRec* report) override {
    LeadingID = report ? report->ReportID : QString();
  }
  void SetJmaListCurrentLocation(const TSiteRec*) override {}

  QString DateTimeText;
  QString LeadingID;

 private:
  QImage FPaint;
};
