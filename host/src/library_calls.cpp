/*
 * Narrows the host's int settings to the 16-bit arguments of the library and passes tables as a
 * bare pointer with a separate count. The strip and the depth map must be in the window before
 * runRenderer, which works on it in place.
 */
#include "library_calls.h"

#include "veldot.h"

namespace veldot::host {

namespace {

int16_t word(int value) {
  return static_cast<int16_t>(value);  // every value here has been checked to fit
}

}  // namespace

void paintRandomStrip(HostWindow& window, const std::vector<uint32_t>& dots, int stripWidth) {
  SETKEYRAND(window.hwnd(), window.dc(), dots.data(), word(stripWidth),
             word(static_cast<int>(dots.size())));
}

// levelColours needs at least settings.levelCount entries, since the count passed on comes from
// settings and not from the vector. Method and divisor go to RDSGEN alone.
void runRenderer(HostWindow& window, const RenderSettings& settings,
                 const std::vector<uint32_t>& levelColours) {
  const int16_t strip = word(settings.stripWidth);
  const int16_t levels = word(settings.levelCount);
  switch (settings.renderer) {
    case Renderer::kDoit:
      DOIT(window.hwnd(), window.dc(), levelColours.data(), strip, levels);
      return;
    case Renderer::kDoit2:
      DOIT2(window.hwnd(), window.dc(), levelColours.data(), strip, levels);
      return;
    case Renderer::kRdsgen:
      RDSGEN(window.hwnd(), window.dc(), levelColours.data(), strip, levels, word(settings.method),
             word(settings.depthDivisor));
      return;
  }
}

}  // namespace veldot::host
