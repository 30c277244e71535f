/*
 * Builds one settings item per city from a table and later answers lookups by city number. The
 * constructor writes each city's coordinates into the hint text of its item, and GetCityPos parses
 * them back out of that text, so the two must agree on the brackets and the underscore. Likewise
 * the keys made here must match those CityKey makes.
 */
#include "TOptionsCityLabels.h"

#include "IniValueParse.h"
#include "TLog.h"

TOptionsCityLabels::TOptionsCityLabels(TIniDocument* ini, TOptionsEditorHost* parent,
                                       TOptionsChangeEvent onChange, const QString& pageCaption,
                                       const QString& className, std::span<const char* const> head,
                                       const QString& section, const QString& keyPrefix,
                                       std::span<const TCityLabelDef> cities, bool shindoDefaults)
    : TOptionsItemList(ini, parent, std::move(onChange), pageCaption),
      FClassName(className),
      FKeyPrefix(keyPrefix),
      FCityCount(int(cities.size())) {
  QStringList definitions;
  for (const char* definition : head) definitions << QString::fromUtf8(definition);
  int number = 0;
  for (const TCityLabelDef& city : cities) {
    ++number;
    // One city table serves both kinds of map; the flag picks which default column applies.
    const bool on = shindoDefaults ? city.DefaultOnShindo : city.DefaultOn;
    // All nine texts go in with one arg call, so a percent sign inside a caption or region is not
    // taken for a placeholder. City 7 gets the prefix followed by 07.
    definitions << QStringLiteral("%1,%2%3,itBoolean,%4,%5,%6（%7）［%8_%9］の表示を指定します,")
                       .arg(section, keyPrefix, QStringLiteral("%1").arg(number, 2, 10, QChar(u'0')),
                            on ? QStringLiteral("1") : QStringLiteral("0"), QString::fromUtf8(city.Caption),
                            QString::fromUtf8(city.HintName), QString::fromUtf8(city.Region),
                            QString::fromUtf8(city.Latitude), QString::fromUtf8(city.Longitude));
  }
  CreateItems(definitions, className + QStringLiteral(".Create"));
}

bool TOptionsCityLabels::GetCityEnabled(int index) const {
  // The range test comes first, so a number outside the table never reaches the key lookup.
  return ValidCity(index) && ValueBool(CityKey(index));
}

QString TOptionsCityLabels::GetCityLabel(int index) const {
  return ValidCity(index) ? ItemByKey(CityKey(index)).Caption() : QString();
}

TPointF TOptionsCityLabels::GetCityPos(int index) const {
  TPointF point;
  if (!ValidCity(index)) return point;
  const QString place = FClassName + QStringLiteral(".GetCityPos");
  try {
    const TOptionsItem& item = ItemByKey(CityKey(index));
    const QString& hint = item.HintText();
    const qsizetype open = hint.indexOf(u'［');
    const qsizetype sep = open < 0 ? -1 : hint.indexOf(u'_', open + 1);
    const qsizetype close = sep < 0 ? -1 : hint.indexOf(u'］', sep + 1);
    // A missing mark gives -1, which the later searches pass on, so this one test covers all
    // three.
    if (close < 0) {
      AddErrorLog(place, item.KeyName() + QStringLiteral(": no position in the hint"));
      return point;
    }
    const auto part = [&](qsizetype from, qsizetype to) {
      const auto v = ParseIniSingle(QStringView(hint).mid(from, to - from));
      if (!v) AddErrorLog(place, item.KeyName() + QStringLiteral(": bad coordinate"));
      // A bad part becomes 0 by itself; the other coordinate is still used.
      return v.value_or(0.0f);
    };
    point.Y = part(open + 1, sep);
    point.X = part(sep + 1, close);
  } catch (const std::exception& e) {
    LogException(place, e);
  }
  return point;
}
