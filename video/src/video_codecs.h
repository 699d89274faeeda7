// Which codec, pixel format and settings each kind of output video gets.
#pragma once

#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace veldot::video {

// The default rate factors: the largest that lose under a tenth of a point of the block-matching
// decoder's fidelity on 720p frames against the lossless ones, a few steps short of where the
// loss passes a point (H.264 about 35, VP9 past 60; bench/video/run measures them,
// docs/video.md has the figures). Random dots are noise to a codec: a lower factor only buys
// size.
inline constexpr int kH264DefaultCrf = 30;
inline constexpr int kVp9DefaultCrf = 50;

struct CodecChoice {
  std::string encoder;  // FFmpeg's encoder name
  AVPixelFormat pixels = AV_PIX_FMT_YUV420P;
  std::vector<std::pair<std::string, std::string>> options;  // the encoder's private options
  bool fastStart = false;                                    // MP4 and MOV: index first
  bool yuv = true;                                           // else exact RGB
  bool evenSides = false;                                    // H.264's 4:2:0 takes even sides only
  std::string note;                                          // for the user, when not empty
};

// The codec for path's extension (.mp4, .mov, .webm, .mkv). colour: the first frame has pixels
// that are not grey. Throws a usage Error for another extension, for a rate factor out of the
// codec's range or given for a lossless codec.
CodecChoice chooseCodec(const std::string& path, std::optional<int> crf, bool lossless,
                        bool colour);

}  // namespace veldot::video
