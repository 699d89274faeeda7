// How faithfully the block-matching decoder of the picture statistics finds the depth in a
// stereogram video, against the same run's lossless frames: the share of depth pixels within a
// pixel of their intended separation, over every step-th frame. The depth is the depth video's
// own decoded frames, rendered with the default options.
// Usage: veldot_video_fidelity DEPTH.mp4 LOSSLESS.mkv LOSSY.mp4 STEP
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture_stats/picture_measures.h"
#include "support/test_videos.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DEPTH LOSSLESS LOSSY STEP\n", argv[0]);
    return 2;
  }
  const std::vector<fixture::Luma> depths = fixture::decodeLuma(argv[1]);
  const std::vector<veldot::host::Picture> exact = fixture::decodePictures(argv[2]);
  const std::vector<veldot::host::Picture> lossy = fixture::decodePictures(argv[3]);
  const int step = std::atoi(argv[4]);
  if (depths.empty() || exact.size() != depths.size() || lossy.size() != depths.size()) {
    std::fprintf(stderr, "the videos' frame counts differ\n");
    return 1;
  }
  double exactSum = 0;
  double lossySum = 0;
  int measured = 0;
  for (std::size_t i = 0; i < depths.size(); i += static_cast<std::size_t>(step)) {
    const std::size_t samples = depths[i].size();
    const int depthHeight = exact[i].height;
    const int depthWidth = static_cast<int>(samples / static_cast<std::size_t>(depthHeight));
    veldot::host::Image depth(depthWidth, depthHeight);
    for (std::size_t p = 0; p < samples; ++p) {
      const uint16_t v = depths[i][p];
      depth.pixels[p] = {v, v, v, 0xFFFF};
    }
    const veldot::host::StereogramPlan plan =
        veldot::host::planStereogram({}, depthWidth, depthHeight, std::nullopt, "depth");
    const veldot::bench::MadeWith made = veldot::bench::madeWith(plan, depth);
    veldot::host::Picture cropped = lossy[i];
    if (cropped.width != exact[i].width || cropped.height != exact[i].height) {
      // H.264 4:2:0 repeats an odd side's edge: its frames are cut back to the stereogram.
      veldot::host::Picture cut(exact[i].width, exact[i].height);
      for (int y = 0; y < cut.height; ++y) {
        for (int x = 0; x < cut.width; ++x) cut.at(x, y) = cropped.at(x, y);
      }
      cropped = cut;
    }
    exactSum += veldot::bench::measureDecoding(exact[i], made).faithful;
    lossySum += veldot::bench::measureDecoding(cropped, made).faithful;
    ++measured;
  }
  std::printf("%.4f %.4f\n", exactSum / measured, lossySum / measured);
  return 0;
}
