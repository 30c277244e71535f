#pragma once

#include "OptionsTypes.h"
#include "TOptionsValue.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class TIniDocument;
class TOptionsEditorHost;
class TOptionsItem;
class TOptionsItemEditor;

using TOptionsChangeEvent = std::function<void(TOptionsItem* sender)>;

// One setting, built from a definition of seven comma-separated fields:
// section, key, kind, default, caption, hint, extra. It reads its key from the
// settings document when it is created and writes its value back when told to
// and when it is destroyed. Its errors go to the settings error file.
class TOptionsItem {
 public:
  TOptionsItem(const QString& itemString, TIniDocument* ini, TOptionsEditorHost* parent,
               TOptionsChangeEvent onChange);
  ~TOptionsItem();
  TOptionsItem(const TOptionsItem&) = delete;
  TOptionsItem& operator=(const TOptionsItem&) = delete;

  TItemType ItemType() const { return FItemType; }
  const TOptionsValue& Value() const { return FValue; }
  void SetValue(const TOptionsValue& value) { FValue = value; }
  const TOptionsValue& DefaultValue() const { return FDefaultValue; }
  const QString& Section() const { return FSection; }
  const QString& KeyName() const { return FKeyName; }
  const QString& Caption() const { return FCaptionStr; }
  const QString& HintText() const { return FHint; }
  // The extra field with its entries separated by commas.
  const QString& ArrayStr() const { return FArrayStr; }
  float Min() const { return FMin; }
  float Max() const { return FMax; }
  float Step() const { return FStep; }
  int Digits() const { return FDigits; }
  TOptionsItemEditor* Editor() const { return FEditor.get(); }

  void SetDefaultValue(const QString& text);
  void ReadIni();
  void WriteIni();

  void CreateControl();
  void FreeControl();
  void SetValueToControl();
  void SetDefaultValueToControl();
  void SetControlToValue();
  // The editor reports every edit here.
  void OnChange();

  // The caption colour that the value asks for: blue when it differs from the
  // default, black when it equals it; nothing when the caption keeps its colour.
  std::optional<TAlphaColor> CaptionColor() const;
  // The value as it is written to the file.
  QString FileText() const;

  static TItemType ItemTypeFromName(const QString& name);

 private:
  // One line in the settings error file naming the key and the rule its text broke.
  void ReportBadValue(const QString& rule);

  TItemType FItemType = itString;
  TOptionsValue FValue;
  TOptionsValue FDefaultValue;
  TOptionsChangeEvent FOnChange;
  float FMin = 0, FMax = 0, FStep = 0;
  int FDigits = 4;
  // The folder "$(AppDir)" stands for: the document's (none without one).
  QString AppFolder() const;

  TIniDocument* FIni = nullptr;
  QString FSection;
  QString FKeyName;
  QString FCaptionStr;
  QString FHint;
  QString FArrayStr;
  TOptionsEditorHost* FParent = nullptr;
  // The editor row while the item's page is shown.
  std::unique_ptr<TOptionsItemEditor> FEditor;
};
