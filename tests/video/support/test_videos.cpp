/*
 * Encodes depth frames into video files and reads video files back, through FFmpeg's libraries. To
 * write, openEncoder prepares each encoder, its parameters are copied to a stream, and
 * Writer::drain carries packets to the muxer between the container's header and its trailer. To
 * read, decodeLuma and decodePictures hand forEachFrame a visitor that copies each decoded frame
 * out, while the later queries look only at packets or stream parameters. Failures that pass
 * through require surface as std::runtime_error.
 */
#include "test_videos.h"

#include <cstring>
#include <functional>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace fixture {

namespace {

// FFmpeg calls return a negative code on failure and zero or more on success, so a stream index
// such as 2 passes as well as 0 does.
void require(int code, const char* what) {
  if (code < 0) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(code));
}

// Plain pointers that writeDepthVideo fills and releases. codec and stream are the video's; sound
// keeps its own pair and shares only format and packet.
struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVPacket* packet = av_packet_alloc();

  // One frame in, then whatever packets are ready out: perhaps none, as an encoder may hold frames
  // back to look ahead or reorder. A null frame flushes those, and the encoder takes no more
  // frames after it, so it comes once, at the end.
  void drain(AVCodecContext* context, AVStream* to, AVFrame* frame) const {
    require(avcodec_send_frame(context, frame), "send_frame");
    while (avcodec_receive_packet(context, packet) == 0) {
      // Video packets carry their frame's time, or the container's edit list drops the last.
      if (packet->duration == 0 && context->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
      // Writing the header may change a stream's time base, so it is read here and not assumed. At
      // 10 fps, pts 3 in a stream counting milliseconds becomes 300.
      av_packet_rescale_ts(packet, context->time_base, to->time_base);
      packet->stream_index = to->index;
      // The muxer takes over the packet's data and leaves the packet blank, so it needs no unref
      // before the next receive.
      require(av_interleaved_write_frame(format, packet), "write_frame");
    }
  }
};

// setUp runs before avcodec_open2 because size, format and time base must be set by then. The
// caller owns the context returned.
AVCodecContext* openEncoder(const AVCodec* codec, AVFormatContext* format,
                            const std::vector<std::pair<std::string, std::string>>& options,
                            const std::function<void(AVCodecContext*)>& setUp) {
  AVCodecContext* context = avcodec_alloc_context3(codec);
  setUp(context);
  // Containers with this flag keep the codec's headers once, in the file header. The encoder must
  // know before it is opened, so that it puts them where avcodec_parameters_from_context finds
  // them.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* dictionary = nullptr;
  for (const auto& [key, value] : options) av_dict_set(&dictionary, key.c_str(), value.c_str(), 0);
  require(avcodec_open2(context, codec, &dictionary), "open encoder");
  // avcodec_open2 leaves the options it did not use in the dictionary, so it still has to be
  // freed.
  av_dict_free(&dictionary);
  return context;
}

// visit gets a frame that is valid only during the call, since its buffers are released straight
// after; a visitor must copy what it keeps.
template <typename Visit>
void forEachFrame(const std::string& path, Visit visit) {
  AVFormatContext* format = nullptr;
  require(avformat_open_input(&format, path.c_str(), nullptr, nullptr), "open input");
  require(avformat_find_stream_info(format, nullptr), "stream info");
  const AVCodec* codec = nullptr;
  // Also picks the decoder for the stream it finds. With no video stream the result is negative,
  // and the next require throws.
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  require(stream, "video stream");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
  require(avcodec_open2(context, codec, nullptr), "open decoder");
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // A packet can yield no frame, one or several, so the decoder is emptied after each send.
  auto receive = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      visit(*frame);
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) {
      avcodec_send_packet(context, packet);
      receive();
    }
    av_packet_unref(packet);
  }
  // A null packet makes the decoder give up the frames it still holds for reordering or threading;
  // without it the last frames of a video could be missing.
  avcodec_send_packet(context, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
}

}  // namespace

void writeDepthVideo(const std::string& path, const VideoKind& kind, int width, int height,
                     const std::vector<Luma>& frames, int fps, bool audio) {
  av_log_set_level(AV_LOG_ERROR);
  Writer writer;
  require(avformat_alloc_output_context2(&writer.format, nullptr, nullptr, path.c_str()), "output");
  const AVPixelFormat pixels = av_get_pix_fmt(kind.pixelFormat.c_str());
  const AVCodec* codec = avcodec_find_encoder_by_name(kind.encoder.c_str());
  if (codec == nullptr) throw std::runtime_error("no encoder " + kind.encoder);
  writer.codec = openEncoder(codec, writer.format, kind.options, [&](AVCodecContext* c) {
    c->width = width;
    c->height = height;
    c->pix_fmt = pixels;
    // One tick is one frame, so a frame's index serves as its pts below.
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->color_range = AVCOL_RANGE_JPEG;
  });
  writer.stream = avformat_new_stream(writer.format, nullptr);
  avcodec_parameters_from_context(writer.stream->codecpar, writer.codec);
  writer.stream->time_base = writer.codec->time_base;

  AVCodecContext* sound = nullptr;
  AVStream* soundStream = nullptr;
  if (audio) {
    // The length test keeps size() - 5 from wrapping on short paths. WebM does not take AAC, hence
    // the choice of encoder.
    const bool webm = path.size() > 5 && path.substr(path.size() - 5) == ".webm";
    const AVCodec* soundCodec = avcodec_find_encoder_by_name(webm ? "libopus" : "aac");
    sound = openEncoder(soundCodec, writer.format, {}, [&](AVCodecContext* c) {
      c->sample_rate = 48000;
      c->sample_fmt = soundCodec->sample_fmts[0];
      av_channel_layout_default(&c->ch_layout, 2);
      c->time_base = AVRational{1, 48000};
    });
    soundStream = avformat_new_stream(writer.format, nullptr);
    avcodec_parameters_from_context(soundStream->codecpar, sound);
    soundStream->time_base = sound->time_base;
  }
  require(avio_open(&writer.format->pb, path.c_str(), AVIO_FLAG_WRITE), "avio_open");
  // Both streams have to exist with their parameters before this call, which is why the sound
  // encoder is opened even before the first picture is drawn.
  require(avformat_write_header(writer.format, nullptr), "header");

  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(pixels);
  // Samples deeper than 8 bits take two bytes each: true for gray16le, false for yuv420p.
  const bool wide = descriptor->comp[0].depth > 8;
  AVFrame* frame = av_frame_alloc();
  frame->format = pixels;
  frame->width = width;
  frame->height = height;
  frame->color_range = AVCOL_RANGE_JPEG;
  require(av_frame_get_buffer(frame, 0), "frame buffer");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The encoder may still refer to the previous frame's buffer. This gives the frame a fresh one
    // in that case, so drawing does not alter a queued picture.
    require(av_frame_make_writable(frame), "writable");
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint16_t v = frames[i][static_cast<std::size_t>(y) * width + x];
        if (wide) {
          reinterpret_cast<uint16_t*>(frame->data[0] + y * frame->linesize[0])[x] = v;
        } else {
          // Rows are linesize bytes apart, which can be more than width. Only the high byte is
          // kept: 60000 becomes 234, which decodeLuma gives back as 60138 if the codec is
          // lossless.
          frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(v >> 8);
        }
      }
    }
    // Chroma, where there is any, at its middle: grey.
    for (int plane = 1; plane < 4 && frame->data[plane] != nullptr; ++plane) {
      // Rounded up, so an odd height keeps its last chroma row: 47 rows of 4:2:0 have 24 rows of
      // chroma.
      const int rows = AV_CEIL_RSHIFT(height, descriptor->log2_chroma_h);
      for (int y = 0; y < rows; ++y) {
        uint8_t* row = frame->data[plane] + y * frame->linesize[plane];
        if (wide) {
          for (int x = 0; x < frame->linesize[plane] / 2; ++x) {
            reinterpret_cast<uint16_t*>(row)[x] =
                static_cast<uint16_t>(1 << (descriptor->comp[plane].depth - 1));
          }
        } else {
          // Fills the row's padding too, which spares working out the chroma width.
          std::fill(row, row + frame->linesize[plane], uint8_t{128});
        }
      }
    }
    frame->pts = static_cast<int64_t>(i);
    writer.drain(writer.codec, writer.stream, frame);
  }
  writer.drain(writer.codec, writer.stream, nullptr);

  if (sound != nullptr) {
    AVFrame* samples = av_frame_alloc();
    samples->format = sound->sample_fmt;
    samples->nb_samples = sound->frame_size;
    av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout);
    require(av_frame_get_buffer(samples, 0), "samples");
    // Steps by whole encoder frames until a second is covered. AAC's 1024 samples make 47 frames,
    // the last starting at 47104 and ending slightly past the second.
    for (int64_t at = 0; at < 48000; at += sound->frame_size) {
      require(av_frame_make_writable(samples), "writable");
      // Planar formats have a plane for each channel and packed ones a single plane; linesize[0]
      // is the size of each. Zero bytes are silence in signed and floating-point samples.
      for (int c = 0; c < 8 && samples->data[c] != nullptr; ++c) {
        std::fill(samples->data[c], samples->data[c] + samples->linesize[0], uint8_t{0});
      }
      samples->pts = at;
      writer.drain(sound, soundStream, samples);
    }
    writer.drain(sound, soundStream, nullptr);
    av_frame_free(&samples);
    avcodec_free_context(&sound);
  }
  // Comes after both encoders are flushed, as no packet may follow it, and before the file is
  // closed, as it still writes.
  require(av_write_trailer(writer.format), "trailer");
  // avformat_free_context does not close a file opened with avio_open, so that is done here first.
  avio_closep(&writer.format->pb);
  av_frame_free(&frame);
  av_packet_free(&writer.packet);
  avcodec_free_context(&writer.codec);
  avformat_free_context(writer.format);
}

std::vector<Luma> decodeLuma(const std::string& path) {
  std::vector<Luma> frames;
  forEachFrame(path, [&](const AVFrame& frame) {
    const bool wide =
        av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format))->comp[0].depth > 8;
    Luma luma(static_cast<std::size_t>(frame.width) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t* row = frame.data[0] + y * frame.linesize[0];
        // Times 257 repeats the byte in both halves, stretching 0..255 over exactly 0..65535: 255
        // gives 65535, where a shift by 8 would stop at 65280.
        luma[static_cast<std::size_t>(y) * frame.width + x] =
            wide ? reinterpret_cast<const uint16_t*>(row)[x] : static_cast<uint16_t>(row[x] * 257);
      }
    }
    frames.push_back(std::move(luma));
  });
  return frames;
}

std::vector<veldot::host::Picture> decodePictures(const std::string& path) {
  std::vector<veldot::host::Picture> pictures;
  forEachFrame(path, [&](const AVFrame& frame) {
    veldot::host::Picture picture(frame.width, frame.height);
    const auto format = static_cast<AVPixelFormat>(frame.format);
    if (format == AV_PIX_FMT_BGR0 || format == AV_PIX_FMT_0RGB) {
      // 4 bytes a pixel, B G R 0 in memory (0RGB is how some decoders name the same order).
      for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.data[0] + y * frame.linesize[0];
        for (int x = 0; x < frame.width; ++x) {
          const uint8_t* p = row + 4 * x;
          // Red, green and blue are bytes 2, 1, 0 in BGR0; in 0RGB the unused byte comes first, so
          // they are bytes 1, 2, 3.
          picture.at(x, y) = format == AV_PIX_FMT_BGR0 ? veldot::host::rgb(p[2], p[1], p[0])
                                                       : veldot::host::rgb(p[1], p[2], p[3]);
        }
      }
    } else {
      // The size stays the same, so this only converts the pixel format.
      SwsContext* scaler =
          sws_getContext(frame.width, frame.height, format, frame.width, frame.height,
                         AV_PIX_FMT_RGB0, SWS_POINT, nullptr, nullptr, nullptr);
      // swscale's vector code may write past a row's end: into rows of its own alignment.
      uint8_t* planes[4] = {};
      int strides[4] = {};
      require(av_image_alloc(planes, strides, frame.width, frame.height, AV_PIX_FMT_RGB0, 64),
              "image");
      sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
      sws_freeContext(scaler);
      for (int y = 0; y < frame.height; ++y) {
        // Copies just the pixels and drops the padding: at 95 pixels a row holds 380 bytes, but
        // the 64-byte alignment spaces rows 384 apart.
        std::memcpy(&picture.at(0, y), planes[0] + y * strides[0],
                    static_cast<std::size_t>(frame.width) * 4);
      }
      av_freep(&planes[0]);
      // The fourth byte of RGB0 carries no defined value, so it is cleared to let pictures be
      // compared as whole integers.
      for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
    }
    pictures.push_back(std::move(picture));
  });
  return pictures;
}

// Offsets follow the order packets are stored in, which is decoding order and can differ from
// display order when frames are reordered. libavformat gives -1 for a position it does not know.
std::vector<int64_t> videoPacketOffsets(const std::string& path) {
  AVFormatContext* format = nullptr;
  require(avformat_open_input(&format, path.c_str(), nullptr, nullptr), "open input");
  require(avformat_find_stream_info(format, nullptr), "stream info");
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  std::vector<int64_t> offsets;
  AVPacket* packet = av_packet_alloc();
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) offsets.push_back(packet->pos);
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  avformat_close_input(&format);
  return offsets;
}

bool hasAudioStream(const std::string& path) {
  AVFormatContext* format = nullptr;
  require(avformat_open_input(&format, path.c_str(), nullptr, nullptr), "open input");
  require(avformat_find_stream_info(format, nullptr), "stream info");
  // A missing audio stream is an answer here and not a failure, so the negative code does not go
  // through require.
  const bool audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
  avformat_close_input(&format);
  return audio;
}

// Names the coded format, not the encoder that made it: a file from libx264 gives "h264".
std::string videoCodecName(const std::string& path) {
  AVFormatContext* format = nullptr;
  require(avformat_open_input(&format, path.c_str(), nullptr, nullptr), "open input");
  require(avformat_find_stream_info(format, nullptr), "stream info");
  const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const std::string name = avcodec_get_name(format->streams[stream]->codecpar->codec_id);
  avformat_close_input(&format);
  return name;
}

}  // namespace fixture
