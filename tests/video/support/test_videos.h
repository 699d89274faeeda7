// Depth videos made in the tests with libavcodec, and videos decoded back with it: the frames
// are read from the decoder's own planes, not through veldot's reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "veldot_host.h"

namespace fixture {

// One frame's nearness, width x height samples 0..65535.
using Luma = std::vector<uint16_t>;

// How a test video is encoded: an encoder, its pixel format (a grey or YUV one; an 8-bit format
// keeps each sample's high byte) in full range, and its options.
struct VideoKind {
  std::string encoder;
  std::string pixelFormat;
  std::vector<std::pair<std::string, std::string>> options;
};

// frames, each width x height, into the video at path (its container from the extension), at
// fps frames a second; with audio, a second of stereo silence beside them in AAC (or Opus for
// .webm).
void writeDepthVideo(const std::string& path, const VideoKind& kind, int width, int height,
                     const std::vector<Luma>& frames, int fps = 10, bool audio = false);

// Every frame of path's video stream as nearness: its first plane as decoded, 8-bit samples
// times 257, 16-bit as they are (the test videos are full range).
std::vector<Luma> decodeLuma(const std::string& path);

// Every frame of path's video stream as 0x00BBGGRR pixels: RGB frames (FFV1, lossless H.264)
// exactly as decoded, YUV ones converted by swscale.
std::vector<veldot::host::Picture> decodePictures(const std::string& path);

// The byte offset in the file of each of its video stream's packets, in order.
std::vector<int64_t> videoPacketOffsets(const std::string& path);

// Whether path has an audio stream.
bool hasAudioStream(const std::string& path);

// The name of its video codec.
std::string videoCodecName(const std::string& path);

}  // namespace fixture
