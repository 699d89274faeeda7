// Videos through FFmpeg's libraries, as a module that a host loads only when it reads or writes
// a video: FFmpeg's libraries bring some 130 shared libraries, whose loading would cost every
// start of the command about 30 ms against its own 2 ms. Host and module are built together;
// nothing is thrown across the module's edge: each call returns how it went.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldot::video {

// What a call returns in place of throwing.
struct Outcome {
  enum class Failure { kNone, kUsage, kInput, kOutOfMemory };
  Failure failure = Failure::kNone;
  std::string message;  // one line, for kUsage and kInput
};

// What a video's header says, known before any frame is decoded.
struct VideoInfo {
  int width = 0;
  int height = 0;
  // Frames in the video stream: the container's count, or the stream's packets counted when the
  // container keeps none.
  long long frameCount = 0;
  int rateNumerator = 0;  // frames per second as a fraction, as the stream is timed
  int rateDenominator = 1;
  int bitsPerSample = 8;  // of the luma, as stored
  bool hasAudio = false;
  std::string codec;  // FFmpeg's name for the video codec
};

// An input video being decoded, and an output video being encoded: opaque to the host.
struct Decoder;
struct Encoder;

// The video an Encoder writes. Frames are 0x00BBGGRR pixels, width x height.
struct EncoderSettings {
  std::string path;  // its extension picks the codec: .mp4, .mov, .webm, .mkv
  std::string file;  // the name to write it by: the host's unfinished file, which it puts at path
  int width = 0;
  int height = 0;
  int rateNumerator = 12;
  int rateDenominator = 1;
  std::optional<int> crf;  // the codec's constant rate factor; lower is closer
  bool lossless = false;
  // Audio copied through from this video, its part from audioStart seconds for audioLength
  // seconds (the frames' span), when the output's container can hold its codec.
  std::optional<std::string> audioFrom;
  double audioStart = 0;
  double audioLength = 0;
  std::string comment;  // the container's comment: how the frames were made
};

struct VideoModule {
  // Opens path and reads its header (and, for containers without a frame count, its packets):
  // decoding starts at the first decodeNext. Single-threaded until then, so that a host can
  // fork workers after it.
  Outcome (*openDecoder)(const std::string& path, Decoder** decoder, VideoInfo* info) noexcept;
  // The next frame's luma, width x height 16-bit samples row by row (an 8-bit sample v as
  // v * 257, limited range widened to full); *ended when the stream has no more. Fails at the
  // frame the stream breaks on, naming it, and for a frame of another size.
  Outcome (*decodeNext)(Decoder* decoder, uint16_t* luma, bool* ended) noexcept;
  // Moves to frame index (later than the next frame) by time, from the keyframe before it, so
  // that a range far into a video need not decode the frames before it. *position is then the
  // frame the next decodeNext gives: index; or, where the stream's times cannot find it, the
  // next frame as before (a variable frame rate) or 0 (a seek that landed past it, after which
  // decoding starts again from the first).
  Outcome (*seekDecoder)(Decoder* decoder, long long index, long long* position) noexcept;
  void (*closeDecoder)(Decoder* decoder) noexcept;

  // Checks settings (the name, the rate factor's range) before any frame is rendered; the codec
  // and the file start at the first frame.
  Outcome (*openEncoder)(const EncoderSettings& settings, Encoder** encoder) noexcept;
  // Encodes the next frame. The first adds to notes a line for the user about each choice it
  // made (the colour sampling, audio left out).
  Outcome (*encodeFrame)(Encoder* encoder, const uint32_t* pixels,
                         std::vector<std::string>* notes) noexcept;
  // Flushes the codec, copies the rest of the audio, and closes the file.
  Outcome (*finishEncoder)(Encoder* encoder) noexcept;
  void (*closeEncoder)(Encoder* encoder) noexcept;

  // The videos at inputs, one after another, without decoding them, into the video output
  // names (its extension the container), written by the name file: for parts of one run cut
  // at keyframes, of the same size, codec and settings.
  Outcome (*joinVideos)(const std::vector<std::string>& inputs, const std::string& output,
                        const std::string& file) noexcept;
};

// The one symbol the module exports: a function returning its VideoModule.
inline constexpr const char* kVideoModuleSymbol = "veldot_video_module";
using VideoModuleFunction = const VideoModule* (*)();

}  // namespace veldot::video
