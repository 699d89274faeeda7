// Which pixels of the picture text covers: each glyph rendered by FreeType at an integer pen
// position, unhinted and anti-aliased, a pixel taken when its coverage is at least half (128 of
// 255). Lines are centred one under another and the whole block centred in the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font_face.h"
#include "veldot_depth_sources.h"

namespace veldot::depth {

// FreeType's load flags for every glyph: outlines, unhinted, so sizes scale evenly.
inline constexpr int kGlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;

// The coverage threshold: a pixel is the glyph's when its coverage is at least this of 255.
inline constexpr int kCoverageThreshold = 128;

// view.width x view.height values, 1 for a glyph pixel and 0 elsewhere. Throws a usage Error for
// text that is not UTF-8, too long, or draws no pixel; an input Error for the font.
std::vector<uint8_t> textMask(const std::string& utf8, const TextView& view);

}  // namespace veldot::depth
