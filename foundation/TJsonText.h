#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <limits>
#include <string_view>

// A JSON document read for the text form of its values: every number keeps its
// literal text exactly as written ("35.60" stays "35.60"), strings give their
// content, true/false their words. Values are addressed by dotted paths such as
// "realTimeData.intensity".
//
// The text is read as UTF-8 with replacement: a byte that is not UTF-8 becomes
// U+FFFD inside its string instead of failing the whole document.
class TJsonText {
 public:
  // Arrays keep at most `maxArrayItems` elements; later ones are read over and
  // dropped, so a document with a huge array costs time but no memory.
  explicit TJsonText(size_t maxArrayItems = std::numeric_limits<size_t>::max()) : FMaxArrayItems(maxArrayItems) {}

  // False (and an empty document) when the text is not JSON.
  bool Parse(std::string_view text);
  bool Parse(const QByteArray& text) { return Parse(std::string_view(text.constData(), size_t(text.size()))); }
  // Array elements dropped by the last Parse for the limit above.
  size_t DroppedItems() const { return FDroppedItems; }

  const nlohmann::json& Root() const { return FRoot; }
  bool IsObject() const { return FRoot.is_object(); }

  // The value at a dotted path below `from` (the root when null); null when absent.
  const nlohmann::json* Find(std::string_view path, const nlohmann::json* from = nullptr) const;
  // The text form of a value; empty for null, absent, objects and arrays.
  static QString Text(const nlohmann::json* value);
  QString Text(std::string_view path, const nlohmann::json* from = nullptr) const { return Text(Find(path, from)); }
  bool Has(std::string_view path, const nlohmann::json* from = nullptr) const { return Find(path, from) != nullptr; }

 private:
  bool ParseValid(std::string_view utf8);

  nlohmann::json FRoot;
  size_t FMaxArrayItems;
  size_t FDroppedItems = 0;
};
