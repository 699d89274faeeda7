// One round of a host's work on a window of its own: a key strip from SETKEYRAND, a depth map of
// the host's own to the right of it, and one renderer over both. Every picture of a round depends
// only on that window's pixels and the call's arguments, never on calls other hosts make in
// between, so it must come out the same however the calls of several hosts interleave.
#pragma once

#include <cstdint>
#include <vector>

#include "veldot.h"

namespace host {

inline constexpr int16_t kWidth = 64;
inline constexpr int16_t kHeight = 12;
inline constexpr int16_t kStripWidth = 16;
inline constexpr int16_t kLevelCount = 4;

enum class Renderer {
  ScaledShift,          // RDSGEN method 1
  SymmetricSeparation,  // RDSGEN method 2
  HiddenSurface,        // RDSGEN method 3
  DirectShift,          // DOIT
  ChainedConstraint,    // DOIT2
  RandomDots,           // DOIT with the most negative strip width: a random dot for every pixel
};

struct RoundPictures {
  std::vector<COLORREF> keyStrip;  // the window after SETKEYRAND
  std::vector<COLORREF> rendered;  // the window after the renderer
  bool operator==(const RoundPictures&) const = default;
};

// The renderer a host uses in a round: hosts and rounds take turns.
Renderer rendererFor(int host, int round);
bool usesMethodRows(Renderer renderer);
// DOIT reseeds the random source, and draws from it for random dots.
bool touchesRandomSource(Renderer renderer);

// Runs round `round` of host `host` on a fresh window and returns its pictures.
RoundPictures runRound(int host, int round);

// The renderer of the round alone, over a window that starts as keyStrip. Returns the rendered
// picture.
std::vector<COLORREF> renderRound(int host, int round, const std::vector<COLORREF>& keyStrip);

// The last row of a picture.
std::vector<COLORREF> lastRow(const std::vector<COLORREF>& picture);

}  // namespace host
