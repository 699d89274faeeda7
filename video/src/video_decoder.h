// An input video's one video stream, decoded frame by frame into 16-bit luma.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "veldot_video_module.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace veldot::video {

class VideoDecoder {
 public:
  // Opens path and reads its header on this thread alone; throws an input Error naming path
  // when it is no video FFmpeg reads, or holds no video stream of a known size.
  explicit VideoDecoder(std::string path);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  const VideoInfo& info() const { return info_; }
  // See VideoModule::decodeNext. Returns false when the stream has ended.
  bool next(uint16_t* luma);
  // See VideoModule::seekDecoder: true when the next frame next() gives is frame index; false
  // when it could not get there by time, next() then giving the frames from the start.
  bool seek(long long index);
  // The frame next() gives.
  long long position() const { return decoded_; }

 private:
  void probe();
  void open();
  void release();
  long long countedFrames();
  long long framesByDuration() const;
  void startDecoding();
  bool nextFrame();
  bool receive();
  void toLuma(const AVFrame& frame, uint16_t* luma);
  [[noreturn]] void failAtFrame(const std::string& why) const;

  std::string path_;
  VideoInfo info_;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  std::vector<uint16_t> table_;  // sample -> nearness for the frames' depth and range
  int tableKey_ = -1;
  std::vector<uint8_t> converted_;  // swscale's rows, for formats without a luma plane
  int stream_ = -1;
  long long decoded_ = 0;  // frames handed out
  bool draining_ = false;  // the last packet was sent
  bool pending_ = false;   // frame_ holds the next frame, decoded by seek()
};

}  // namespace veldot::video
