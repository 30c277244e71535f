#pragma once

#include "OptionsTypes.h"
#include "TOptionsItem.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>
#include <vector>

class TIniDocument;
class TOptionsEditorHost;

// One group of settings: the items of one section, in definition order, and the
// page that edits them. Subclasses add their definitions and name the values.
// The typed accessors take the item's key, so inserting a definition cannot make
// a group read its neighbour's value; a key the group lacks throws
// std::out_of_range. The positional forms (header bands count) are for walking a
// group in order.
class TOptionsItemList {
 public:
  TOptionsItemList(TIniDocument* ini, TOptionsEditorHost* parent, TOptionsChangeEvent onChange,
                   const QString& optionsClassName);
  virtual ~TOptionsItemList();
  TOptionsItemList(const TOptionsItemList&) = delete;
  TOptionsItemList& operator=(const TOptionsItemList&) = delete;

  // The caption of the group's page; empty for a group without a page.
  const QString& OptionsClassName() const { return FOptionsClassName; }
  int Count() const { return int(FItemList.size()); }
  TOptionsItem& Item(int index) const;
  // The first item with this key (exact letter case); header bands have none.
  TOptionsItem& ItemByKey(QAnyStringView key) const;

  void ClearOptionsItems();
  void Reset();
  void CreateControls();
  void FreeControls();
  void SetValueToControl();
  void SetDefaultValueToControl();
  void SetControlToValue();
  void WriteIni();

  QString ValueText(int index) const { return Item(index).Value().AsText(); }
  int32_t ValueInt(int index) const { return Item(index).Value().AsInt(); }
  float ValueFloat(int index) const { return Item(index).Value().AsFloat(); }
  bool ValueBool(int index) const { return Item(index).Value().AsBool(); }
  TAlphaColor ValueColor(int index) const { return Item(index).Value().AsColor(); }
  QString DefaultText(int index) const { return Item(index).DefaultValue().AsText(); }
  int32_t DefaultInt(int index) const { return Item(index).DefaultValue().AsInt(); }
  float DefaultFloat(int index) const { return Item(index).DefaultValue().AsFloat(); }
  bool DefaultBool(int index) const { return Item(index).DefaultValue().AsBool(); }
  TAlphaColor DefaultColor(int index) const { return Item(index).DefaultValue().AsColor(); }
  void SetValueText(int index, const QString& v) { Item(index).SetValue(TOptionsValue(v)); }
  void SetValueInt(int index, int32_t v) { Item(index).SetValue(TOptionsValue(v)); }
  void SetValueFloat(int index, float v) { Item(index).SetValue(TOptionsValue(v)); }
  void SetValueBool(int index, bool v) { Item(index).SetValue(TOptionsValue(v)); }
  void SetValueColor(int index, TAlphaColor v) {
    Item(index).SetValue(TOptionsValue(static_cast<int32_t>(v)));
  }

  QString ValueText(QAnyStringView key) const { return ItemByKey(key).Value().AsText(); }
  int32_t ValueInt(QAnyStringView key) const { return ItemByKey(key).Value().AsInt(); }
  float ValueFloat(QAnyStringView key) const { return ItemByKey(key).Value().AsFloat(); }
  bool ValueBool(QAnyStringView key) const { return ItemByKey(key).Value().AsBool(); }
  TAlphaColor ValueColor(QAnyStringView key) const { return ItemByKey(key).Value().AsColor(); }
  QString DefaultText(QAnyStringView key) const { return ItemByKey(key).DefaultValue().AsText(); }
  int32_t DefaultInt(QAnyStringView key) const { return ItemByKey(key).DefaultValue().AsInt(); }
  float DefaultFloat(QAnyStringView key) const { return ItemByKey(key).DefaultValue().AsFloat(); }
  bool DefaultBool(QAnyStringView key) const { return ItemByKey(key).DefaultValue().AsBool(); }
  TAlphaColor DefaultColor(QAnyStringView key) const { return ItemByKey(key).DefaultValue().AsColor(); }
  void SetValueText(QAnyStringView key, const QString& v) { ItemByKey(key).SetValue(TOptionsValue(v)); }
  void SetValueInt(QAnyStringView key, int32_t v) { ItemByKey(key).SetValue(TOptionsValue(v)); }
  void SetValueFloat(QAnyStringView key, float v) { ItemByKey(key).SetValue(TOptionsValue(v)); }
  void SetValueBool(QAnyStringView key, bool v) { ItemByKey(key).SetValue(TOptionsValue(v)); }
  void SetValueColor(QAnyStringView key, TAlphaColor v) {
    ItemByKey(key).SetValue(TOptionsValue(static_cast<int32_t>(v)));
  }

 protected:
  // Adds one item per definition, in order. A failure ends the loop and is
  // logged in the common log under `place` (the subclass's "Class.Create").
  void CreateItems(const QStringList& definitions, const QString& place);
  void CreateItems(std::span<const char* const> definitions, const QString& place);

 private:
  // Runs `step` on every item in order; an exception ends the loop and is logged
  // as "TOptionsItemList." + operation.
  template <typename F>
  void ForEachItem(const char* operation, F step);

  TIniDocument* FIni;
  std::vector<std::unique_ptr<TOptionsItem>> FItemList;
  TOptionsEditorHost* FParent;
  TOptionsChangeEvent FOnChange;
  QString FOptionsClassName;
};
