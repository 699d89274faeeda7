/*
 * Renders the demo scene twice, at the default oversampling and at 1, cuts the same window from
 * both, and sets them beside random dots on one enlarged sheet. Each piece is drawn sharp in the
 * upper row and blurred in the lower, so a column always shows one texture. Everything is drawn at
 * crop size first and enlarged only while being placed, so the blur works on the picture's own
 * pixels.
 */
#include "texture_crops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "texture_measures.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::bench {

namespace {

constexpr int kCropWidth = 150;
constexpr int kCropHeight = 100;
constexpr int kZoom = 3;
constexpr int kGap = 12;
constexpr uint32_t kGround = 0x808080;

// Nothing is clamped here, so the window from left, top must lie wholly inside the picture. The
// mask keeps just the 24 colour bits.
host::Picture cropOf(const host::Picture& picture, int left, int top) {
  host::Picture crop(kCropWidth, kCropHeight);
  for (int y = 0; y < kCropHeight; ++y)
    for (int x = 0; x < kCropWidth; ++x) crop.at(x, y) = picture.at(left + x, top + y) & 0xFFFFFF;
  return crop;
}

// Each grey blurred by the Gaussian the texture figures use, its contrast doubled about the
// middle so that unevenness shows.
host::Picture blurred(const host::Picture& crop) {
  const std::vector<double> taps = blurTaps();
  const int reach = static_cast<int>(taps.size()) - 1;
  // Reads the lowest byte alone, which stands for the whole pixel only where the three channels
  // are equal. Coordinates are clamped, so border pixels repeat outwards and the result keeps the
  // crop's size.
  auto grey = [&](int x, int y) {
    x = std::clamp(x, 0, crop.width - 1);
    y = std::clamp(y, 0, crop.height - 1);
    return (crop.at(x, y) & 0xFF) / 255.0;
  };
  std::vector<double> across(static_cast<std::size_t>(crop.width) * crop.height);
  for (int y = 0; y < crop.height; ++y)
    for (int x = 0; x < crop.width; ++x) {
      double sum = 0;
      for (int i = -reach; i <= reach; ++i) sum += taps[std::abs(i)] * grey(x + i, y);
      across[static_cast<std::size_t>(y) * crop.width + x] = sum;
    }
  host::Picture out(crop.width, crop.height);
  for (int y = 0; y < crop.height; ++y)
    for (int x = 0; x < crop.width; ++x) {
      double sum = 0;
      for (int i = -reach; i <= reach; ++i) {
        const int row = std::clamp(y + i, 0, crop.height - 1);
        sum += taps[std::abs(i)] * across[static_cast<std::size_t>(row) * crop.width + x];
      }
      // A mean of 0.625 becomes 0.75 and is stored as 191; means up to 0.25 end black and those
      // from 0.75 white.
      const auto v =
          static_cast<uint32_t>(std::lround(std::clamp(0.5 + 2 * (sum - 0.5), 0.0, 1.0) * 255));
      out.at(x, y) = host::rgb(v, v, v);
    }
  return out;
}

void place(host::Picture& sheet, const host::Picture& crop, int left, int top) {
  for (int y = 0; y < crop.height * kZoom; ++y)
    for (int x = 0; x < crop.width * kZoom; ++x)
      sheet.at(left + x, top + y) = crop.at(x / kZoom, y / kZoom);
}

host::Picture demoStereogram(const std::string& oversample) {
  host::StereogramOptions options;
  if (!oversample.empty()) options.oversample = oversample;
  const host::Image depth = host::demoScene();
  const host::StereogramPlan plan =
      host::planStereogram(options, depth.width, depth.height, std::nullopt, "demo");
  return host::renderStereogram(plan, depth);
}

}  // namespace

int textureCrops(const std::vector<std::string>& args) {
  if (args.size() != 3) throw std::runtime_error("usage: crops OUT.png");
  // The middle of the demo: the dome's right side, the pyramid's left and the far plane between.
  const int left = 250, top = 110;
  const std::vector<host::Picture> crops = {
      cropOf(demoStereogram(""), left, top), cropOf(demoStereogram("1"), left, top),
      randomDots(kCropWidth, kCropHeight, {0x000000, 0xFFFFFF}, 1)};
  // One cell is 150 * 3 + 12 = 462 pixels wide, so three make a sheet of 12 + 3 * 462 = 1398 by 12
  // + 2 * 312 = 636.
  const int cell = kCropWidth * kZoom + kGap;
  host::Picture sheet(kGap + cell * static_cast<int>(crops.size()),
                      kGap + 2 * (kCropHeight * kZoom + kGap), kGround);
  for (std::size_t i = 0; i < crops.size(); ++i) {
    const int x = kGap + cell * static_cast<int>(i);
    place(sheet, crops[i], x, kGap);
    place(sheet, blurred(crops[i]), x, 2 * kGap + kCropHeight * kZoom);
  }
  image::writePng(args[2], sheet);
  return 0;
}

}  // namespace veldot::bench
