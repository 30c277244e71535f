/*
 * Ranks the input flags into one state and gives each state its tooltip and mark colour.
 */
#include "TTrayModel.h"

TTrayState TTrayModel::State(const TTrayInputs& in) {
  if (in.EEWMode && !in.Drill) return tsEEW;
  // EEWMode gets this far only together with Drill. Replay leads here even when Monitoring is
  // false.
  if (in.EEWMode || in.Replay) return tsDrill;
  if (!in.Monitoring) return tsIdle;
  return in.FeedStopped ? tsFeedStopped : tsMonitoring;
}

QString TTrayModel::ToolTip(TTrayState state) {
  switch (state) {
    case tsIdle: return QStringLiteral("Kelvor - 監視停止中");
    case tsMonitoring: return QStringLiteral("Kelvor - 監視中");
    case tsFeedStopped: return QStringLiteral("Kelvor - データ停止中");
    case tsEEW: return QStringLiteral("Kelvor - 緊急地震速報 発表中");
    case tsDrill: return QStringLiteral("Kelvor - 訓練報 表示中");
  }
  // Reached only by a value outside the enum, since the switch names all five states.
  return QStringLiteral("Kelvor");
}

QColor TTrayModel::MarkColor(TTrayState state) {
  switch (state) {
    case tsIdle: return QColor(0x90, 0x90, 0x90);
    case tsMonitoring: return QColor(0x30, 0xC0, 0x50);
    case tsFeedStopped: return QColor(0xF0, 0xB0, 0x20);
    case tsEEW: return QColor(0xE0, 0x20, 0x20);
    case tsDrill: return QColor(0x30, 0x80, 0xF0);
  }
  return Qt::gray;
}
