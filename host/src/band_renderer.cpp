#include "band_renderer.h"

#include <algorithm>

#include "column_filter.h"
#include "hidden_surfaces.h"
#include "key_pattern.h"
#include "level_colours.h"
#include "level_runs.h"
#include "library_calls.h"
#include "noise_dots.h"
#include "oversampling.h"

namespace veldot::host {

namespace {

// Window pixels per band (1 MB): small enough that a band's window is still in the cache when the
// renderer reads what was painted and the narrowing reads what it rendered. At 1500x1000 with
// doit2, 16 MB bands took 157 ms at K = 8 and 53 ms at K = 1, 1 MB bands 144 and 40.
constexpr long long kBandPixels = 1 << 18;

// The settings the renderer is called with: for hidden surfaces doit2 needs the strip width
// itself among its levels, and reads the level count for nothing else.
RenderSettings callSettings(const RenderSettings& wide, const WindowShaping& shaping) {
  RenderSettings call = wide;
  if (shaping.hideSurfaces) call.levelCount = wide.stripWidth + 1;
  return call;
}

}  // namespace

BandRenderer::BandRenderer(const RenderSettings& settings, const KeyStrip& key, int depthWidth,
                           int height, bool invert, int oversample, const WindowShaping& shaping,
                           int minBands)
    : settings_(settings),
      wide_(oversampledSettings(settings, oversample)),
      call_(callSettings(wide_, shaping)),
      shaping_(shaping),
      margin_(shaping.leftMargin ? halfStripMargin(settings) : 0),
      key_(key),
      depthWidth_(depthWidth),
      invert_(invert),
      factor_(oversample),
      height_(height),
      levelColours_(levelColourTable(call_.levelCount)) {
  if (key.pattern) patternRow_.resize(static_cast<std::size_t>(settings.stripWidth));
  // A pattern's tile is a picture of its own, whose pixels the noise cannot stand for: it keeps
  // the turn, and its columns are averaged.
  if (shaping.noiseDots && !key.pattern) {
    noise_.emplace(key.dots, settings.stripWidth, oversample);
  } else {
    wideStripRow_.resize(static_cast<std::size_t>(settings.stripWidth) * oversample);
  }
  const long long largest = std::max(2LL, kBandPixels / windowWidth() / 2 * 2);
  const long long split = (static_cast<long long>(height) + minBands - 1) / minBands;
  bandHeight_ = static_cast<int>(std::clamp((split + 1) / 2 * 2, 2LL, largest));
}

void BandRenderer::paintKeyStrip() {
  if (stripPainted_) return;
  if (!key_.pattern && !noise_) {
    // Read where the library painted it: a copy would be another strip's worth of fresh pages,
    // and more for every worker's fork to map.
    paintedStrip_.emplace(settings_.stripWidth, height_);
    paintRandomStrip(*paintedStrip_, key_.dots, settings_.stripWidth);
    randomStrip_ = paintedStrip_->pixels();
  }
  stripPainted_ = true;
}

// The band's window: the strip's rows (noise labels, or each dot widened to factor columns so the
// dots keep their size, turned by the row's phase), the margin, then each depth pixel's level
// over factor columns.
void BandRenderer::paint(int top, int rows, const Rgba16* depth) {
  HostWindow& window = *window_;
  const int strip = settings_.stripWidth;
  const int wideStrip = strip * factor_;
  for (int y = 0; y < rows; ++y) {
    uint32_t* out = &window.at(0, y);
    if (noise_) {
      noise_->paintRow(shaping_.dotSeed, top + y, out);
      out += wideStrip;
    } else {
      const uint32_t* stripRow;
      if (key_.pattern) {
        patternStripRow(*key_.pattern, strip, top + y, patternRow_.data());
        stripRow = patternRow_.data();
      } else {
        stripRow = randomStrip_ + static_cast<std::size_t>(top + y) * strip;
      }
      const int phase = shaping_.dotPhase ? dotPhaseOf(top + y, factor_) : 0;
      // Every dot factor wide, then turned right by phase columns: still the strip repeated.
      for (int dot = 0; dot < strip; ++dot)
        std::fill_n(wideStripRow_.begin() + dot * factor_, factor_, stripRow[dot]);
      out = std::rotate_copy(wideStripRow_.begin(), wideStripRow_.end() - phase,
                             wideStripRow_.end(), out);
    }
    // Each depth pixel's level over factor columns, painted a run of one level at a time.
    std::vector<LevelRun>& runs = runFinder_.find(depth + static_cast<std::size_t>(y) * depthWidth_,
                                                  depthWidth_, wide_.levelCount, invert_, factor_);
    // The margin continues the first depth column at its own level, hidden from an eye or not,
    // so that no depth edge lies beside the strip.
    out = std::fill_n(out, margin_ * factor_, levelColour(runs.front().level));
    if (!shaping_.hideSurfaces) {
      for (const LevelRun& run : runs)
        std::fill_n(out + run.begin, run.length, levelColour(run.level));
      continue;
    }
    // Hidden surfaces are found in the wide window's own columns, where doit2 makes its pairs.
    findHiddenRuns(runs);
    hiddenLevelSpans(runs, static_cast<int16_t>(wideStrip), top + y, spans_);
    for (const LevelSpan& span : spans_)
      std::fill_n(out + span.begin, span.length, levelColour(span.level));
  }
}

void BandRenderer::render(int top, int rows, const Rgba16* depth, uint32_t* out) {
  const int wideWidth = windowWidth();
  paintKeyStrip();
  if (!window_ || window_->height() != rows) window_.emplace(wideWidth, rows);
  paint(top, rows, depth);
  runRenderer(*window_, call_, levelColours_);
  if (margin_ == 0 && !noise_) {
    narrowRows(window_->pixels(), wideWidth, rows, factor_, out);
    return;
  }
  // The margin's width is cropped off the left, so the picture keeps its size.
  const int keptWidth = wideWidth - margin_ * factor_;
  for (int y = 0; y < rows; ++y) {
    const uint32_t* row = window_->pixels() + static_cast<std::size_t>(y) * wideWidth;
    uint32_t* narrow = out + static_cast<std::size_t>(y) * width();
    if (noise_) {
      noise_->narrowRow(row + margin_ * factor_, width(), narrow);
    } else {
      narrowRows(row + margin_ * factor_, keptWidth, 1, factor_, narrow);
    }
  }
}

}  // namespace veldot::host
