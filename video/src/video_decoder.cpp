#include "video_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "ffmpeg_error.h"

namespace veldot::video {

namespace {

// Samples of one depth as nearness: full range 0 .. 2^bits - 1 onto 0 .. 65535 (an 8-bit v
// becomes v * 257, as a still's does), limited range (16 .. 235 at 8 bits) widened to the same
// and clamped, as a player shows it.
std::vector<uint16_t> lumaTable(int bits, bool limited) {
  const int top = (1 << bits) - 1;
  const double low = limited ? 16 << (bits - 8) : 0;
  const double span = limited ? 219 << (bits - 8) : top;
  std::vector<uint16_t> table(static_cast<std::size_t>(top) + 1);
  for (int v = 0; v <= top; ++v) {
    const double nearness = std::clamp((v - low) / span, 0.0, 1.0);
    table[static_cast<std::size_t>(v)] = static_cast<uint16_t>(std::lround(nearness * 65535));
  }
  return table;
}

// Formats whose first component is luma (YUV and grey, planar or packed), read straight;
// the others (RGB, palettes) go through swscale's luma.
bool holdsLuma(const AVPixFmtDescriptor& format) {
  return (format.flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM |
                          AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_FLOAT)) == 0 &&
         format.comp[0].depth >= 8 && format.comp[0].depth <= 16;
}

}  // namespace

VideoDecoder::VideoDecoder(std::string path) : path_(std::move(path)) {
  try {
    open();
  } catch (...) {
    release();
    throw;
  }
}

VideoDecoder::~VideoDecoder() {
  release();
}

void VideoDecoder::release() {
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

// The container opened and its streams probed. Probing decodes a few frames: on this thread
// alone, so that the host may fork after it.
void VideoDecoder::probe() {
  const std::string url = path_ == "-" ? "pipe:0" : path_;
  check(avformat_open_input(&format_, url.c_str(), nullptr, nullptr),
        path_ + ": not a video FFmpeg reads");
  std::vector<AVDictionary*> options(format_->nb_streams, nullptr);
  for (AVDictionary*& option : options) av_dict_set(&option, "threads", "1", 0);
  const int probed = avformat_find_stream_info(format_, options.data());
  for (AVDictionary*& option : options) av_dict_free(&option);
  check(probed, path_ + ": cannot read the video's streams");
}

void VideoDecoder::open() {
  probe();
  const AVCodec* codec = nullptr;
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_ < 0 || codec == nullptr) {
    failInput(path_ + (stream_ == AVERROR_DECODER_NOT_FOUND
                           ? ": no decoder here for its video codec"
                           : ": holds no video stream"));
  }
  const AVCodecParameters& parameters = *format_->streams[stream_]->codecpar;
  if (parameters.width <= 0 || parameters.height <= 0) {
    failInput(path_ + ": the video does not say its frame size");
  }
  info_.width = parameters.width;
  info_.height = parameters.height;
  info_.codec = codec->name;
  const AVRational rate = av_guess_frame_rate(format_, format_->streams[stream_], nullptr);
  info_.rateNumerator = rate.num > 0 && rate.den > 0 ? rate.num : 25;
  info_.rateDenominator = rate.num > 0 && rate.den > 0 ? rate.den : 1;
  const AVPixFmtDescriptor* format =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(parameters.format));
  info_.bitsPerSample = format != nullptr ? format->comp[0].depth : 8;
  info_.hasAudio = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  if (format_->streams[stream_]->nb_frames > 0) {
    info_.frameCount = format_->streams[stream_]->nb_frames;
  } else {
    // A file cut short keeps the duration its header gave the whole: it then counts more
    // frames than its packets hold, and decoding refuses it where its packets end.
    const long long counted = countedFrames();
    const long long timed = framesByDuration();
    info_.frameCount = timed > counted + 1 ? timed : counted;
  }

  // Counting may have opened the file again: the stream is looked at afresh.
  const AVStream& stream = *format_->streams[stream_];
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) throw std::bad_alloc();
  check(avcodec_parameters_to_context(codec_, stream.codecpar), path_);
  codec_->pkt_timebase = stream.time_base;
  // A damaged frame is refused, not hidden: every error the decoder sees ends decoding.
  codec_->err_recognition |= AV_EF_EXPLODE | AV_EF_CRCCHECK;
}

// The frames the container's duration holds at the stream's rate, 0 when it gives none.
long long VideoDecoder::framesByDuration() const {
  const AVStream& stream = *format_->streams[stream_];
  double seconds = 0;
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
    seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
  }
  const double frames = seconds * info_.rateNumerator / info_.rateDenominator;
  return frames > 0 && frames < 1e15 ? std::llround(frames) : 0;
}

// The stream's packets, counted from the start, for containers (Matroska, WebM) that keep no
// frame count: each packet of a video stream is one frame. The demuxer is then reopened.
long long VideoDecoder::countedFrames() {
  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) throw std::bad_alloc();
  long long count = 0;
  while (av_read_frame(format_, packet) >= 0) {
    if (packet->stream_index == stream_) ++count;
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  const int rewound = av_seek_frame(format_, stream_, INT64_MIN, AVSEEK_FLAG_BACKWARD);
  if (rewound < 0) {
    // Some inputs cannot seek: open them again at the start.
    avformat_close_input(&format_);
    probe();
    if (av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) != stream_) {
      failInput(path_ + ": its streams changed while it was read");
    }
  }
  return count;
}

void VideoDecoder::startDecoding() {
  codec_->thread_count = 0;  // one per core, as FFmpeg chooses
  check(avcodec_open2(codec_, codec_->codec, nullptr), path_ + ": cannot start its decoder");
}

void VideoDecoder::failAtFrame(const std::string& why) const {
  failInput(path_ + ": frame " + std::to_string(decoded_) + " " + why);
}

bool VideoDecoder::next(uint16_t* luma) {
  if (!pending_ && !nextFrame()) return false;
  toLuma(*frame_, luma);
  av_frame_unref(frame_);
  pending_ = false;
  ++decoded_;
  return true;
}

// The next frame decoded into frame_, checked; false at the stream's end.
bool VideoDecoder::nextFrame() {
  if (!avcodec_is_open(codec_)) startDecoding();
  while (true) {
    if (receive()) return true;
    if (draining_) return false;
    const int read = av_read_frame(format_, packet_);
    if (read == AVERROR_EOF) {
      draining_ = true;
      check(avcodec_send_packet(codec_, nullptr), path_);
      continue;
    }
    if (read < 0) failAtFrame("cannot be read: " + errorText(read));
    if (packet_->stream_index != stream_) {
      av_packet_unref(packet_);
      continue;
    }
    if ((packet_->flags & AV_PKT_FLAG_CORRUPT) != 0) {
      av_packet_unref(packet_);
      failAtFrame("is damaged: the file breaks off inside it");
    }
    const int sent = avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
    if (sent < 0 && sent != AVERROR(EAGAIN)) failAtFrame("is damaged: " + errorText(sent));
  }
}

// A decoded frame into frame_, if the decoder has one ready.
bool VideoDecoder::receive() {
  const int received = avcodec_receive_frame(codec_, frame_);
  if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return false;
  if (received < 0) failAtFrame("is damaged: " + errorText(received));
  if (frame_->decode_error_flags != 0 || (frame_->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
    av_frame_unref(frame_);
    failAtFrame("is damaged: its picture did not decode whole");
  }
  if (frame_->width != info_.width || frame_->height != info_.height) {
    const std::string size = std::to_string(frame_->width) + "x" + std::to_string(frame_->height);
    av_frame_unref(frame_);
    failAtFrame("is " + size + ", but the video is " + std::to_string(info_.width) + "x" +
                std::to_string(info_.height) + ": every frame must have the same size");
  }
  return true;
}

bool VideoDecoder::seek(long long index) {
  const AVStream& stream = *format_->streams[stream_];
  // Frames are numbered by their place in the stream; a time stands for a place only when
  // every frame lasts as long as the stream's rate says.
  if (pending_ || index <= decoded_ || stream.avg_frame_rate.num <= 0 ||
      av_cmp_q(stream.avg_frame_rate, stream.r_frame_rate) != 0) {
    return false;
  }
  const int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
  const AVRational frameLength = av_inv_q(stream.avg_frame_rate);
  auto placeOf = [&](int64_t time) {
    return av_rescale_q_rnd(time - start, stream.time_base, frameLength,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF));
  };
  if (!avcodec_is_open(codec_)) startDecoding();
  const int64_t target = start + av_rescale_q(index, frameLength, stream.time_base);
  if (av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(codec_);
  draining_ = false;
  decoded_ = index;  // for messages while it decodes its way there
  while (nextFrame()) {
    const int64_t time = frame_->best_effort_timestamp;
    const int64_t place = time == AV_NOPTS_VALUE ? -1 : placeOf(time);
    if (place == index) {
      pending_ = true;
      return true;
    }
    av_frame_unref(frame_);
    if (place > index || place < 0) break;  // past it, or no time to tell
  }
  // The keyframe before it was not found: back to the start, to decode all the way.
  if (avformat_seek_file(format_, stream_, INT64_MIN, start, start, 0) < 0 &&
      av_seek_frame(format_, stream_, INT64_MIN, AVSEEK_FLAG_BACKWARD) < 0) {
    failInput(path_ + ": cannot go back to its start");
  }
  avcodec_flush_buffers(codec_);
  draining_ = false;
  decoded_ = 0;
  return false;
}

void VideoDecoder::toLuma(const AVFrame& frame, uint16_t* luma) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  const int width = frame.width;
  if (descriptor != nullptr && holdsLuma(*descriptor)) {
    // Grey formats are full range whatever the frame says; YUV is limited unless marked full.
    const bool grey = descriptor->nb_components <= 2;
    const bool limited = !grey && frame.color_range != AVCOL_RANGE_JPEG &&
                         format != AV_PIX_FMT_YUVJ420P && format != AV_PIX_FMT_YUVJ422P &&
                         format != AV_PIX_FMT_YUVJ444P && format != AV_PIX_FMT_YUVJ440P &&
                         format != AV_PIX_FMT_YUVJ411P;
    const int bits = descriptor->comp[0].depth;
    const int key = bits * 2 + (limited ? 1 : 0);
    if (key != tableKey_) {
      table_ = lumaTable(bits, limited);
      tableKey_ = key;
    }
    for (int y = 0; y < frame.height; ++y) {
      uint16_t* row = luma + static_cast<std::size_t>(y) * width;
      av_read_image_line2(row, const_cast<const uint8_t**>(frame.data), frame.linesize, descriptor,
                          0, y, 0, width, 0, 2);
      for (int x = 0; x < width; ++x) row[x] = table_[row[x]];
    }
    return;
  }
  scaler_ = sws_getCachedContext(scaler_, width, frame.height, format, width, frame.height,
                                 AV_PIX_FMT_GRAY16, SWS_POINT, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) failAtFrame("has a pixel format this build cannot convert");
  // swscale's vector code may write past a row's end: into rows of its own alignment first.
  const int stride = (width * 2 + 63) / 64 * 64;
  converted_.resize(static_cast<std::size_t>(stride) * frame.height + 64);
  uint8_t* planes[4] = {converted_.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(scaler_, frame.data, frame.linesize, 0, frame.height, planes, strides);
  for (int y = 0; y < frame.height; ++y) {
    std::memcpy(luma + static_cast<std::size_t>(y) * width,
                converted_.data() + static_cast<std::size_t>(y) * stride,
                static_cast<std::size_t>(width) * 2);
  }
}

}  // namespace veldot::video
