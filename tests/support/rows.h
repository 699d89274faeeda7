// Rows written the way the tests think about them: strip colours as letters, depth as levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot.h"

namespace rows {

// Strip colour for a letter 'A'..'Z'; never equal to a level colour.
constexpr COLORREF letter(char name) {
  return 0x00100000u + static_cast<COLORREF>(name);
}

// Colour of depth level n in the tests' level tables.
constexpr COLORREF levelColour(int level) {
  return 0x00200000u + static_cast<COLORREF>(level);
}

// "A B C D" or "ABCD" -> colours; spaces are ignored.
inline std::vector<COLORREF> letters(const std::string& names) {
  std::vector<COLORREF> colors;
  for (char name : names) {
    if (name != ' ') colors.push_back(letter(name));
  }
  return colors;
}

// Level table 0 .. count - 1.
inline std::vector<COLORREF> levelTable(int count) {
  std::vector<COLORREF> table;
  for (int level = 0; level < count; ++level) table.push_back(levelColour(level));
  return table;
}

// Strip letters followed by depth levels as level colours.
inline std::vector<COLORREF> stripAndLevels(const std::string& strip,
                                            const std::vector<int>& levels) {
  std::vector<COLORREF> colors = letters(strip);
  for (int level : levels) colors.push_back(levelColour(level));
  return colors;
}

// Colours back to letters, for readable failures; other colours print as '?'.
inline std::string names(const std::vector<COLORREF>& colors) {
  std::string text;
  for (COLORREF color : colors) {
    if (!text.empty()) text += ' ';
    bool isLetter = color >= letter('A') && color <= letter('Z');
    text += isLetter ? static_cast<char>(color - letter('A') + 'A') : '?';
  }
  return text;
}

}  // namespace rows
