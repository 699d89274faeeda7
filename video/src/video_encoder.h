// An output video written frame by frame into the host's unfinished file, audio copied from an
// input video alongside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "veldot_video_module.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace veldot::video {

class AudioCopy;

class VideoEncoder {
 public:
  // Checks the settings; throws a usage Error for settings that cannot work.
  explicit VideoEncoder(EncoderSettings settings);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  void add(const uint32_t* pixels, std::vector<std::string>& notes);
  void finish();

 private:
  void start(const uint32_t* pixels, std::vector<std::string>& notes);
  void writePackets(AVFrame* frame);
  void release();

  EncoderSettings settings_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* converter_ = nullptr;
  std::unique_ptr<AudioCopy> audio_;
  int codedWidth_ = 0;  // the frames as coded: one column or row more where the codec needs
  int codedHeight_ = 0;
  std::vector<uint32_t> padded_;
  long long frames_ = 0;
};

}  // namespace veldot::video
