/*
 * Copies one audio stream from an input file into an output muxer by moving packets, never
 * decoding them. Opening picks the stream, checks that the output format accepts its codec and
 * adds a matching output stream, so it must come before the output's header is written. Repeated
 * copyUntil calls with growing times then interleave audio with the frames.
 */
#include "audio_copy.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ffmpeg_error.h"

namespace veldot::video {

std::unique_ptr<AudioCopy> AudioCopy::open(const std::string& path, double start, double length,
                                           AVFormatContext* output, std::string& why) {
  std::unique_ptr<AudioCopy> copy(new AudioCopy());
  copy->path_ = path;
  copy->output_ = output;
  copy->start_ = start;
  copy->end_ = start + length;
  check(avformat_open_input(&copy->input_, path.c_str(), nullptr, nullptr), path);
  check(avformat_find_stream_info(copy->input_, nullptr), path);
  copy->stream_ = av_find_best_stream(copy->input_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (copy->stream_ < 0) return nullptr;
  const AVCodecParameters* parameters = copy->input_->streams[copy->stream_]->codecpar;
  // Tested before the output stream is added, so a refused codec leaves the output untouched.
  if (avformat_query_codec(output->oformat, parameters->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
    why = std::string("its ") + avcodec_get_name(parameters->codec_id) +
          " audio does not go in this kind of file; the video has none (--no-audio says so "
          "without this note)";
    return nullptr;
  }
  copy->out_ = avformat_new_stream(output, nullptr);
  copy->packet_ = av_packet_alloc();
  if (copy->out_ == nullptr || copy->packet_ == nullptr) throw std::bad_alloc();
  check(avcodec_parameters_copy(copy->out_->codecpar, parameters), path);
  // The input container's tag may be invalid in the output's; zero lets the muxer choose its own.
  copy->out_->codecpar->codec_tag = 0;
  copy->out_->time_base = copy->input_->streams[copy->stream_]->time_base;
  if (start > 0) {
    const auto at = static_cast<int64_t>(std::floor(start * AV_TIME_BASE));
    // Landing early does no harm, since copyUntil drops packets before start_.
    avformat_seek_file(copy->input_, -1, INT64_MIN, at, at, AVSEEK_FLAG_BACKWARD);
  }
  return copy;
}

AudioCopy::~AudioCopy() {
  // Both calls accept null, so a copy abandoned halfway through open is released too; output_
  // stays the caller's.
  av_packet_free(&packet_);
  avformat_close_input(&input_);
}

void AudioCopy::copyUntil(double until) {
  const AVStream* in = input_->streams[stream_];
  while (!done_) {
    // A non-empty packet was held back by an earlier call and must be handled before another is
    // read.
    if (packet_->size == 0) {
      const int read = av_read_frame(input_, packet_);
      if (read == AVERROR_EOF) {
        done_ = true;
        return;
      }
      check(read, path_ + ": its audio cannot be read");
      if (packet_->stream_index != stream_ || packet_->pts == AV_NOPTS_VALUE) {
        av_packet_unref(packet_);
        continue;
      }
    }
    const double at = static_cast<double>(packet_->pts) * av_q2d(in->time_base);
    if (at >= end_) {
      done_ = true;
      av_packet_unref(packet_);
      return;
    }
    if (at - start_ >= until) return;  // kept for a later call
    if (at < start_) {
      av_packet_unref(packet_);
      continue;
    }
    // Moved so that the range's first frame is time 0, in the output stream's time base.
    const auto shift = static_cast<int64_t>(std::llround(start_ / av_q2d(in->time_base)));
    // With start_ 2.5 and a 1/48000 time base, shift is 120000, so pts 121024 becomes 1024.
    packet_->pts -= shift;
    if (packet_->dts != AV_NOPTS_VALUE) packet_->dts -= shift;
    av_packet_rescale_ts(packet_, in->time_base, out_->time_base);
    packet_->stream_index = out_->index;
    packet_->pos = -1;
    // Takes over the packet's data and leaves packet_ blank, so the next turn reads afresh.
    check(av_interleaved_write_frame(output_, packet_), "cannot write the audio");
  }
}

}  // namespace veldot::video
