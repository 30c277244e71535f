#pragma once

#include "TOptionsItemList.h"

// Section "VolCam", page "火山カメラ".
// Volcano cameras: JMA addresses, the save folder, automatic levels, playback and
// the animated GIF. NormalFrameTime and LastFrameTime are stored as
// "GifNormalFrameTime" and "GifLastFrameTime".
class TOptionsVolCam : public TOptionsItemList {
 public:
  TOptionsVolCam(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString MainURL() const { return ValueText(0); }
  void SetMainURL(const QString& v) { SetValueText(0, v); }
  QString ImageURL() const { return ValueText(1); }
  void SetImageURL(const QString& v) { SetValueText(1, v); }
  QString VolCamFolder() const { return ValueText(2); }
  void SetVolCamFolder(const QString& v) { SetValueText(2, v); }
  int32_t MaxImages() const { return ValueInt(3); }
  void SetMaxImages(int32_t v) { SetValueInt(3, v); }
  int32_t AutoLevelMinRange() const { return ValueInt(4); }
  void SetAutoLevelMinRange(int32_t v) { SetValueInt(4, v); }
  int32_t PlayFrameTime() const { return ValueInt(5); }
  void SetPlayFrameTime(int32_t v) { SetValueInt(5, v); }
  QString VolInfoUrl() const { return ValueText(6); }
  void SetVolInfoUrl(const QString& v) { SetValueText(6, v); }
  int32_t NormalFrameTime() const { return ValueInt(8); }
  void SetNormalFrameTime(int32_t v) { SetValueInt(8, v); }
  int32_t LastFrameTime() const { return ValueInt(9); }
  void SetLastFrameTime(int32_t v) { SetValueInt(9, v); }
  bool Loop() const { return ValueBool(10); }
  void SetLoop(bool v) { SetValueBool(10, v); }
  QString Comment() const { return ValueText(11); }
  void SetComment(const QString& v) { SetValueText(11, v); }
};
