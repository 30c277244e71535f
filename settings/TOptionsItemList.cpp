/*
 * Owns the items of one group and runs whole-group operations over them in definition order. A
 * subclass fills the list through CreateItems, after which items are reached by position or key.
 * To apply a page, SetControlToValue must come before WriteIni, as WriteIni saves the stored
 * values and not the rows. Failures are logged rather than passed to the caller, except for a bad
 * index or key, which throws.
 */
#include "TOptionsItemList.h"

#include "OptionsErrorFile.h"
#include "TLog.h"
#include "TOptionsEditorHost.h"

#include <stdexcept>

TOptionsItemList::TOptionsItemList(TIniDocument* ini, TOptionsEditorHost* parent,
                                   TOptionsChangeEvent onChange, const QString& optionsClassName)
    : FIni(ini), FParent(parent), FOnChange(std::move(onChange)), FOptionsClassName(optionsClassName) {}

TOptionsItemList::~TOptionsItemList() { ClearOptionsItems(); }

TOptionsItem& TOptionsItemList::Item(int index) const {
  // The negative test must come before the cast to size_t below, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= Count())
    throw std::out_of_range("TOptionsItemList: index " + std::to_string(index) + " out of bounds (" +
                            std::to_string(Count()) + ")");
  return *FItemList[size_t(index)];
}

TOptionsItem& TOptionsItemList::ItemByKey(QAnyStringView key) const {
  // A group has at most 51 items; a scan costs less than keeping an index in step.
  for (const auto& item : FItemList)
    if (item->ItemType() != itHeader && QAnyStringView::equal(item->KeyName(), key)) return *item;
  throw std::out_of_range("TOptionsItemList: no key '" + key.toString().toStdString() + "' in " +
                          FOptionsClassName.toStdString());
}

// Decodes the source strings as UTF-8, which the Japanese captions need, then uses the other
// overload.
void TOptionsItemList::CreateItems(std::span<const char* const> definitions, const QString& place) {
  QStringList list;
  for (const char* definition : definitions) list << QString::fromUtf8(definition);
  CreateItems(list, place);
}

// Items created before a failure stay in the list. Keys from the definitions after it are absent,
// so ItemByKey throws for them.
void TOptionsItemList::CreateItems(const QStringList& definitions, const QString& place) {
  try {
    for (const QString& definition : definitions)
      FItemList.push_back(std::make_unique<TOptionsItem>(definition, FIni, FParent, FOnChange));
  } catch (const std::exception& e) {
    LogException(place, e);
  }
}

template <typename F>
void TOptionsItemList::ForEachItem(const char* operation, F step) {
  // The try block surrounds the whole loop: if the third of ten items throws, the first two are
  // done and the last seven are not touched.
  try {
    for (const auto& item : FItemList) step(*item);
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TOptionsItemList.") + QString::fromLatin1(operation),
                      ExceptionText(e));
  }
}

void TOptionsItemList::ClearOptionsItems() {
  try {
    // Each item writes its value into the document as it goes.
    FItemList.clear();
  } catch (const std::exception& e) {
    WriteOptionsError(QStringLiteral("TOptionsItemList.ClearOptionsItems"), ExceptionText(e));
  }
}

// Changes the stored values only. Open rows need SetValueToControl afterwards, and the document
// needs WriteIni.
void TOptionsItemList::Reset() {
  ForEachItem("Reset", [](TOptionsItem& item) {
    if (item.ItemType() != itHeader) item.SetValue(item.DefaultValue());
  });
}

void TOptionsItemList::CreateControls() {
  ForEachItem("CreateControls", [this](TOptionsItem& item) {
    item.CreateControl();
    // Runs even when the row could not be built, because CreateControl logs that error itself and
    // returns normally.
    if (FParent) FParent->RowAdded();
  });
}

// The items and their values stay, so CreateControls can build the page again later.
void TOptionsItemList::FreeControls() {
  ForEachItem("FreeControls", [](TOptionsItem& item) { item.FreeControl(); });
}

void TOptionsItemList::SetValueToControl() {
  ForEachItem("SetValueToControl", [](TOptionsItem& item) { item.SetValueToControl(); });
}

void TOptionsItemList::SetDefaultValueToControl() {
  ForEachItem("SetDefaultValueToControl", [](TOptionsItem& item) { item.SetDefaultValueToControl(); });
}

// Must run before FreeControls if the edits are to be kept, since an item without a row is
// skipped.
void TOptionsItemList::SetControlToValue() {
  ForEachItem("SetControlToValue", [](TOptionsItem& item) { item.SetControlToValue(); });
}

void TOptionsItemList::WriteIni() {
  ForEachItem("WriteIni", [](TOptionsItem& item) { item.WriteIni(); });
}
