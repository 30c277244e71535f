#pragma once

#include <array>

// The names of the intensity glyphs among the program's images, in their fixed
// order: 0 no value, 1..11 the intensity classes as ShindoToIconIndex counts them
// ("-", "0", "1" .. "7"), then 12 epicentre report, 13 distant quake, 14 other
// information, 15 training. Every page that shows a glyph takes it by this index.
namespace IntensityGlyphs {

inline constexpr int Count = 16;
// The glyphs 0..11: no value and the intensity classes.
inline constexpr int IntensityCount = 12;

inline constexpr std::array<const char*, Count> Names{
    "Shindo_0_64",      "Shindo_-_64",  "Shindo_00_64",   "Shindo_1_64",        "Shindo_2_64",  "Shindo_3_64",
    "Shindo_4_64",      "Shindo_5-_64", "Shindo_5+_64",   "Shindo_6-_64",       "Shindo_6+_64", "Shindo_7_64",
    "EpiCenterInfo_64", "FarEq_64",     "Shindo_Info_64", "Shindo_Training_64"};

}  // namespace IntensityGlyphs
