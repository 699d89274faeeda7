// Oversampled stereograms: rendered wide and filtered down, they keep what the plain picture
// shows wherever nothing moves by a fraction of a pixel.
#include <gtest/gtest.h>

#include <string>

#include "default_settings.h"
#include "oversampling.h"
#include "stereogram.h"
#include "support/depth_scenes.h"

namespace {

using veldot::host::Image;
using veldot::host::Picture;
using veldot::host::Renderer;
using veldot::host::RenderSettings;

RenderSettings settingsFor(Renderer renderer, int method, int strip, int depthWidth) {
  veldot::host::GivenSettings given;
  given.renderer = renderer;
  if (renderer == Renderer::kRdsgen) given.method = method;
  given.stripWidth = strip;
  return veldot::host::completeSettings(given, depthWidth);
}

TEST(OversampledStereogram, AFlatFarPlaneIsThePlainPicture) {
  const Image far(90, 12);
  Image tile(7, 3);
  for (std::size_t i = 0; i < tile.pixels.size(); ++i) tile.pixels[i] = scene::grey(i / 21.0);
  const veldot::host::KeyStrip keys[] = {{{0x000000, 0xFFFFFF}, std::nullopt},
                                         {{0x0000FF, 0x00FF00, 0xFF0000}, std::nullopt},
                                         {{}, tile}};
  const std::pair<Renderer, int> renderers[] = {{Renderer::kDoit, 0},
                                                {Renderer::kDoit2, 0},
                                                {Renderer::kRdsgen, 1},
                                                {Renderer::kRdsgen, 2},
                                                {Renderer::kRdsgen, 3}};
  for (const auto& [renderer, method] : renderers) {
    const RenderSettings settings = settingsFor(renderer, method, 20, far.width);
    for (const veldot::host::KeyStrip& key : keys) {
      const Picture plain = veldot::host::renderStereogram(far, settings, key, false, 1);
      for (int oversample : {2, 3, veldot::host::largestOversample(settings, far.width)}) {
        EXPECT_EQ(veldot::host::renderStereogram(far, settings, key, false, oversample).pixels,
                  plain.pixels)
            << rendererName(renderer) << " " << method << " K=" << oversample;
      }
    }
  }
}

TEST(OversampledStereogram, ATallPictureIsRenderedRowByRowAsAWhole) {
  // Wide enough to be rendered in several bands of rows. Every row has the same depth and the
  // strip alternates two rows of dots, and doit2 splits odd separations by the row's parity: so
  // every row must equal the one two above it, wherever the bands begin.
  Image ramp(3900, 140);
  for (int y = 0; y < ramp.height; ++y) {
    for (int x = 0; x < ramp.width; ++x) ramp.at(x, y) = scene::grey(x / 3899.0);
  }
  Image tile(16, 2);
  for (std::size_t i = 0; i < tile.pixels.size(); ++i) {
    tile.pixels[i] = scene::grey((i * 7 % 32) / 31.0);
  }
  const RenderSettings settings = settingsFor(Renderer::kDoit2, 0, 16, ramp.width);
  const int oversample = veldot::host::largestOversample(settings, ramp.width);
  ASSERT_EQ(oversample, 8);
  const Picture out = veldot::host::renderStereogram(ramp, settings, {{}, tile}, false, oversample);
  for (int y = 2; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) ASSERT_EQ(out.at(x, y), out.at(x, y - 2)) << x << "," << y;
  }
}

}  // namespace
