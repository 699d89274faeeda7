#include <algorithm>

#include "band_renderer.h"
#include "guide_dots.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace veldot::host {

struct StereogramBands::Parts {
  Parts(const StereogramPlan& plan, int minBands)
      : key{plan.dots, plan.pattern},
        renderer(plan.settings, key, plan.depthWidth, plan.depthHeight, plan.invert,
                 plan.oversample,
                 shapingFor(plan.settings, plan.oversample, plan.hiddenSurface,
                            plan.dotSeed.value_or(0)),
                 minBands),
        guideDots(plan.guideDots),
        stripWidth(plan.settings.stripWidth),
        height(plan.height()) {}

  KeyStrip key;  // before the renderer, which holds on to it
  BandRenderer renderer;
  bool guideDots;
  int stripWidth;
  int height;
};

StereogramBands::StereogramBands(const StereogramPlan& plan, int minBands)
    : parts_(std::make_unique<Parts>(plan, std::max(minBands, 1))),
      bandRows_(parts_->renderer.bandHeight()),
      bandCount_((plan.depthHeight + bandRows_ - 1) / bandRows_),
      depthWidth_(plan.depthWidth),
      depthHeight_(plan.depthHeight),
      width_(plan.width()) {}

StereogramBands::~StereogramBands() = default;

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
  parts_->renderer.render(band * bandRows_, rowsOf(band), depth, out);
}

}  // namespace veldot::host
