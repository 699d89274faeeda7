/*
 * Encodes rendered RGB frames and muxes them, with any copied audio, into one file. The
 * constructor settles what the settings alone decide; the codec, the streams and the header wait
 * for the first add(), because that frame's colours take part in choosing the codec. Each frame is
 * then padded if its coded size is larger, converted, encoded, and followed by audio up to the
 * same moment. finish() comes last, draining the encoder before the trailer. A null codec_ is the
 * mark that no frame has come yet.
 */
#include "video_encoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "audio_copy.h"
#include "ffmpeg_error.h"
#include "video_codecs.h"

namespace veldot::video {

namespace {

// Grey means that the three low bytes are equal: 0x00808080 is grey, 0x00808081 is not. The top
// byte is ignored. The scan stops at the first coloured pixel, so a grey frame is read whole.
bool hasColour(const uint32_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t p = pixels[i];
    if ((p & 0xFF) != (p >> 8 & 0xFF) || (p & 0xFF) != (p >> 16 & 0xFF)) return true;
  }
  return false;
}

}  // namespace

// The muxer is allocated last: a constructor that throws gets no destructor call, and up to that
// step there is nothing to free by hand.
VideoEncoder::VideoEncoder(EncoderSettings settings) : settings_(std::move(settings)) {
  // The name and the rate factor are checked now, before any frame is rendered.
  chooseCodec(settings_.path, settings_.crf, settings_.lossless, false);
  if (settings_.path == "-") {
    throw host::Error(host::ErrorKind::kUsage, "a video is written to a file, not to '-'");
  }
  // The container follows from path, the name the user gave, while the bytes go to file, whose own
  // name then need not tell the format.
  const AVOutputFormat* container = av_guess_format(nullptr, settings_.path.c_str(), nullptr);
  if (container == nullptr) {
    throw host::Error(host::ErrorKind::kUsage, settings_.path + ": no container for this name");
  }
  check(avformat_alloc_output_context2(&format_, container, nullptr, settings_.file.c_str()),
        "cannot write " + settings_.path);
}

VideoEncoder::~VideoEncoder() {
  release();
}

// Works after a start() that failed halfway, since the FFmpeg free functions used here accept
// null. audio_ goes first, while the muxer it was opened on still exists. The I/O handle is closed
// by hand because avformat_free_context leaves it open; the streams are freed with the context.
void VideoEncoder::release() {
  audio_.reset();
  sws_freeContext(converter_);
  converter_ = nullptr;
  av_packet_free(&packet_);
  av_frame_free(&frame_);
  avcodec_free_context(&codec_);
  if (format_ != nullptr) {
    if (format_->pb != nullptr) avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
}

// The codec opened for the first frame, which decides the colour sampling.
void VideoEncoder::start(const uint32_t* pixels, std::vector<std::string>& notes) {
  const std::size_t count = static_cast<std::size_t>(settings_.width) * settings_.height;
  const CodecChoice choice =
      chooseCodec(settings_.path, settings_.crf, settings_.lossless, hasColour(pixels, count));
  if (!choice.note.empty()) notes.push_back(choice.note);
  const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder.c_str());
  if (codec == nullptr) {
    failInput("cannot write " + settings_.path + ": this FFmpeg has no " + choice.encoder +
              " encoder");
  }
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  stream_ = avformat_new_stream(format_, nullptr);
  if (codec_ == nullptr || frame_ == nullptr || packet_ == nullptr || stream_ == nullptr) {
    throw std::bad_alloc();
  }
  // Rounds up to the next even number: 641 gives 642 / 2 * 2 = 642, and 640 gives 641 / 2 * 2 =
  // 640.
  codedWidth_ = choice.evenSides ? (settings_.width + 1) / 2 * 2 : settings_.width;
  codedHeight_ = choice.evenSides ? (settings_.height + 1) / 2 * 2 : settings_.height;
  if (codedWidth_ != settings_.width || codedHeight_ != settings_.height) {
    // The last column or row shown twice keeps every player able to show the file; a
    // decoder's frames are then the stereogram with that edge.
    notes.push_back("H.264 in 4:2:0 takes even sides only: the " + std::to_string(settings_.width) +
                    "x" + std::to_string(settings_.height) + " frames are coded " +
                    std::to_string(codedWidth_) + "x" + std::to_string(codedHeight_) +
                    ", their last column or row repeated");
    padded_.resize(static_cast<std::size_t>(codedWidth_) * codedHeight_);
  }
  codec_->width = codedWidth_;
  codec_->height = codedHeight_;
  codec_->pix_fmt = choice.pixels;
  // One tick is one frame, so a pts is simply the frame's number: at 30000/1001 frames a second,
  // frame 30 is shown at 1.001 s.
  codec_->time_base = AVRational{settings_.rateDenominator, settings_.rateNumerator};
  codec_->framerate = AVRational{settings_.rateNumerator, settings_.rateDenominator};
  codec_->thread_count = 0;
  if (choice.yuv) {
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->colorspace = AVCOL_SPC_BT709;
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = AVCOL_TRC_BT709;
  }
  // Such containers keep the codec's headers once, in the file's header, not in the packets. The
  // encoder must know this before it is opened.
  if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* options = nullptr;
  for (const auto& [key, value] : choice.options)
    av_dict_set(&options, key.c_str(), value.c_str(), 0);
  const int opened = avcodec_open2(codec_, codec, &options);
  // Freed before the result is checked, so that a failure does not leak it.
  av_dict_free(&options);
  check(opened, "cannot start the " + choice.encoder + " encoder for " + settings_.path);
  // Only after opening does the codec context hold the headers that the muxer needs.
  check(avcodec_parameters_from_context(stream_->codecpar, codec_), settings_.path);
  // A wish only: avformat_write_header may put another time base in its place, which is why
  // writePackets() rescales.
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;

  // The muxer must know its streams before the header is written, so the audio is opened here.
  // Audio that cannot be copied costs a note, not the video.
  if (settings_.audioFrom) {
    std::string why;
    audio_ = AudioCopy::open(*settings_.audioFrom, settings_.audioStart, settings_.audioLength,
                             format_, why);
    if (!why.empty()) notes.push_back("audio not copied: " + why);
  }

  if (!settings_.comment.empty()) {
    av_dict_set(&format_->metadata, "comment", settings_.comment.c_str(), 0);
  }
  check(avio_open(&format_->pb, settings_.file.c_str(), AVIO_FLAG_WRITE),
        "cannot write " + settings_.path);
  AVDictionary* muxing = nullptr;
  if (choice.fastStart) av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int header = avformat_write_header(format_, &muxing);
  av_dict_free(&muxing);
  check(header, "cannot write " + settings_.path);

  frame_->format = choice.pixels;
  frame_->width = codedWidth_;
  frame_->height = codedHeight_;
  // The buffer is sized from the format, width and height, which must be set before.
  check(av_frame_get_buffer(frame_, 0), settings_.path);
  converter_ =
      sws_getContext(codedWidth_, codedHeight_, AV_PIX_FMT_RGB0, codedWidth_, codedHeight_,
                     choice.pixels, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (converter_ == nullptr) failInput(settings_.path + ": cannot convert frames for its codec");
  if (choice.yuv) {
    // RGB to BT.709 limited-range YUV, as the stream is marked.
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // Source full range (1), output limited (0), brightness unchanged, contrast and saturation 1.0
    // in 16.16 fixed point.
    sws_setColorspaceDetails(converter_, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);
  }
}

void VideoEncoder::add(const uint32_t* pixels, std::vector<std::string>& notes) {
  if (codec_ == nullptr) start(pixels, notes);
  // The encoder may still hold the previous picture's buffer; writing into it would change a frame
  // not yet encoded.
  check(av_frame_make_writable(frame_), settings_.path);
  if (!padded_.empty()) {
    // A 3x3 frame coded as 4x4 takes its row 3 from row 2, and column 3 of each row from column 2.
    for (int y = 0; y < codedHeight_; ++y) {
      const uint32_t* row =
          pixels + static_cast<std::size_t>(std::min(y, settings_.height - 1)) * settings_.width;
      uint32_t* to = padded_.data() + static_cast<std::size_t>(y) * codedWidth_;
      std::copy(row, row + settings_.width, to);
      if (codedWidth_ > settings_.width) to[settings_.width] = row[settings_.width - 1];
    }
    pixels = padded_.data();
  }
  const uint8_t* source[4] = {reinterpret_cast<const uint8_t*>(pixels), nullptr, nullptr, nullptr};
  const int strides[4] = {codedWidth_ * 4, 0, 0, 0};
  sws_scale(converter_, source, strides, 0, codedHeight_, frame_->data, frame_->linesize);
  frame_->pts = frames_++;
  writePackets(frame_);
  // frames_ is already one ahead here, so the limit is the end of this frame: 0.04 s after the
  // first one at 25 frames a second.
  if (audio_) {
    // Audio up to the frame being written, so that the two interleave closely.
    audio_->copyUntil(static_cast<double>(frames_) * settings_.rateDenominator /
                      settings_.rateNumerator);
  }
}

// Sends one frame and writes every packet that is ready, which may be none while the encoder looks
// ahead, or several. A null frame tells the encoder that no more will come; the loop then runs
// until AVERROR_EOF.
void VideoEncoder::writePackets(AVFrame* frame) {
  check(avcodec_send_frame(codec_, frame), "cannot encode " + settings_.path);
  while (true) {
    const int received = avcodec_receive_packet(codec_, packet_);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
    check(received, "cannot encode " + settings_.path);
    // Each packet lasts its frame; without it, MP4's edit list would leave out the last frame.
    if (packet_->duration == 0) packet_->duration = 1;
    // From frame ticks to the muxer's: with 1/25 and 1/1000, pts 3 becomes 120. The duration is
    // rescaled too, so it has to be set before.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    // Takes over the packet's data and leaves packet_ blank, ready for the next round without an
    // unref.
    check(av_interleaved_write_frame(format_, packet_), "cannot write " + settings_.path);
  }
}

// The order matters: the encoder's delayed packets and the remaining audio must be in before the
// trailer, which completes the file. Closing is checked as well, since buffered bytes may fail to
// be written only then; it also nulls pb, so release() does not close it again.
void VideoEncoder::finish() {
  if (codec_ == nullptr) failInput("cannot write " + settings_.path + ": no frame was rendered");
  writePackets(nullptr);
  if (audio_) audio_->copyUntil(settings_.audioLength);
  check(av_write_trailer(format_), "cannot write " + settings_.path);
  check(avio_closep(&format_->pb), "cannot write " + settings_.path);
}

}  // namespace veldot::video
