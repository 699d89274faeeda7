/*
 * Turns the text of a colour option into packed colours. parseColourList cuts the text at commas
 * and trims each piece; parseColour sends a piece starting with # to parseHex and looks any other
 * up in the name table. A bad piece comes back as false, and only parseColourList turns that into
 * a usage Error.
 */
#include "colour_list.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "failure.h"
#include "veldot_host.h"

namespace veldot::host {

namespace {

const std::pair<const char*, uint32_t> kNamedColours[] = {
    {"black", rgb(0, 0, 0)},      {"white", rgb(255, 255, 255)},  {"grey", rgb(128, 128, 128)},
    {"gray", rgb(128, 128, 128)}, {"silver", rgb(192, 192, 192)}, {"red", rgb(255, 0, 0)},
    {"green", rgb(0, 128, 0)},    {"blue", rgb(0, 0, 255)},       {"yellow", rgb(255, 255, 0)},
    {"cyan", rgb(0, 255, 255)},   {"magenta", rgb(255, 0, 255)},  {"orange", rgb(255, 165, 0)},
    {"purple", rgb(128, 0, 128)},
};

std::string trimmed(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
  const auto begin = std::find_if(text.begin(), text.end(), notSpace);
  // base() gives the position just past the last character that is not a space. For blank text
  // begin lands at the end and end at the beginning, so the test below yields an empty string.
  const auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

bool parseHex(const std::string& digits, uint32_t* colour) {
  if (digits.size() != 3 && digits.size() != 6) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c); }))
    return false;
  // stoul cannot throw here: the text is now known to be 3 or 6 hex digits.
  const uint32_t value = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
  // Times 17 doubles a hex digit, so #f80 means the same as #ff8800: 8 * 17 = 136 = 0x88.
  if (digits.size() == 3) {
    *colour = rgb((value >> 8 & 0xF) * 17, (value >> 4 & 0xF) * 17, (value & 0xF) * 17);
  } else {
    *colour = rgb(value >> 16 & 0xFF, value >> 8 & 0xFF, value & 0xFF);
  }
  return true;
}

}  // namespace

bool parseColour(const std::string& text, uint32_t* colour) {
  if (!text.empty() && text[0] == '#') return parseHex(text.substr(1), colour);
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [name, value] : kNamedColours) {
    if (lower == name) {
      *colour = value;
      return true;
    }
  }
  return false;
}

std::vector<uint32_t> parseColourList(const std::string& text, const std::string& option) {
  std::vector<uint32_t> colours;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    // For the last entry comma is npos, and the huge count makes substr take the rest. After a
    // trailing comma start equals the size, which substr allows: the entry is empty and fails
    // below.
    const std::string entry = trimmed(text.substr(start, comma - start));
    uint32_t colour = 0;
    if (!parseColour(entry, &colour)) {
      failUsage(option + ": '" + entry + "' is not a colour; use #rrggbb, #rgb or a name " +
                "(black, white, grey, silver, red, green, blue, yellow, cyan, magenta, orange, " +
                "purple), separated by commas");
    }
    colours.push_back(colour);
    if (comma == std::string::npos) return colours;
    start = comma + 1;
  }
}

}  // namespace veldot::host
