#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// What the home page's tsunami panel shows: worked out by the monitor from the
// warnings in force, shown as it is by the window.
struct TTsunamiPanelRow {
  QString Grade;      // "大津波警報", "津波警報", "津波注意報", "津波予報"
  uint32_t Color = 0;  // the grade's colour on the map, AARRGGBB
  QString Name;       // the region as the telegram names it
  QString FirstWave;  // the first wave's time or condition
  QString MaxHeight;  // "１ｍ", "巨大", … ("—" when JMA gives none)
  bool OnMap = true;  // false: no built-in region has this name, so no coast is drawn
  friend bool operator==(const TTsunamiPanelRow&, const TTsunamiPanelRow&) = default;
};

struct TTsunamiPanelState {
  bool Visible = false;  // false: nothing in force
  QString Title;         // the grades in force, highest first: "大津波警報・津波警報・津波注意報"
  uint32_t TitleColor = 0;
  QString Issued;  // "10/09 06:40 発表"
  std::vector<TTsunamiPanelRow> Rows;  // highest grade first
  QString Source;
  friend bool operator==(const TTsunamiPanelState&, const TTsunamiPanelState&) = default;
};
