/*
 * Renders a planned stereogram band by band for a caller that moves the rows itself. The
 * constructor settles the band layout from the renderer, begin announces the picture, and render
 * turns one band of depth into finished rows, first through the nearness curve if the plan has
 * one.
 */
#include <algorithm>

#include "band_renderer.h"
#include "guide_dots.h"
#include "nearness_curve.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace veldot::host {

// Members are initialised in the order they are declared: the renderer's arguments use key and
// curve, so both must stay above it.
struct StereogramBands::Parts {
  Parts(const StereogramPlan& plan, int minBands)
      : key{plan.dots, plan.pattern},
        curve(nearnessCurve(plan)),
        // The curve takes the inversion into account, and hands on greys as they render.
        renderer(plan.settings, key, plan.depthWidth, plan.depthHeight,
                 plan.invert && curve.empty(), plan.oversample,
                 shapingFor(plan.settings, plan.oversample, plan.hiddenSurface,
                            plan.dotSeed.value_or(0)),
                 minBands),
        invert(plan.invert),
        guideDots(plan.guideDots),
        stripWidth(plan.settings.stripWidth),
        height(plan.gridHeight()) {}

  KeyStrip key;                 // before the renderer, which holds on to it
  std::vector<uint16_t> curve;  // a physical plan's nearness to level greys; empty otherwise
  BandRenderer renderer;
  bool invert;
  bool guideDots;
  int stripWidth;
  int height;
  std::vector<Rgba16> curved;  // a band's depth through the curve
};

// The band count rounds up so that a partial band is counted: 100 rows in bands of 40 give (100 +
// 39) / 40 = 3.
StereogramBands::StereogramBands(const StereogramPlan& plan, int minBands)
    : parts_(std::make_unique<Parts>(plan, std::max(minBands, 1))),
      bandRows_(parts_->renderer.bandHeight()),
      bandCount_((plan.depthHeight + bandRows_ - 1) / bandRows_),
      depthWidth_(plan.depthWidth),
      depthHeight_(plan.depthHeight),
      width_(plan.gridWidth()) {}

// Defined here, where Parts is complete, because the unique_ptr has to delete it.
StereogramBands::~StereogramBands() = default;

// band must lie in 0 to bandCount - 1; of 100 rows in bands of 40, band 2 has 100 - 80 = 20.
int StereogramBands::rowsOf(int band) const {
  return std::min(bandRows_, depthHeight_ - band * bandRows_);
}

long long StereogramBands::workPerRow() const {
  return parts_->renderer.windowPixelsPerRow();
}

void StereogramBands::begin(PictureRows& out) const {
  out.begin(width_, parts_->height);
  if (parts_->guideDots) {
    const Picture band = guideBand(width_, parts_->stripWidth);
    out.write(band.pixels.data(), band.height);
  }
}

void StereogramBands::paintKeyStrip() {
  parts_->renderer.paintKeyStrip();
}

void StereogramBands::render(int band, const Rgba16* depth, uint32_t* out) {
  // The curved copy leaves the caller's depth untouched. Its buffer is overwritten by every such
  // call, so calls on one object must not overlap.
  if (!parts_->curve.empty()) {
    const std::size_t count = static_cast<std::size_t>(rowsOf(band)) * depthWidth_;
    parts_->curved.resize(count);
    applyNearnessCurve(parts_->curve, parts_->invert, depth, count, parts_->curved.data());
    depth = parts_->curved.data();
  }
  parts_->renderer.render(band * bandRows_, rowsOf(band), depth, out);
}

}  // namespace veldot::host
