// The stereogram of a depth map rendered a band of rows at a time: the unit every driver (one
// process or several, a still or a frame of an animation) is built from.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hidden_surfaces.h"
#include "host_window.h"
#include "level_runs.h"
#include "noise_dots.h"
#include "render_settings.h"
#include "stereogram.h"
#include "veldot_host.h"
#include "window_shaping.h"

namespace veldot::host {

class BandRenderer {
 public:
  // The key strip is painted for the whole height once, by paintKeyStrip() or the first render()
  // (the library's random strip depends on the strip's full size, so it cannot be painted a band
  // at a time). settings must have passed checkRenderSettings, the window checkWindowSize and
  // oversample checkOversample; key.dots must hold 1 to 32767 colours when there is no pattern.
  // shaping says what the window gets beyond the settings (see WindowShaping). The height is
  // cut into at least minBands bands where that leaves them 2 rows or more, for drivers that
  // render bands at once.
  BandRenderer(const RenderSettings& settings, const KeyStrip& key, int depthWidth, int height,
               bool invert, int oversample, const WindowShaping& shaping = {}, int minBands = 1);

  // Paints the key strip, unless it is painted already (noise dots need none: each row is drawn
  // as it is rendered). A driver that forks calls it first (on any thread, while it reads the
  // depth, say), so that every process it forks has the strip.
  void paintKeyStrip();

  // The rows a band holds (even, since doit2 splits odd separations by the parity of the row, and
  // every band but the last this many): at most about 1 MB of window pixels, however large the
  // picture.
  int bandHeight() const { return bandHeight_; }
  // The stereogram's width: the strip and the depth map.
  int width() const { return settings_.stripWidth + depthWidth_; }
  // The window pixels one row of the stereogram renders, oversampling included.
  long long windowPixelsPerRow() const { return windowWidth(); }

  // Renders rows top .. top + rows - 1 of the stereogram from the same rows of the depth map
  // (rows * depthWidth pixels at depth) into out (rows * width() pixels). top must be a
  // multiple of bandHeight() and rows at most bandHeight(). The result is the same as for those
  // rows of a whole-picture render: every row is rendered alone.
  void render(int top, int rows, const Rgba16* depth, uint32_t* out);

 private:
  void paint(int top, int rows, const Rgba16* depth);
  int windowWidth() const { return factor_ * (settings_.stripWidth + margin_ + depthWidth_); }

  RenderSettings settings_;
  RenderSettings wide_;
  RenderSettings call_;  // wide_, with the hidden level among its levels when surfaces are hidden
  WindowShaping shaping_;
  int margin_;  // picture columns between the strip and the depth map, cropped off
  const KeyStrip& key_;
  int depthWidth_;
  bool invert_;
  int factor_;
  int height_;
  int bandHeight_;
  bool stripPainted_ = false;
  // The library's dots, a pixel wide, when there is neither a pattern nor noise dots.
  std::optional<HostWindow> paintedStrip_;
  const uint32_t* randomStrip_ = nullptr;
  std::vector<uint32_t> levelColours_;
  std::vector<uint32_t> patternRow_;    // a pattern's strip row
  std::vector<uint32_t> wideStripRow_;  // the strip row widened, before it is turned
  // One depth row's runs of levels and their hidden-surface spans, reused row after row.
  LevelRunFinder runFinder_;
  std::vector<LevelSpan> spans_;
  std::optional<NoiseDots> noise_;    // when the strip's dots are noise dots
  std::optional<HostWindow> window_;  // one window serves every band of its height
};

}  // namespace veldot::host
