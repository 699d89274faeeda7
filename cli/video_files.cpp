/*
 * Reads depth frames from a video, encodes stereogram frames into one and joins finished parts,
 * through a table of functions loaded on first use. Failures come back from that table as
 * outcomes, which raise turns into exceptions on this side. Decoding runs forward only, with next_
 * holding the position the decoder has reached. Encoding goes describe, begin, add for each frame,
 * then commit; both it and joining write under a NamedOutput's own name until that is committed.
 */
#include "video_files.h"

#include <cstring>
#include <new>

#include "module_loader.h"
#include "veldot_video_format.h"

namespace veldot::cli {

namespace {

// The static reference is set once, by the first call, so a run that touches no video loads
// nothing; if loading throws, the next call tries again.
const video::VideoModule& videoModule() {
  static const video::VideoModule& module = *reinterpret_cast<video::VideoModuleFunction>(
      moduleEntryPoint(VELDOT_VIDEO_MODULE, video::kVideoModuleSymbol, "video"))();
  return module;
}

void raise(const video::Outcome& outcome) {
  switch (outcome.failure) {
    case video::Outcome::Failure::kNone:
      return;
    case video::Outcome::Failure::kUsage:
      throw host::Error(host::ErrorKind::kUsage, outcome.message);
    case video::Outcome::Failure::kInput:
      throw host::Error(host::ErrorKind::kInput, outcome.message);
    case video::Outcome::Failure::kOutOfMemory:
      throw std::bad_alloc();
  }
}

}  // namespace

uint64_t decodingBytes(const video::VideoInfo& info) {
  // A decoded picture takes at most 6 bytes a pixel (16-bit 4:4:4); a decoder holds its
  // reference pictures (up to 16 for H.264) and one in flight on each of its threads. 20 such
  // pictures bound what Debian's decoders hold for the sizes they take, and the frame handed
  // out is 2 bytes a pixel.
  const uint64_t pixels = uint64_t(info.width) * uint64_t(info.height);
  // For 1920 x 1080 this is 2,073,600 pixels at 122 bytes each, 252,979,200 bytes. Both sides are
  // widened before they are multiplied, so the product is not limited to the range of int.
  return pixels * (20 * 6 + 2);
}

VideoFrames::VideoFrames(std::string path, const std::optional<std::string>& maxPixels,
                         long long maxFrames)
    : path_(std::move(path)) {
  raise(videoModule().openDecoder(path_, &decoder_, &info_));
  try {
    host::checkPictureSize(path_, info_.width, info_.height, maxPixels);
    image::checkMemoryBudget(path_, "decoding the video", decodingBytes(info_));
    if (info_.frameCount > maxFrames) {
      throw host::Error(host::ErrorKind::kInput, path_ + " has " +
                                                     std::to_string(info_.frameCount) +
                                                     " frames, more than --max-frames allows (" +
                                                     std::to_string(maxFrames) + ")");
    }
    if (info_.frameCount < 1) {
      throw host::Error(host::ErrorKind::kInput, path_ + ": the video holds no frame");
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the decoder opened
    // above is closed here before the error goes on.
    videoModule().closeDecoder(decoder_);
    throw;
  }
}

VideoFrames::~VideoFrames() {
  videoModule().closeDecoder(decoder_);
}

std::string VideoFrames::name(int index) const {
  return path_ + " frame " + std::to_string(index);
}

host::Image VideoFrames::read(int index) {
  std::vector<uint16_t> luma(static_cast<std::size_t>(info_.width) * info_.height);
  readLuma(index, luma.data());
  host::Image image(info_.width, info_.height);
  for (std::size_t i = 0; i < luma.size(); ++i) {
    image.pixels[i] = host::Rgba16{luma[i], luma[i], luma[i], 0xFFFF};
  }
  return image;
}

void VideoFrames::readLuma(int index, uint16_t* luma) {
  // next_ is one past the last frame decoded: after frame 4 it is 5, so asking for frame 4 a
  // second time is refused too.
  if (index < next_) {
    throw host::Error(host::ErrorKind::kUsage,
                      path_ + ": frames of a video are read in order");  // a caller's mistake
  }
  if (index > next_) {
    long long position = 0;
    // The seek reports where it landed, which may be before index. With next_ at 3, asking for 10
    // and landing on 8 decodes 8, 9 and 10 into the same buffer, each overwriting the one before,
    // and leaves next_ at 11.
    raise(videoModule().seekDecoder(decoder_, index, &position));
    next_ = static_cast<int>(position);
  }
  while (next_ <= index) {
    bool ended = false;
    raise(videoModule().decodeNext(decoder_, luma, &ended));
    if (ended) {
      throw host::Error(host::ErrorKind::kInput,
                        path_ + ": frame " + std::to_string(next_) +
                            " is missing: the video ends before it, though its header counts " +
                            std::to_string(info_.frameCount) + " frames");
    }
    ++next_;
  }
}

VideoAnimation::VideoAnimation(std::string path, VideoOutputOptions options)
    : path_(std::move(path)), options_(std::move(options)) {}

VideoAnimation::~VideoAnimation() {
  // encoder_ is still null when begin was never called. Members are destroyed after this body, so
  // the encoder is closed while file_ still exists.
  if (encoder_ != nullptr) videoModule().closeEncoder(encoder_);
}

void VideoAnimation::begin(int width, int height) {
  file_ = std::make_unique<image::NamedOutput>(path_);
  video::EncoderSettings settings;
  settings.path = path_;
  settings.file = file_->name();
  settings.width = width;
  settings.height = height;
  settings.rateNumerator = options_.rateNumerator;
  settings.rateDenominator = options_.rateDenominator;
  settings.crf = options_.crf;
  settings.lossless = options_.lossless;
  settings.audioFrom = options_.audioFrom;
  settings.audioStart = options_.audioStart;
  settings.audioLength = options_.audioLength;
  // The text is taken here, once, so describe has to come before begin to have an effect on the
  // file.
  settings.comment = description_;
  raise(videoModule().openEncoder(settings, &encoder_));
}

image::EncodedFrame VideoAnimation::encode(const host::Picture& frame, const std::string&) const {
  image::EncodedFrame encoded;
  encoded.bytes.resize(frame.pixels.size() * sizeof(uint32_t));
  std::memcpy(encoded.bytes.data(), frame.pixels.data(), encoded.bytes.size());
  return encoded;
}

void VideoAnimation::add(const image::EncodedFrame& frame) {
  raise(videoModule().encodeFrame(encoder_, reinterpret_cast<const uint32_t*>(frame.bytes.data()),
                                  &notes_));
}

void VideoAnimation::commit() {
  // Finishing comes first: if it fails, raise throws and the unfinished file is not put at path_.
  raise(videoModule().finishEncoder(encoder_));
  file_->commit();
}

void joinVideos(const std::vector<std::string>& inputs, const std::string& output) {
  // The name is checked before the output is opened, so a wrong extension costs no work.
  if (!video::isVideoName(output)) {
    throw host::Error(host::ErrorKind::kUsage,
                      output + ": a video is written as .mp4, .mov, .webm or .mkv");
  }
  image::NamedOutput file(output);
  raise(videoModule().joinVideos(inputs, output, file.name()));
  file.commit();
}

}  // namespace veldot::cli
