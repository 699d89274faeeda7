/*
 * Plays one round of drawing on an in-memory window and returns its pixels. Key dots go in first,
 * then a depth map beside them, then one of six renderers chosen from host and round. runRound
 * draws its own key dots, while renderRound starts from pixels handed in, so the renderer's part
 * can be repeated alone. Each call builds its own window.
 */
#include "concurrency/host_round.h"

#include "support/memory_window.h"

namespace host {

namespace {

const COLORREF kDotColours[] = {0x00FFFFFF, 0x00000000, 0x000000FF};
constexpr COLORREF kLevelColours[kLevelCount] = {0x00200000, 0x00200001, 0x00200002, 0x00200003};

// A depth map of blocks whose levels and edges move with the host, the round and the row.
int levelAt(int host, int round, int x, int y) {
  // Host 1, round 2, x 16, y 5: (16 + 3 + 2 + 1) / 6 is block 3, and (3 * 3 + 2) % 4 gives level
  // 3.
  const int block = (x + 3 * host + round + y / 3) / 6;
  return (block * (host + 2) + round) % kLevelCount;
}

void paintDepthMap(MemoryWindow& window, int host, int round) {
  // Starting from the window's current pixels keeps the key strip in columns 0 to 15.
  std::vector<COLORREF> pixels = window.pixels();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = kStripWidth; x < kWidth; ++x) {
      pixels[size_t(y) * kWidth + size_t(x)] = kLevelColours[levelAt(host, round, x, y)];
    }
  }
  window.setPixels(pixels);
}

void render(const MemoryWindow& window, Renderer renderer) {
  switch (renderer) {
    case Renderer::DirectShift:
      DOIT(window.hwnd(), window.hdc(), kLevelColours, kStripWidth, kLevelCount);
      break;
    case Renderer::ChainedConstraint:
      DOIT2(window.hwnd(), window.hdc(), kLevelColours, kStripWidth, kLevelCount);
      break;
    case Renderer::RandomDots:
      DOIT(window.hwnd(), window.hdc(), kLevelColours, -32768, kLevelCount);
      break;
    default: {
      // Enum values 0 to 2 become methods 1 to 3, so the RDSGEN renderers must stay first in the
      // enum.
      const auto method = static_cast<int16_t>(static_cast<int>(renderer) + 1);
      RDSGEN(window.hwnd(), window.hdc(), kLevelColours, kStripWidth, kLevelCount, method, 1);
    }
  }
}

}  // namespace

Renderer rendererFor(int host, int round) {
  return static_cast<Renderer>((host + round) % 6);
}

bool usesMethodRows(Renderer renderer) {
  return renderer == Renderer::ScaledShift || renderer == Renderer::SymmetricSeparation ||
         renderer == Renderer::HiddenSurface;
}

bool touchesRandomSource(Renderer renderer) {
  return renderer == Renderer::DirectShift || renderer == Renderer::RandomDots;
}

RoundPictures runRound(int host, int round) {
  MemoryWindow window(kWidth, kHeight);
  RoundPictures pictures;
  SETKEYRAND(window.hwnd(), window.hdc(), kDotColours, kStripWidth, 3);
  // Taken before the depth map is painted, so it shows SETKEYRAND's work alone.
  pictures.keyStrip = window.pixels();
  paintDepthMap(window, host, round);
  render(window, rendererFor(host, round));
  pictures.rendered = window.pixels();
  return pictures;
}

std::vector<COLORREF> renderRound(int host, int round, const std::vector<COLORREF>& keyStrip) {
  MemoryWindow window(kWidth, kHeight);
  window.setPixels(keyStrip);
  paintDepthMap(window, host, round);
  render(window, rendererFor(host, round));
  return window.pixels();
}

std::vector<COLORREF> lastRow(const std::vector<COLORREF>& picture) {
  // The picture must hold at least kWidth pixels.
  return std::vector<COLORREF>(picture.end() - kWidth, picture.end());
}

}  // namespace host
