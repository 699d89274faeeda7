// Lengths, resolutions and paper sizes as a user types them, for pictures sized in physical units.
#pragma once

#include <optional>
#include <string>

namespace veldot::host {

inline constexpr double kMillimetresPerInch = 25.4;

// A length with its unit (mm, cm, in or m), "6.35cm", "63 mm", "2.5in", in inches. Throws a usage
// Error naming option for a missing unit, a number that is not positive, or one beyond 1000 inches.
double parseLength(const std::string& text, const std::string& option);

// A positive number, whole or with a fraction ("300", "72.5"), from least to most.
double parsePositiveNumber(const std::string& text, const std::string& option, double least,
                           double most);

// A fraction "1/3" or a number "0.333", strictly between 0 and 1.
double parseFraction(const std::string& text, const std::string& option);

// A print's size in inches: "WxH" with a unit after either number or both ("30x20cm",
// "8x10in", "210mmx297mm"), or a paper's name (A0 to A6, letter, legal, tabloid; any case).
struct PrintArea {
  double width = 0;
  double height = 0;
  // A paper may be turned: the picture takes whichever way holds it larger.
  bool turnable = false;
};
PrintArea parsePrintArea(const std::string& text, const std::string& option);

}  // namespace veldot::host
