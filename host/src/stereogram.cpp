/*
 * Turns depth into stereograms by pulling rows from a DepthRows source, rendering them a band at a
 * time and pushing the result into a PictureRows sink. The overloads that take an Image wrap it in
 * ImageRows and gather the output in a PictureCollector. Rows are read and written strictly in
 * order, so bands must run from top to bottom. Rendering in place skips the bands and runs over
 * one whole window.
 */
#include "stereogram.h"

#include <algorithm>

#include "band_renderer.h"
#include "host_window.h"
#include "library_calls.h"

namespace veldot::host {

namespace {

// Drives renderer over depth's rows a band at a time into out.
void renderBands(BandRenderer& renderer, DepthRows& depth, PictureRows& out) {
  // A depth picture lower than the renderer's band needs buffers for its own rows only. The floor
  // of 1 covers a depth without rows.
  const int band = std::min(renderer.bandHeight(), std::max(depth.height(), 1));
  std::vector<Rgba16> depthRows(static_cast<std::size_t>(band) * depth.width());
  std::vector<uint32_t> rows(static_cast<std::size_t>(band) * renderer.width());
  for (int top = 0; top < depth.height(); top += band) {
    // The last band takes what is left: 100 rows in bands of 40 go as 40, 40 and 20.
    const int count = std::min(band, depth.height() - top);
    depth.read(depthRows.data(), count);
    renderer.render(top, count, depthRows.data(), rows.data());
    out.write(rows.data(), count);
  }
}

}  // namespace

Picture renderStereogram(const Image& depth, const RenderSettings& settings, const KeyStrip& key,
                         bool invert, int oversample, const WindowShaping& shaping) {
  BandRenderer renderer(settings, key, depth.width, depth.height, invert, oversample, shaping);
  ImageRows rows(depth);
  PictureCollector out;
  out.begin(renderer.width(), depth.height);
  renderBands(renderer, rows, out);
  return std::move(out.picture());
}

// depth_ and out_ point at the caller's streams or at adapters held in this object, so the
// caller's streams must outlive it.
GridStreams::GridStreams(const StereogramPlan& plan, DepthRows& depth, PictureRows& out)
    : depth_(&depth), out_(&out) {
  if (depth.width() != plan.depthWidth || depth.height() != plan.depthHeight) {
    depth_ = &resampled_.emplace(depth, plan.depthWidth, plan.depthHeight);
  }
  if (plan.dotSize > 1) out_ = &enlarged_.emplace(out, plan.dotSize);
}

void renderStereogram(const StereogramPlan& plan, DepthRows& sourceDepth, PictureRows& finished) {
  GridStreams streams(plan, sourceDepth, finished);
  DepthRows& depth = streams.depth();
  PictureRows& out = streams.out();
  StereogramBands bands(plan);
  // This must come before the first write: it tells the sink the picture's size and sends any
  // guide dot rows ahead of band 0.
  bands.begin(out);
  std::vector<Rgba16> depthRows(static_cast<std::size_t>(bands.bandRows()) * bands.depthWidth());
  std::vector<uint32_t> rows(static_cast<std::size_t>(bands.bandRows()) * bands.width());
  for (int band = 0; band < bands.bandCount(); ++band) {
    depth.read(depthRows.data(), bands.rowsOf(band));
    bands.render(band, depthRows.data(), rows.data());
    out.write(rows.data(), bands.rowsOf(band));
  }
}

Picture renderStereogram(const StereogramPlan& plan, const Image& depth) {
  ImageRows rows(depth);
  PictureCollector out;
  renderStereogram(plan, rows, out);
  return std::move(out.picture());
}

Picture renderInPlace(const Picture& picture, const RenderSettings& settings,
                      const std::vector<uint32_t>& levelColours) {
  HostWindow window(picture.width, picture.height);
  window.draw(picture, 0, 0);
  runRenderer(window, settings, levelColours);
  return window.picture();
}

}  // namespace veldot::host
