// The command's picture code, written plainly step for step: the reference the golden tests hold
// the fast code to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_layout.h"
#include "png_writer.h"
#include "render_settings.h"
#include "stereogram.h"
#include "veldot_host.h"

namespace reference {

// The name only labels failure messages; a file that cannot be decoded ends in failInputOutput,
// not in an empty image.
veldot::host::Image decodePng(const std::vector<uint8_t>& bytes, const std::string& name);
veldot::image::PngLayout choosePngLayout(const veldot::host::Picture& picture);
// With a palette layout the colour must be in the palette, since the result is its index there.
uint32_t pngSampleOf(uint32_t colour, const veldot::image::PngLayout& layout);
std::vector<uint8_t> encodePng(const veldot::host::Picture& picture,
                               const veldot::image::PngWriteOptions& options = {});
// Ranges from 0 to 65535; a fully transparent pixel gives 0 whether inverted or not.
uint32_t nearnessOf(const veldot::host::Rgba16& pixel, bool invert);
// One level per pixel, in pixel order, from 0 to levelCount - 1: nearness 32768 with 4 levels
// gives 2.
std::vector<int16_t> depthLevels(const veldot::host::Image& depth, int levelCount, bool invert);
veldot::host::Picture widenColumns(const veldot::host::Picture& picture, int factor);
veldot::host::Picture narrowColumns(const veldot::host::Picture& picture, int factor);
veldot::host::Picture renderStereogram(const veldot::host::Image& depth,
                                       const veldot::host::RenderSettings& settings,
                                       const veldot::host::KeyStrip& key, bool invert,
                                       int oversample);

}  // namespace reference
