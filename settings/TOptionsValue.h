#pragma once

#include "OptionsTypes.h"

#include <QString>

#include <variant>

// The value of one setting: empty, a 32-bit integer, a 32-bit float, a boolean or
// a text. Reading it as another kind converts: empty is 0, false or empty text; a
// float read as an integer is rounded half to even; a text read as a number is
// parsed (0 when it is none).
class TOptionsValue {
 public:
  TOptionsValue() = default;
  explicit TOptionsValue(int32_t v) : FData(v) {}
  explicit TOptionsValue(float v) : FData(v) {}
  explicit TOptionsValue(bool v) : FData(v) {}
  explicit TOptionsValue(const QString& v) : FData(v) {}

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(FData); }
  bool IsText() const { return std::holds_alternative<QString>(FData); }

  int32_t AsInt() const;
  float AsFloat() const;
  bool AsBool() const;
  // Numbers as their shortest decimal text, booleans as "1" or "0".
  QString AsText() const;
  TAlphaColor AsColor() const { return static_cast<TAlphaColor>(AsInt()); }

  // Equal numbers (an integer and a float compare by value) or equal texts.
  friend bool operator==(const TOptionsValue& a, const TOptionsValue& b);

 private:
  std::variant<std::monostate, int32_t, float, bool, QString> FData;
};
