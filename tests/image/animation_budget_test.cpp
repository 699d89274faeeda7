// The pixel budget of animated inputs holds before any frame or canvas is allocated: a file of a
// few bytes may promise a canvas of gigabytes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "animated_gif_frames.h"
#include "animated_webp_frames.h"
#include "veldot_host.h"

namespace {

// A lossless WebP whose header says width x height and whose bitstream stops at once: RIFF,
// its size, WEBP, a VP8L chunk of 8 bytes: the signature, the sides less one in 14 bits each.
std::vector<uint8_t> promisingWebp(uint32_t width, uint32_t height) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 20, 0, 0,    0, 'W', 'E', 'B', 'P', 'V', 'P',
                               '8', 'L', 8,   0,   0,  0, 0x2F, 0, 0,   0,   0,   0,   0,   0};
  const uint32_t sides = (width - 1) | (height - 1) << 14;
  for (int i = 0; i < 4; ++i) file[21 + i] = static_cast<uint8_t>(sides >> (8 * i));
  return file;
}

// A GIF of a screen x screen logical screen and one frame of each given side, every frame's
// pixels a few bytes of LZW data that stop at once.
std::vector<uint8_t> promisingGif(int screen, const std::vector<int>& frames) {
  const auto low = [](int v) { return static_cast<uint8_t>(v & 0xFF); };
  const auto high = [](int v) { return static_cast<uint8_t>(v >> 8); };
  std::vector<uint8_t> file = {
      'G',  'I', 'F', '8', '9', 'a', low(screen), high(screen), low(screen), high(screen),
      0x80, 0,   0,   0,   0,   0,   255,         255,          255};
  for (const int side : frames) {
    const uint8_t descriptor[] = {0x2C,       0, 0, 0, 0,    low(side), high(side), low(side),
                                  high(side), 0, 2, 2, 0x4C, 0x01,      0};
    for (const uint8_t byte : descriptor) file.push_back(byte);
  }
  file.push_back(0x3B);
  return file;
}

// The process's address space now, from /proc/self/statm.
rlim_t addressSpace() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// body run in a child whose address space may grow by at most headroom bytes; its result.
bool inBoundedChild(rlim_t headroom, const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    const rlimit limit{addressSpace() + headroom, addressSpace() + headroom};
    setrlimit(RLIMIT_AS, &limit);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(AnimationBudget, AWebpCanvasBeyondTheBudgetIsRefusedBeforeItIsAllocated) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a bounded address space";
#endif
  // Two canvases of 16000 x 16000 x 4 bytes, were libwebp's decoder made first.
  const std::vector<uint8_t> file = promisingWebp(16000, 16000);
  const std::string expected = "huge.webp: 1 frames of 16000x16000 are more than 1048576 pixels";
  EXPECT_TRUE(inBoundedChild(rlim_t{256} << 20, [&] {
    try {
      veldot::image::animatedWebpFrames(file, "huge.webp", 1 << 20);
    } catch (const veldot::host::Error& failure) {
      return failure.kind() == veldot::host::ErrorKind::kInput && failure.what() == expected;
    }
    return false;
  }));
}

struct GifCase {
  int screen;
  std::vector<int> frames;  // each frame's side
  std::string message;
};

TEST(AnimationBudget, GifFramesBeyondTheBudgetAreRefusedBeforeTheirPicturesAreAllocated) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit a bounded address space";
#endif
  const GifCase cases[] = {
      // 1.6 GB of raster for a file of 40 bytes, were giflib to read the frames first.
      {4, {40000}, "big.gif: the picture is 40000x40000 pixels; veldot takes sides up to "},
      {4,
       {2, 4000},
       "big.gif: the frames' pictures hold 16000004 pixels in all, more than 1048576"},
      {1000, {2, 2}, "big.gif: 2 frames of 1000x1000 are more than 1048576 pixels"},
  };
  for (const GifCase& c : cases) {
    const std::vector<uint8_t> file = promisingGif(c.screen, c.frames);
    EXPECT_TRUE(inBoundedChild(rlim_t{256} << 20, [&] {
      try {
        veldot::image::animatedGifFrames(file, "big.gif", 1 << 20);
      } catch (const veldot::host::Error& failure) {
        return failure.kind() == veldot::host::ErrorKind::kInput &&
               std::string(failure.what()).rfind(c.message, 0) == 0;
      }
      return false;
    })) << c.message;
  }
}

}  // namespace
