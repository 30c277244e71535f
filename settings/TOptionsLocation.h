/*
 * Gives typed access to the user's place, with each part under a key of its own. Moving to another
 * place therefore takes several setter calls, for the coordinates, names, codes and amplification
 * factor. Nothing here checks that the parts agree, and a read between two of these calls can see
 * old and new values mixed. Point() reads both coordinates afresh on each call.
 */
#pragma once

#include "KelvorTypes.h"
#include "TOptionsItemList.h"

// Section "UserLocation", page "現在地".
// The user's own location: where the countdown and the intensity estimate are for.
class TOptionsLocation : public TOptionsItemList {
 public:
  TOptionsLocation(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange);

  // Near 139.69 neighbouring floats are 2^-16 apart, about 0.000015 degrees, so the four decimals
  // of the default survive. The stored value is still not exactly 139.6922, so compare with a
  // tolerance.
  float Longitude() const { return ValueFloat("Longitude"); }
  void SetLongitude(float v) { SetValueFloat("Longitude", v); }
  float Latitude() const { return ValueFloat("Latitude"); }
  void SetLatitude(float v) { SetValueFloat("Latitude", v); }
  QString AreaName() const { return ValueText("AreaName"); }
  void SetAreaName(const QString& v) { SetValueText("AreaName", v); }
  int32_t AreaCode() const { return ValueInt("AreaCode"); }
  void SetAreaCode(int32_t v) { SetValueInt("AreaCode", v); }
  QString Prefecture() const { return ValueText("Prefecture"); }
  void SetPrefecture(const QString& v) { SetValueText("Prefecture", v); }
  QString City() const { return ValueText("City"); }
  void SetCity(const QString& v) { SetValueText("City", v); }
  // Kept as text, unlike AreaCode: a code such as 01100 keeps its leading zero, which an integer
  // would drop.
  QString CityCode() const { return ValueText("CityCode"); }
  void SetCityCode(const QString& v) { SetValueText("CityCode", v); }
  float AmpFactor() const { return ValueFloat("AmpFactor"); }
  void SetAmpFactor(float v) { SetValueFloat("AmpFactor", v); }
  bool DrawOnMap() const { return ValueBool("DrawOnMap"); }
  void SetDrawOnMap(bool v) { SetValueBool("DrawOnMap", v); }
  int32_t MarkerType() const { return ValueInt("MarkerType"); }
  void SetMarkerType(int32_t v) { SetValueInt("MarkerType", v); }
  float DrawOpacity() const { return ValueFloat("DrawOpacity"); }
  void SetDrawOpacity(float v) { SetValueFloat("DrawOpacity", v); }
  // By its hint, a change takes effect after a restart.
  bool DeviceLocationEnabled() const { return ValueBool("DeviceLocationEnabled"); }
  void SetDeviceLocationEnabled(bool v) { SetValueBool("DeviceLocationEnabled", v); }

  float DefaultLongitude() const { return DefaultFloat("Longitude"); }
  float DefaultLatitude() const { return DefaultFloat("Latitude"); }
  QString DefaultAreaName() const { return DefaultText("AreaName"); }
  int32_t DefaultAreaCode() const { return DefaultInt("AreaCode"); }
  QString DefaultPrefecture() const { return DefaultText("Prefecture"); }
  QString DefaultCity() const { return DefaultText("City"); }
  QString DefaultCityCode() const { return DefaultText("CityCode"); }
  float DefaultAmpFactor() const { return DefaultFloat("AmpFactor"); }
  bool DefaultDrawOnMap() const { return DefaultBool("DrawOnMap"); }

  // The location as a point: x the longitude, y the latitude.
  TPointF Point() const { return TPointF{Longitude(), Latitude()}; }
};
