// The limits each renderer puts on its arguments, checked by the host before any call: the
// library itself checks nothing, and beyond its limits a picture is garbage.
#pragma once

#include "render_settings.h"

namespace veldot::host {

// Widest key strip: it and at least one depth column share a row of at most 32767 columns.
inline constexpr int kMaxStripWidth = 32766;
// Widest window: the library's row storage holds 32767 columns, and window sides are 16-bit.
inline constexpr int kMaxWindowSide = 32767;
inline constexpr int kMaxLevelCount = 32767;

// The most levels the renderer takes with the strip width, method and divisor of settings
// (their levelCount is not read), assuming those are within their own limits; 0 when none:
//   doit:     every level below the strip width, so stripWidth;
//   doit2:    stripWidth + 1;
//   rdsgen 1: (levels - 1) * (stripWidth / depthDivisor) <= 32767, which keeps every shift
//             exact in the renderer's 16-bit arithmetic (a host rule, not the renderer's);
//   rdsgen 2: 2 * max(stripWidth, 1) * depthDivisor * levels <= 32767;
//   rdsgen 3: that, and 16 * depthDivisor * levels <= 32767.
int maxLevelCount(const RenderSettings& settings);

// Throws a usage Error for the first argument outside its renderer's limits: a strip width
// outside 1..kMaxStripWidth, a method other than 1, 2 or 3, a depth divisor outside 1..32767,
// or a level count outside 1..maxLevelCount. The message names the option and what it takes.
void checkRenderSettings(const RenderSettings& settings);

// Throws an input Error when a window of windowWidth x height, key strip included,
// cannot be rendered: a side of 0, a side above kMaxWindowSide, or no column right of the strip.
// subject names the picture in the message. marginWidth more columns are rendered between the
// strip and the picture and cropped off after (see leftMarginWidth); the message says so.
void checkWindowSize(const std::string& subject, int windowWidth, int height, int stripWidth,
                     int marginWidth = 0);

}  // namespace veldot::host
