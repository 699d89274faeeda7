// The audio of an input video copied, without decoding, into an output video being written:
// the part that goes with the frames rendered, its times moved to start with them.
#pragma once

#include <memory>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace veldot::video {

class AudioCopy {
 public:
  // The audio stream of path from start seconds for length seconds, for output. Returns null
  // with why set when there is none to copy, or its codec does not go in output's container.
  static std::unique_ptr<AudioCopy> open(const std::string& path, double start, double length,
                                         AVFormatContext* output, std::string& why);
  ~AudioCopy();
  AudioCopy(const AudioCopy&) = delete;
  AudioCopy& operator=(const AudioCopy&) = delete;

  // Writes, interleaved, the packets that start before until seconds after start into the
  // output.
  void copyUntil(double until);

 private:
  AudioCopy() = default;

  std::string path_;
  AVFormatContext* input_ = nullptr;
  AVFormatContext* output_ = nullptr;
  AVStream* out_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  double start_ = 0;
  double end_ = 0;
  bool done_ = false;
};

}  // namespace veldot::video
