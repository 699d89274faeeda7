/*
 * Decodes one sequence per pass: the lead byte sets how many continuation bytes follow and the
 * least value that length may carry. One bad sequence discards the whole result, while empty text
 * gives an empty string.
 */
#include "utf8.h"

namespace veldot::depth {

std::optional<std::u32string> decodeUtf8(const std::string& text) {
  std::u32string points;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int continuation = 0;
    char32_t point = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      point = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      continuation = 1, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      continuation = 2, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      continuation = 3, point = lead & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    // Cannot wrap, since at is below the size here, and keeps the loop below inside the text.
    if (text.size() - at - 1 < static_cast<std::size_t>(continuation)) return std::nullopt;
    for (int i = 1; i <= continuation; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // E2 82 AC goes 0x2, 0x82, 0x20AC.
      point = (point << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, under its least of 0x80, so it is refused.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return std::nullopt;
    }
    points.push_back(point);
    at += 1 + continuation;
  }
  return points;
}

}  // namespace veldot::depth
