/*
 * Gives the volcano camera settings typed access by name. The class has no fields of its own: its
 * accessors forward to the base class with a key, and the constructor registers the items behind
 * those keys. The key and the Value function chosen must fit the row that defines the setting,
 * since a misspelt key is not noticed by the compiler.
 */
#pragma once

#include "TOptionsItemList.h"

// Section "VolCam", page "火山カメラ".
// Volcano cameras: JMA addresses, the save folder, automatic levels, playback and
// the animated GIF. NormalFrameTime and LastFrameTime are stored as
// "GifNormalFrameTime" and "GifLastFrameTime".
class TOptionsVolCam : public TOptionsItemList {
 public:
  TOptionsVolCam(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  QString MainURL() const { return ValueText("MainURL"); }
  void SetMainURL(const QString& v) { SetValueText("MainURL", v); }
  QString ImageURL() const { return ValueText("ImageURL"); }
  void SetImageURL(const QString& v) { SetValueText("ImageURL", v); }
  QString VolCamFolder() const { return ValueText("VolCamFolder"); }
  void SetVolCamFolder(const QString& v) { SetValueText("VolCamFolder", v); }
  int32_t MaxImages() const { return ValueInt("MaxImages"); }
  void SetMaxImages(int32_t v) { SetValueInt("MaxImages", v); }
  int32_t AutoLevelMinRange() const { return ValueInt("AutoLevelMinRange"); }
  void SetAutoLevelMinRange(int32_t v) { SetValueInt("AutoLevelMinRange", v); }
  // The setter passes its number on as given; no range is checked at this level.
  int32_t PlayFrameTime() const { return ValueInt("PlayFrameTime"); }
  void SetPlayFrameTime(int32_t v) { SetValueInt("PlayFrameTime", v); }
  QString VolInfoUrl() const { return ValueText("VolInfoUrl"); }
  void SetVolInfoUrl(const QString& v) { SetValueText("VolInfoUrl", v); }
  // Here method name and key differ, so a search for the stored key must include the Gif prefix.
  int32_t NormalFrameTime() const { return ValueInt("GifNormalFrameTime"); }
  void SetNormalFrameTime(int32_t v) { SetValueInt("GifNormalFrameTime", v); }
  int32_t LastFrameTime() const { return ValueInt("GifLastFrameTime"); }
  void SetLastFrameTime(int32_t v) { SetValueInt("GifLastFrameTime", v); }
  bool Loop() const { return ValueBool("Loop"); }
  void SetLoop(bool v) { SetValueBool("Loop", v); }
  QString Comment() const { return ValueText("Comment"); }
  void SetComment(const QString& v) { SetValueText("Comment", v); }
};
