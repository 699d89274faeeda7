// Videos for the command, through the video module (loaded at the first video): depth frames
// decoded from one, stereogram frames encoded into one, and parts of one run joined.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veldot_image.h"
#include "veldot_video_module.h"

namespace veldot::cli {

// The most frames a video read may have unless --max-frames says otherwise: nine hours at 30
// frames a second, more than any depth video a stereogram is made of, and few enough that a
// header claiming billions is refused before anything is decoded.
inline constexpr long long kDefaultMaxFrames = 1'000'000;

// What decoding a video of info's size holds at most, from its header: for the memory budget.
uint64_t decodingBytes(const video::VideoInfo& info);

// A depth video, its frames decoded in order as they are read. The container's size and frame
// count are checked against maxPixels (the --max-pixels text), maxFrames and the memory budget
// when it is opened, before any frame is decoded.
class VideoFrames final : public image::FrameSequence {
 public:
  VideoFrames(std::string path, const std::optional<std::string>& maxPixels, long long maxFrames);
  ~VideoFrames() override;
  VideoFrames(const VideoFrames&) = delete;
  VideoFrames& operator=(const VideoFrames&) = delete;

  const video::VideoInfo& info() const { return info_; }
  const std::string& path() const { return path_; }
  int size() const override { return static_cast<int>(info_.frameCount); }
  std::string name(int index) const override;
  // Frame index as grey nearness, decoding (and dropping) the frames before it: index must not
  // be below the last one read.
  host::Image read(int index) override;
  bool readsInOrder() const override { return true; }
  // The same as width x height 16-bit nearness samples.
  void readLuma(int index, uint16_t* luma);

 private:
  std::string path_;
  video::Decoder* decoder_ = nullptr;
  video::VideoInfo info_;
  int next_ = 0;
};

// What a video output needs beyond the animation's options.
struct VideoOutputOptions {
  int rateNumerator = 12;
  int rateDenominator = 1;
  std::optional<int> crf;
  bool lossless = false;
  std::optional<std::string> audioFrom;  // an input video whose audio is copied
  double audioStart = 0;                 // seconds: the range's first frame
  double audioLength = 0;                // seconds: the range's span
};

// Stereogram frames into the video at path (.mp4, .mov, .webm, .mkv). A frame's encoding is its
// pixels as they are: the codec runs in this process as frames are added, in order.
class VideoAnimation final : public image::AnimationFile {
 public:
  VideoAnimation(std::string path, VideoOutputOptions options);
  ~VideoAnimation() override;
  VideoAnimation(const VideoAnimation&) = delete;
  VideoAnimation& operator=(const VideoAnimation&) = delete;

  // Kept as the file's comment.
  void describe(const std::string& description) override { description_ = description; }
  void begin(int width, int height) override;
  image::EncodedFrame encode(const host::Picture& frame,
                             const std::string& description) const override;
  void add(const image::EncodedFrame& frame) override;
  void commit() override;
  // A copy of the frame's pixels.
  uint64_t encodingBytesPerPixel() const override { return sizeof(uint32_t); }
  // Lines for the user about what the output leaves out and the choices the codec made at the
  // first frame.
  const std::vector<std::string>& notes() const { return notes_; }
  void addNote(const std::string& note) { notes_.push_back(note); }

 private:
  std::string path_;
  VideoOutputOptions options_;
  std::unique_ptr<image::NamedOutput> file_;  // the unfinished file, put at path_ on commit
  video::Encoder* encoder_ = nullptr;
  std::string description_;
  std::vector<std::string> notes_;
};

// The videos at inputs, parts of one run, joined into output without decoding.
void joinVideos(const std::vector<std::string>& inputs, const std::string& output);

}  // namespace veldot::cli
