/*
 * Joins videos end to end by copying their packets, without encoding anything again. The first
 * input gives the output its streams, and each part must match it stream by stream. Packets keep
 * their stream index, while their times are moved by an offset that grows with every part. Inputs,
 * output and packet have owners that free them when a check throws midway.
 */
#include "video_join.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "ffmpeg_error.h"
#include "veldot_video_format.h"

namespace veldot::video {

namespace {

struct InputCloser {
  void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// The input gets its owner before the second check, so that a failed probe closes it. When opening
// itself fails, FFmpeg has already freed the context.
Input openInput(const std::string& path) {
  AVFormatContext* input = nullptr;
  check(avformat_open_input(&input, path.c_str(), nullptr, nullptr), path + ": not a video");
  Input opened(input);
  check(avformat_find_stream_info(input, nullptr), path + ": cannot read its streams");
  return opened;
}

// The output's muxer, writing to file.
class Output {
 public:
  // path decides the container and appears in messages; file is where the bytes go.
  Output(const std::string& path, const std::string& file) : path_(path) {
    check(avformat_alloc_output_context2(&format_, av_guess_format(nullptr, path.c_str(), nullptr),
                                         nullptr, file.c_str()),
          "cannot write " + path);
  }
  // pb is still set only when finish() was not reached or failed; the file is then closed without
  // a complete ending.
  ~Output() {
    if (format_->pb != nullptr) avio_closep(&format_->pb);
    avformat_free_context(format_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  AVFormatContext* format() { return format_; }
  void finish() {
    check(av_write_trailer(format_), "cannot write " + path_);
    // Bytes still buffered are written here, so a full disk may show only now.
    check(avio_closep(&format_->pb), "cannot write " + path_);
  }

 private:
  std::string path_;
  AVFormatContext* format_ = nullptr;
};

// Streams are compared by position, because joinVideos() sends packet i of a part to output stream
// i. Differing stream counts skip the loop, which thus never reads past the first input's streams.
void checkSamePart(const AVFormatContext& part, const AVFormatContext& first,
                   const std::string& path, const std::string& firstPath) {
  bool same = part.nb_streams == first.nb_streams;
  for (unsigned i = 0; same && i < part.nb_streams; ++i) {
    const AVCodecParameters& a = *part.streams[i]->codecpar;
    const AVCodecParameters& b = *first.streams[i]->codecpar;
    same = a.codec_type == b.codec_type && a.codec_id == b.codec_id && a.width == b.width &&
           a.height == b.height && a.format == b.format;
  }
  if (!same) {
    failInput(path + " is not a part of the same run as " + firstPath +
              ": its streams, size or codec differ");
  }
}

}  // namespace

void joinVideos(const std::vector<std::string>& inputs, const std::string& output,
                const std::string& file) {
  if (inputs.empty()) throw host::Error(host::ErrorKind::kUsage, "no videos to join");
  if (!isVideoName(output)) {
    throw host::Error(host::ErrorKind::kUsage,
                      output + ": a video is written as .mp4, .mov, .webm or .mkv");
  }
  // Stays open throughout: it is the model for every later part and also the first one to be
  // copied.
  const Input first = openInput(inputs.front());
  Output out(output, file);
  AVFormatContext* muxer = out.format();
  for (unsigned i = 0; i < first->nb_streams; ++i) {
    AVStream* stream = avformat_new_stream(muxer, nullptr);
    if (stream == nullptr) throw std::bad_alloc();
    check(avcodec_parameters_copy(stream->codecpar, first->streams[i]->codecpar), output);
    // The tag belongs to the input's container; zero lets the output's muxer pick its own.
    stream->codecpar->codec_tag = 0;
    stream->time_base = first->streams[i]->time_base;
    stream->avg_frame_rate = first->streams[i]->avg_frame_rate;
  }
  check(avio_open(&muxer->pb, file.c_str(), AVIO_FLAG_WRITE), "cannot write " + output);
  AVDictionary* options = nullptr;
  // Moves the index of an MP4 or MOV to the front. A muxer without this option leaves it in the
  // dictionary, which is no error.
  av_dict_set(&options, "movflags", "+faststart", 0);
  const int header = avformat_write_header(muxer, &options);
  av_dict_free(&options);
  check(header, "cannot write " + output);

  AVPacket* packet = av_packet_alloc();
  if (packet == nullptr) throw std::bad_alloc();
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> held(packet,
                                                      [](AVPacket* p) { av_packet_free(&p); });
  int64_t offset = 0;  // where this part starts, in AV_TIME_BASE units
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // The first input is already open with its packets unread, so it is used as it is. The others
    // are closed at the end of their round.
    const Input part = i == 0 ? nullptr : openInput(inputs[i]);
    AVFormatContext* input = i == 0 ? first.get() : part.get();
    checkSamePart(*input, *first, inputs[i], inputs.front());
    int64_t end = offset;
    std::vector<bool> started(input->nb_streams, false);
    std::vector<int64_t> firstTime(input->nb_streams, 0);
    while (true) {
      const int read = av_read_frame(input, packet);
      if (read == AVERROR_EOF) break;
      check(read, inputs[i] + ": cannot be read");
      const auto index = static_cast<std::size_t>(packet->stream_index);
      const AVStream* in = input->streams[index];
      AVStream* to = muxer->streams[index];
      // Checked once per stream and part: a video that begins between keyframes would refer to
      // pictures that the joined file does not have before it.
      if (!started[index]) {
        if (in->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (packet->flags & AV_PKT_FLAG_KEY) == 0) {
          failInput(inputs[i] + " does not start on a keyframe: it was cut, not rendered apart");
        }
        started[index] = true;
        // Each part's times start where its first frame is shown, or decoded if earlier.
        firstTime[index] = in->start_time != AV_NOPTS_VALUE ? in->start_time : 0;
      }
      // With an offset of 2000000 (2 s), a time base of 1/1000 and a first time of 80, the shift
      // is 2000 - 80 = 1920, so the packet at 80 lands on 2000.
      const int64_t shift = av_rescale_q(offset, AV_TIME_BASE_Q, in->time_base) - firstTime[index];
      if (packet->pts != AV_NOPTS_VALUE) {
        packet->pts += shift;
        end = std::max(end,
                       av_rescale_q(packet->pts + packet->duration, in->time_base, AV_TIME_BASE_Q));
      }
      // The same shift for both times keeps the distance between decoding and showing, on which
      // reordered frames depend.
      if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
      // The muxer may have changed the time base when it wrote the header.
      av_packet_rescale_ts(packet, in->time_base, to->time_base);
      // The byte position in the input means nothing in the output.
      packet->pos = -1;
      check(av_interleaved_write_frame(muxer, packet), "cannot write " + output);
    }
    // The next part starts where the longest stream of this one ends, for all its streams alike,
    // so sound and picture stay together; a shorter stream has a gap there.
    offset = end;
  }
  out.finish();
}

}  // namespace veldot::video
