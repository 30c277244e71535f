#pragma once

#include <QString>

#include <cstdint>
#include <span>

// One epicentre name and its code, as the catalogue of past warnings numbers them.
struct TEpicenter {
  int32_t Code;
  const char16_t* Name;
};

// The constant table of the 332 epicentre names, sorted by code: the epicentre
// picker, the catalogue's texts and the replayed warnings read it, and the data
// tool uses it to give the catalogue's events their codes.
class TEpicenterTable {
 public:
  static std::span<const TEpicenter> Entries();
  // The name of a code; empty for a code not in the table.
  static QString NameOf(int32_t code);
  // The code of a name; 0 for a name not in the table.
  static int32_t CodeOf(const QString& name);
};
