// Colours written on the command line: "#rrggbb", "#rgb" or a name, in comma-separated lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldot::host {

// Sets *colour to the colour text names, as 0x00BBGGRR (high byte 0); false when it names none.
// Names: black, white, grey/gray, silver, red, green, blue, yellow, cyan, magenta, orange,
// purple, in any case.
bool parseColour(const std::string& text, uint32_t* colour);

// "black,white" or "#ff0000, #00ff00": the colours in order. Throws a usage Error naming
// option for an empty list, an empty entry or text that is no colour, with the accepted forms.
std::vector<uint32_t> parseColourList(const std::string& text, const std::string& option);

}  // namespace veldot::host
