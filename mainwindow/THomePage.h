#pragma once

#include "TPageItems.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TEEWPanelForm;
class TImageBox;
class TKyoshinInfoPanel;
class TReplayBand;
class TShindoListPanel;
class TTsunamiPanel;

// The home page: the map paint box with the information, intensity list and
// scale panels over it, and under it the sub-panel with its three pages (the
// program name, the EEW panel, the JMA list).
class THomePage : public QWidget {
  Q_OBJECT

 public:
  explicit THomePage(QWidget* parent = nullptr);

  TImageBox* MapBox() const { return FMapBox; }
  TKyoshinInfoPanel* InfoPanel() const { return FInfoPanel; }
  TShindoListPanel* ShindoPanel() const { return FShindoPanel; }
  TImageBox* ScalePanel() const { return FScalePanel; }
  // The band at the foot of the map while a replay runs.
  TReplayBand* ReplayBand() const { return FReplayBand; }
  TEEWPanelForm* EEWPanel() const { return FEEWPanel; }
  // Between the map and the sub-panel while tsunami warnings are in force.
  TTsunamiPanel* TsunamiPanel() const { return FTsunamiPanel; }
  // Where the JMA list puts its content.
  QVBoxLayout* JmaListHost() const { return FJmaListHost; }

  void ShowSubPanel(TSubPanelItem item);
  TSubPanelItem SubPanel() const;
  QWidget* SubPanelWidget() const;

 private:
  TImageBox* FMapBox = nullptr;
  TKyoshinInfoPanel* FInfoPanel = nullptr;
  TShindoListPanel* FShindoPanel = nullptr;
  TImageBox* FScalePanel = nullptr;
  TReplayBand* FReplayBand = nullptr;
  TTsunamiPanel* FTsunamiPanel = nullptr;
  QStackedWidget* FSub = nullptr;
  TEEWPanelForm* FEEWPanel = nullptr;
  QVBoxLayout* FJmaListHost = nullptr;
};
