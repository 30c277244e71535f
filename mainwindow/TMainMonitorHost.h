#pragma once

#include "TMonitorHost.h"

class TMainForm;

// The main window as the monitor sees it: every call of the monitor cycle out
// to the window, its panels and its pages.
class TMainMonitorHost : public TMonitorHost {
 public:
  explicit TMainMonitorHost(TMainForm& form) : FForm(form) {}

  void SetSubPanel(TSubPanelItem item) override;
  bool JmaListOnHome() const override;
  void GotoPageOf(TPageItems page) override;
  void RedrawMap() override;
  void SetPanelPos() override;
  std::optional<QImage> ScreenShotForm() override;
  QImage* MainPaintBitmap() override;
  QRectF KyoshinInfoPanelRect() const override;
  void RepaintMap() override;
  void SetKyoshinDateTime(const QString& text) override;
  void SetKyoshinIndexStr(const QString& text) override;
  void SetScaleImage(const QImage& image) override;
  void SetShindoPanelRow(int row, const TShindoPanelRow& content) override;
  void SetShindoPanelHeight(int height) override;
  void SetShindoPanelVisible(bool visible) override;
  void SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) override;
  void SetJmaListCurrentLocation(const TSiteRec* site) override;

 private:
  TMainForm& FForm;
};
