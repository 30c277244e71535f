#pragma once

#include <cstdint>

// The kind of a setting; the order is the order of the names in a definition string.
enum TItemType {
  itString,
  itPassword,
  itFolder,
  itFile,
  itInteger,
  itSingle,
  itBoolean,
  itStrList,
  itColor,
  itHeader
};

// A 32-bit ARGB colour, alpha in the top byte (written AARRGGBB).
using TAlphaColor = uint32_t;

constexpr TAlphaColor ColorBlue = 0xFF0000FFu;
constexpr TAlphaColor ColorBlack = 0xFF000000u;
