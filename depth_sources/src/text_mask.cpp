#include "text_mask.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "picture_size.h"
#include "utf8.h"

namespace veldot::depth {

namespace {

constexpr std::size_t kMaxCodePoints = 10'000;
// Glyph pixels rendered at most, a bound on the work an explicit size over long text can ask.
constexpr long long kMaxRenderedPixels = 4 * kMaxPixels;
// The em size the fitted layout is first measured at.
constexpr int kMeasuringSize = 200;

[[noreturn]] void failUsage(const std::string& what) {
  throw Error(Error::Kind::Usage, "text: " + what);
}

// A glyph's taken pixels at their place in the layout (y down, the first baseline at 0).
struct InkedGlyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> taken;  // rows * width
  int line = 0;
};

struct Extent {
  int low = std::numeric_limits<int>::max();
  int high = std::numeric_limits<int>::min();  // exclusive
  bool empty() const { return low >= high; }
  void add(int from, int to) {
    low = std::min(low, from);
    high = std::max(high, to);
  }
};

struct Layout {
  std::vector<InkedGlyph> glyphs;
  Extent x, y;
};

InkedGlyph inkOf(FT_GlyphSlot slot, int originX, int baseline, int line) {
  const FT_Bitmap& bitmap = slot->bitmap;
  InkedGlyph glyph;
  glyph.left = originX + slot->bitmap_left;
  glyph.top = baseline - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.line = line;
  glyph.taken.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  const int pitch = bitmap.pitch;
  for (int y = 0; y < glyph.rows; ++y) {
    // A negative pitch stores the rows bottom up.
    const unsigned char* row =
        pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(y) * pitch
                   : bitmap.buffer + static_cast<std::ptrdiff_t>(glyph.rows - 1 - y) * -pitch;
    for (int x = 0; x < glyph.width; ++x) {
      glyph.taken[static_cast<std::size_t>(y) * glyph.width + x] = row[x] >= kCoverageThreshold;
    }
  }
  return glyph;
}

// The text laid out at an em size of size pixels, each line centred on x = 0 by its ink.
Layout layOut(const FontFace& font, const std::vector<std::u32string>& lines, int size) {
  FT_Face face = font.face();
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
    throw Error(Error::Kind::Usage, "text: the font has no size of " + std::to_string(size));
  }
  const long lineAdvance = std::lround(face->size->metrics.height / 64.0);
  Layout layout;
  long long rendered = 0;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const int baseline = static_cast<int>(line * lineAdvance);
    FT_Pos pen = 0;  // 26.6
    FT_UInt previous = 0;
    Extent lineX;
    const std::size_t firstGlyph = layout.glyphs.size();
    for (char32_t point : lines[line]) {
      const FT_UInt index = FT_Get_Char_Index(face, point);
      if (previous != 0 && FT_HAS_KERNING(face)) {
        FT_Vector kerning{};
        if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kerning) == 0) {
          pen += kerning.x;
        }
      }
      previous = index;
      if (FT_Load_Glyph(face, index, kGlyphLoadFlags) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      rendered += static_cast<long long>(slot->bitmap.width) * slot->bitmap.rows;
      if (rendered > kMaxRenderedPixels) failUsage("too large at this size");
      InkedGlyph glyph =
          inkOf(slot, static_cast<int>(std::lround(pen / 64.0)), baseline, static_cast<int>(line));
      pen += slot->linearHoriAdvance >> 10;  // 16.16 to 26.6
      for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
          if (glyph.taken[static_cast<std::size_t>(y) * glyph.width + x] != 0) {
            lineX.add(glyph.left + x, glyph.left + x + 1);
            layout.y.add(glyph.top + y, glyph.top + y + 1);
          }
        }
      }
      layout.glyphs.push_back(std::move(glyph));
    }
    if (lineX.empty()) continue;
    // Centre the line on x = 0 (a left-leaning half pixel where its width is odd).
    const int shift = -(lineX.low + (lineX.high - lineX.low) / 2);
    for (std::size_t g = firstGlyph; g < layout.glyphs.size(); ++g) layout.glyphs[g].left += shift;
    layout.x.add(lineX.low + shift, lineX.high + shift);
  }
  return layout;
}

// The largest em size at which layout's ink fits room x roomY, starting from an estimate scaled
// from the measuring size.
int fittedSize(const FontFace& font, const std::vector<std::u32string>& lines, int roomX,
               int roomY) {
  const Layout measured = layOut(font, lines, kMeasuringSize);
  if (measured.x.empty()) failUsage("draws nothing (no visible glyph)");
  auto scaleToFit = [&](const Layout& layout) {
    return std::min(static_cast<double>(roomX) / (layout.x.high - layout.x.low),
                    static_cast<double>(roomY) / (layout.y.high - layout.y.low));
  };
  int size = static_cast<int>(std::clamp(std::floor(kMeasuringSize * scaleToFit(measured)), 1.0,
                                         static_cast<double>(kMaxSide)));
  // Rounding of glyph sizes and positions makes ink grow a little unevenly: step down until it
  // fits, then up while the next size still does.
  for (int tries = 0; tries < 64 && size > 1; ++tries) {
    const double scale = scaleToFit(layOut(font, lines, size));
    if (scale >= 1) break;
    size = std::max(1, std::min(size - 1, static_cast<int>(std::floor(size * scale))));
  }
  for (int tries = 0; tries < 4 && size < kMaxSide; ++tries) {
    if (scaleToFit(layOut(font, lines, size + 1)) < 1) break;
    ++size;
  }
  return size;
}

std::vector<std::u32string> splitLines(const std::u32string& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t point : text) {
    if (point == U'\n') {
      lines.emplace_back();
    } else if (point != U'\r') {
      lines.back().push_back(point);
    }
  }
  return lines;
}

}  // namespace

std::vector<uint8_t> textMask(const std::string& utf8, const TextView& view) {
  checkPictureSize("text", view.width, view.height);
  if (view.pixelSize && (*view.pixelSize < 1 || *view.pixelSize > kMaxSide)) {
    failUsage("the font size must be 1 to " + std::to_string(kMaxSide) + " pixels");
  }
  const std::optional<std::u32string> points = decodeUtf8(utf8);
  if (!points) failUsage("not valid UTF-8");
  if (points->size() > kMaxCodePoints) {
    failUsage("longer than " + std::to_string(kMaxCodePoints) + " characters");
  }
  const std::vector<std::u32string> lines = splitLines(*points);

  const FontFace font(view.fontPath);
  const int margin = marginFor(view.width, view.height);
  const int size = view.pixelSize
                       ? *view.pixelSize
                       : fittedSize(font, lines, view.width - 2 * margin, view.height - 2 * margin);
  const Layout layout = layOut(font, lines, size);
  if (layout.x.empty()) failUsage("draws nothing (no visible glyph)");

  // Centre the block's ink in the picture; what falls outside (an explicit size too large) is cut.
  const int offsetX = (view.width - (layout.x.high - layout.x.low)) / 2 - layout.x.low;
  const int offsetY = (view.height - (layout.y.high - layout.y.low)) / 2 - layout.y.low;
  std::vector<uint8_t> mask(static_cast<std::size_t>(view.width) * view.height, 0);
  bool drawn = false;
  for (const InkedGlyph& glyph : layout.glyphs) {
    for (int y = 0; y < glyph.rows; ++y) {
      const long long py = static_cast<long long>(glyph.top) + y + offsetY;
      if (py < 0 || py >= view.height) continue;
      for (int x = 0; x < glyph.width; ++x) {
        const long long px = static_cast<long long>(glyph.left) + x + offsetX;
        if (px < 0 || px >= view.width) continue;
        if (glyph.taken[static_cast<std::size_t>(y) * glyph.width + x] == 0) continue;
        mask[static_cast<std::size_t>(py) * view.width + static_cast<std::size_t>(px)] = 1;
        drawn = true;
      }
    }
  }
  if (!drawn) failUsage("draws nothing inside the picture");
  return mask;
}

}  // namespace veldot::depth
