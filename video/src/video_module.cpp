// The entry point of the loadable video module: its calls, each returning how it went.
#include <new>

extern "C" {
#include <libavutil/log.h>
}

#include "veldot_host.h"
#include "veldot_video_module.h"
#include "video_decoder.h"
#include "video_encoder.h"
#include "video_join.h"

// Puts the video decoder, encoder and joiner behind a table of functions that a host gets from one
// exported C function. Calls that can fail run their work through outcomeOf, which turns
// exceptions into a returned Outcome. An open call allocates a handle, later calls work through
// it, and the matching close call deletes it.
struct veldot::video::Decoder {
  VideoDecoder decoder;
};
struct veldot::video::Encoder {
  VideoEncoder encoder;
};

namespace veldot::video {

namespace {

// call may throw only host::Error or std::bad_alloc: anything else meets noexcept and ends the
// process.
template <typename Call>
Outcome outcomeOf(Call call) noexcept {
  Outcome outcome;
  try {
    call();
  } catch (const host::Error& error) {
    // Copying the message allocates, and the outer bad_alloc handler does not cover exceptions
    // thrown inside this one.
    try {
      outcome.message = error.what();
    } catch (const std::bad_alloc&) {
      outcome.failure = Outcome::Failure::kOutOfMemory;
      return outcome;
    }
    outcome.failure = error.kind() == host::ErrorKind::kUsage ? Outcome::Failure::kUsage
                                                              : Outcome::Failure::kInput;
  } catch (const std::bad_alloc&) {
    outcome.failure = Outcome::Failure::kOutOfMemory;
  }
  return outcome;
}

Outcome openDecoder(const std::string& path, Decoder** decoder, VideoInfo* info) noexcept {
  return outcomeOf([&] {
    *decoder = new Decoder{VideoDecoder(path)};
    *info = (*decoder)->decoder.info();
  });
}

Outcome decodeNext(Decoder* decoder, uint16_t* luma, bool* ended) noexcept {
  // next returns false at the end, hence the negation; if it throws, ended keeps its old value.
  return outcomeOf([&] { *ended = !decoder->decoder.next(luma); });
}

Outcome seekDecoder(Decoder* decoder, long long index, long long* position) noexcept {
  return outcomeOf([&] {
    decoder->decoder.seek(index);
    *position = decoder->decoder.position();
  });
}

void closeDecoder(Decoder* decoder) noexcept {
  delete decoder;
}

Outcome openEncoder(const EncoderSettings& settings, Encoder** encoder) noexcept {
  return outcomeOf([&] { *encoder = new Encoder{VideoEncoder(settings)}; });
}

Outcome encodeFrame(Encoder* encoder, const uint32_t* pixels,
                    std::vector<std::string>* notes) noexcept {
  return outcomeOf([&] { encoder->encoder.add(pixels, *notes); });
}

Outcome finishEncoder(Encoder* encoder) noexcept {
  // Finishing is apart from closing because closeEncoder has no Outcome to report a failure with.
  return outcomeOf([&] { encoder->encoder.finish(); });
}

void closeEncoder(Encoder* encoder) noexcept {
  delete encoder;
}

Outcome joinOutcome(const std::vector<std::string>& inputs, const std::string& output,
                    const std::string& file) noexcept {
  return outcomeOf([&] { joinVideos(inputs, output, file); });
}

// Entries are matched by position, so their order must follow VideoModule's members.
constexpr VideoModule kModule{openDecoder, decodeNext,    seekDecoder,  closeDecoder, openEncoder,
                              encodeFrame, finishEncoder, closeEncoder, joinOutcome};

}  // namespace

}  // namespace veldot::video

extern "C" __attribute__((visibility("default"))) const veldot::video::VideoModule*
veldot_video_module() {
  // Every problem comes back as one line of its own; FFmpeg's log would add more.
  av_log_set_level(AV_LOG_QUIET);
  // The table is static: callers never free it, and it lasts only while the module stays loaded.
  return &veldot::video::kModule;
}
