// A depth video as a depth-estimation tool would hand one over: H.264 in 4:2:0 at a high
// quality, a dome circling a ramped floor. Usage: veldot_make_depth_video W H FRAMES FPS OUT.mp4
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_videos.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT FRAMES FPS OUT\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  const int count = std::atoi(argv[3]);
  const int fps = std::atoi(argv[4]);
  std::vector<fixture::Luma> frames;
  const double radius = height / 4.0;
  for (int i = 0; i < count; ++i) {
    // One turn every four seconds.
    const double turn = 2 * M_PI * i / (4.0 * fps);
    const double cx = width / 2.0 + width / 4.0 * std::cos(turn);
    const double cy = height / 2.0 + height / 5.0 * std::sin(turn);
    fixture::Luma luma(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const double floor = 0.3 * y / height;
        const double d = 1 - ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
        const double nearness = d > 0 ? std::max(floor, std::sqrt(d)) : floor;
        luma[static_cast<std::size_t>(y) * width + x] =
            static_cast<uint16_t>(std::lround(nearness * 65535));
      }
    }
    frames.push_back(std::move(luma));
  }
  fixture::writeDepthVideo(argv[5], {"libx264", "yuv420p", {{"preset", "fast"}, {"crf", "16"}}},
                           width, height, frames, fps);
  return 0;
}
