/*
 * Parses lengths, plain numbers, fractions and print areas from option text, with lengths
 * converted to inches. The helpers leadingNumber and leadingUnit each take their part off the
 * front of a string_view the caller holds, so a parser calls them in the order the text is written
 * and then checks that nothing is left over. Text that does not fit, or a value out of range, ends
 * in a usage failure that names the option and quotes what was typed.
 */
#include "physical_units.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include "failure.h"

namespace veldot::host {

namespace {

constexpr double kLongestLength = 1000;  // inches: some 25 m, beyond any print

// Names are lower case and compared exactly, so text must be lowered before it is matched against
// them.
struct Unit {
  std::string_view name;
  double inches;
};
// Metres last, so that "mm" is not read as metres.
constexpr std::array<Unit, 4> kUnits{{{"mm", 1 / kMillimetresPerInch},
                                      {"cm", 10 / kMillimetresPerInch},
                                      {"in", 1.0},
                                      {"m", 1000 / kMillimetresPerInch}}};

struct Paper {
  std::string_view name;
  double width;  // inches, portrait
  double height;
};
constexpr double mm(double millimetres) {
  return millimetres / kMillimetresPerInch;
}
// A typed name must equal an entry in full, after trimming and lowering. A4 comes out as about
// 8.27 x 11.69 inches.
constexpr std::array<Paper, 10> kPapers{{{"a0", mm(841), mm(1189)},
                                         {"a1", mm(594), mm(841)},
                                         {"a2", mm(420), mm(594)},
                                         {"a3", mm(297), mm(420)},
                                         {"a4", mm(210), mm(297)},
                                         {"a5", mm(148), mm(210)},
                                         {"a6", mm(105), mm(148)},
                                         {"letter", 8.5, 11},
                                         {"legal", 8.5, 14},
                                         {"tabloid", 11, 17}}};

std::string lowered(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for a negative char other than EOF, which bytes
  // above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips spaces only, not tabs. The result points into the caller's characters, which must outlive
// it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The number at the start of text, and what follows it; nothing when text does not start with
// one.
std::optional<double> leadingNumber(std::string_view& text) {
  double value = 0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // from_chars ignores the locale, skips no leading spaces and takes no '+', so callers trim
  // first. It does accept "inf" and "nan", which the finite check turns away.
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || !std::isfinite(value)) return std::nullopt;
  // Reached only on success, so text is left untouched when no number is found.
  text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
#else
  // A standard library without from_chars for floating point (the WebAssembly build's): the
  // same numbers it takes (a '-', digits with at most one '.', an exponent), read in the
  // classic locale, which rounds them as from_chars does.
  std::size_t end = text.substr(0, 1) == "-" ? 1 : 0;
  const auto digitsFrom = [&](std::size_t at) {
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at;
  };
  const std::size_t whole = digitsFrom(end);
  std::size_t mantissaEnd = whole;
  if (mantissaEnd < text.size() && text[mantissaEnd] == '.') mantissaEnd = digitsFrom(whole + 1);
  // Counts the digits without sign and point: "-.5" has one and passes, "." has none and is
  // refused.
  if (mantissaEnd - end - (mantissaEnd > whole ? 1 : 0) == 0) return std::nullopt;
  end = mantissaEnd;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = digitsFrom(exponent);
    // An exponent counts only with digits after it; in "2e" the number is 2 and the "e" stays in
    // text.
    if (exponentEnd > exponent) end = exponentEnd;
  }
  // Only the measured characters reach the stream, so a unit after the number cannot affect how it
  // is read.
  std::istringstream number{std::string(text.substr(0, end))};
  number.imbue(std::locale::classic());
  number >> value;
  if (!number || !std::isfinite(value)) return std::nullopt;
  text.remove_prefix(end);
#endif
  return value;
}

// The inches in one of a unit, from the start of text (consumed), or nothing.
std::optional<double> leadingUnit(std::string_view& text) {
  // Allows spaces between number and unit, as in "6.35 cm". These are consumed even when no unit
  // follows.
  text = trimmed(text);
  for (const Unit& unit : kUnits) {
    // A prefix match: "inch" matches "in" and leaves "ch", which callers reject as leftover text.
    if (text.substr(0, unit.name.size()) == unit.name) {
      text.remove_prefix(unit.name.size());
      return unit.inches;
    }
  }
  return std::nullopt;
}

[[noreturn]] void failLength(const std::string& text, const std::string& option) {
  failUsage(option + " " + text +
            ": expected a length with its unit, e.g. 6.35cm, 63mm, 2.5in or 1m");
}

}  // namespace

double parseLength(const std::string& text, const std::string& option) {
  // Kept in a named string because rest points into it; the messages quote text as it was typed.
  const std::string low = lowered(text);
  std::string_view rest = trimmed(low);
  const std::optional<double> number = leadingNumber(rest);
  // The unit is sought only after a number, so an empty unit below stands for either part missing.
  const std::optional<double> unit = number ? leadingUnit(rest) : std::nullopt;
  if (!unit || !trimmed(rest).empty()) failLength(text, option);
  // For example, 63mm is 63 / 25.4, about 2.48 inches.
  const double inches = *number * *unit;
  if (!(inches > 0) || inches > kLongestLength) {
    failUsage(option + " " + text + ": expected a length above 0 and up to 25 m");
  }
  return inches;
}

double parsePositiveNumber(const std::string& text, const std::string& option, double least,
                           double most) {
  std::string_view rest = trimmed(text);
  const std::optional<double> number = leadingNumber(rest);
  if (!number || !rest.empty() || *number < least || *number > most) {
    // The bounds are cut to whole numbers for the message, so it is exact only for whole limits.
    failUsage(option + " " + text + ": expected a number from " + std::to_string(int(least)) +
              " to " + std::to_string(int(most)));
  }
  return *number;
}

double parseFraction(const std::string& text, const std::string& option) {
  std::string_view rest = trimmed(text);
  std::optional<double> value = leadingNumber(rest);
  // The slash must directly follow the first number and the divisor directly follow the slash:
  // "1/3" is read, "1 / 3" is refused.
  if (value && !rest.empty() && rest.front() == '/') {
    rest.remove_prefix(1);
    const std::optional<double> divisor = leadingNumber(rest);
    // A missing or zero divisor clears the value, so the check below reports it like any other bad
    // fraction.
    value = divisor && *divisor != 0 ? std::optional(*value / *divisor) : std::nullopt;
  }
  if (!value || !rest.empty() || !(*value > 0 && *value < 1)) {
    failUsage(option + " " + text + ": expected a fraction between 0 and 1, e.g. 1/3 or 0.3");
  }
  return *value;
}

PrintArea parsePrintArea(const std::string& text, const std::string& option) {
  const std::string low = lowered(trimmed(text));
  for (const Paper& paper : kPapers) {
    // A named paper may be turned on its side to fit the picture; a typed WIDTHxHEIGHT keeps its
    // orientation.
    if (low == paper.name) return PrintArea{paper.width, paper.height, true};
  }
  // WxH: a unit after the width is optional, when the height's applies to both.
  std::string_view rest = low;
  // In "30x20cm" this reads 30, no unit is found before the "x", and the cm after 20 serves both
  // sides: about 11.81 x 7.87 inches.
  const std::optional<double> width = leadingNumber(rest);
  const std::optional<double> widthUnit = width ? leadingUnit(rest) : std::nullopt;
  rest = trimmed(rest);
  const bool cross = !rest.empty() && rest.front() == 'x';
  if (cross) rest.remove_prefix(1);
  rest = trimmed(rest);
  const std::optional<double> height = cross ? leadingNumber(rest) : std::nullopt;
  const std::optional<double> heightUnit = height ? leadingUnit(rest) : std::nullopt;
  // At least one unit must be present, which is what makes the dereferences below valid.
  if (!height || !trimmed(rest).empty() || (!widthUnit && !heightUnit)) {
    failUsage(option + " " + text +
              ": expected WIDTHxHEIGHT with a unit (e.g. 30x20cm, 8x10in) or a paper: A0 to "
              "A6, letter, legal, tabloid");
  }
  // A unit given once applies to both sides.
  const double widthInches = widthUnit ? *widthUnit : *heightUnit;
  // Each side may also carry its own unit, as in "20cm x 10in".
  const double heightInches = heightUnit ? *heightUnit : widthInches;
  const PrintArea area{*width * widthInches, *height * heightInches, false};
  if (!(area.width > 0 && area.height > 0) || area.width > kLongestLength ||
      area.height > kLongestLength) {
    failUsage(option + " " + text + ": expected sides above 0 and up to 25 m");
  }
  return area;
}

}  // namespace veldot::host
