#pragma once

#include "KelvorTypes.h"
#include "TOptionsItemList.h"

// Section "UserLocation", page "現在地".
// The user's own location: where the countdown and the intensity estimate are for.
class TOptionsLocation : public TOptionsItemList {
 public:
  TOptionsLocation(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  float Longitude() const { return ValueFloat(0); }
  void SetLongitude(float v) { SetValueFloat(0, v); }
  float Latitude() const { return ValueFloat(1); }
  void SetLatitude(float v) { SetValueFloat(1, v); }
  QString AreaName() const { return ValueText(2); }
  void SetAreaName(const QString& v) { SetValueText(2, v); }
  int32_t AreaCode() const { return ValueInt(3); }
  void SetAreaCode(int32_t v) { SetValueInt(3, v); }
  QString Prefecture() const { return ValueText(4); }
  void SetPrefecture(const QString& v) { SetValueText(4, v); }
  QString City() const { return ValueText(5); }
  void SetCity(const QString& v) { SetValueText(5, v); }
  QString CityCode() const { return ValueText(6); }
  void SetCityCode(const QString& v) { SetValueText(6, v); }
  float AmpFactor() const { return ValueFloat(7); }
  void SetAmpFactor(float v) { SetValueFloat(7, v); }
  bool DrawOnMap() const { return ValueBool(9); }
  void SetDrawOnMap(bool v) { SetValueBool(9, v); }
  int32_t MarkerType() const { return ValueInt(10); }
  void SetMarkerType(int32_t v) { SetValueInt(10, v); }
  float DrawOpacity() const { return ValueFloat(11); }
  void SetDrawOpacity(float v) { SetValueFloat(11, v); }
  bool DeviceLocationEnabled() const { return ValueBool(13); }
  void SetDeviceLocationEnabled(bool v) { SetValueBool(13, v); }

  float DefaultLongitude() const { return DefaultFloat(0); }
  float DefaultLatitude() const { return DefaultFloat(1); }
  QString DefaultAreaName() const { return DefaultText(2); }
  int32_t DefaultAreaCode() const { return DefaultInt(3); }
  QString DefaultPrefecture() const { return DefaultText(4); }
  QString DefaultCity() const { return DefaultText(5); }
  QString DefaultCityCode() const { return DefaultText(6); }
  float DefaultAmpFactor() const { return DefaultFloat(7); }
  bool DefaultDrawOnMap() const { return DefaultBool(9); }

  // The location as a point: x the longitude, y the latitude.
  TPointF Point() const { return TPointF{Longitude(), Latitude()}; }
};
