#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <string_view>

// A JSON document read for the text form of its values: every number keeps its
// literal text exactly as written ("35.60" stays "35.60"), strings give their
// content, true/false their words. Values are addressed by dotted paths such as
// "realTimeData.intensity".
class TJsonText {
 public:
  // False (and an empty document) when the text is not JSON.
  bool Parse(std::string_view text);
  bool Parse(const QByteArray& text) { return Parse(std::string_view(text.constData(), size_t(text.size()))); }

  const nlohmann::json& Root() const { return FRoot; }
  bool IsObject() const { return FRoot.is_object(); }

  // The value at a dotted path below `from` (the root when null); null when absent.
  const nlohmann::json* Find(std::string_view path, const nlohmann::json* from = nullptr) const;
  // The text form of a value; empty for null, absent, objects and arrays.
  static QString Text(const nlohmann::json* value);
  QString Text(std::string_view path, const nlohmann::json* from = nullptr) const { return Text(Find(path, from)); }
  bool Has(std::string_view path, const nlohmann::json* from = nullptr) const { return Find(path, from) != nullptr; }

 private:
  nlohmann::json FRoot;
};
