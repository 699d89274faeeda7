// The depth frames of an animation, from files, a pattern, a directory or an animated picture.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "animated_gif_frames.h"
#include "animated_webp_frames.h"
#include "byte_source.h"
#include "frame_pattern.h"
#include "gif_reader.h"
#include "image_reader.h"
#include "input_failure.h"
#include "veldot_image.h"
#include "webp_reader.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

bool isDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a directory counts as one.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Frames that are picture files, read one at a time when asked for.
class FileFrames final : public FrameSequence {
 public:
  // The paths are only stored here; each picture is opened when read asks for it.
  FileFrames(std::vector<std::string> paths, const ReadOptions& read)
      : paths_(std::move(paths)), read_(read) {}
  int size() const override { return static_cast<int>(paths_.size()); }
  std::string name(int index) const override { return paths_[static_cast<std::size_t>(index)]; }
  host::Image read(int index) override { return readPicture(name(index), read_); }

 private:
  std::vector<std::string> paths_;
  ReadOptions read_;
};

// One still, read once (a FIFO or standard input cannot be read again) and decoded when asked.
class HeldFrame final : public FrameSequence {
 public:
  HeldFrame(std::string name, std::vector<uint8_t> bytes, const ReadOptions& read)
      : name_(std::move(name)), bytes_(std::move(bytes)), read_(read) {}
  int size() const override { return 1; }
  std::string name(int) const override { return name_; }
  host::Image read(int) override {
    // The decoder works on bytes_ in place, which this object owns and keeps, so each call can
    // decode the same picture afresh.
    const std::unique_ptr<PictureDecoder> decoder =
        openDecoder(ByteSource::overMemory(bytes_.data(), bytes_.size(), name_), read_);
    return decodeRemainingRows(*decoder);
  }

 private:
  std::string name_;
  std::vector<uint8_t> bytes_;
  ReadOptions read_;
};

// Frames decoded from one animated picture, all at once.
class DecodedFrames final : public FrameSequence {
 public:
  DecodedFrames(std::string path, std::vector<host::Image> frames)
      : path_(std::move(path)), frames_(std::move(frames)) {}
  int size() const override { return static_cast<int>(frames_.size()); }
  std::string name(int index) const override { return path_ + " frame " + std::to_string(index); }
  // Hands out a copy, so a frame can be read more than once; the whole animation stays in memory
  // as long as this object.
  host::Image read(int index) override { return frames_[static_cast<std::size_t>(index)]; }

 private:
  std::string path_;
  std::vector<host::Image> frames_;
};

std::vector<std::string> directoryFrames(const std::string& directory) {
  // The deleter closes the directory on each way out, the throws included.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) failInputOutput("cannot read the directory " + directory);
  std::vector<std::string> paths;
  const std::string prefix = directory.back() == '/' ? directory : directory + "/";
  while (const dirent* entry = ::readdir(dir.get())) {
    if (entry->d_name[0] == '.') continue;  // ., .. and hidden files are no frames
    const std::string path = prefix + entry->d_name;
    struct stat info {};
    // Subdirectories, pipes and entries that stat cannot reach are passed over; a link to a
    // regular file is kept.
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) paths.push_back(path);
  }
  // readdir promises no order. This one goes by bytes, not by number: frame10.png comes before
  // frame2.png, so numbers need leading zeros to play in sequence.
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) failInputOutput(directory + ": the directory holds no frames");
  return paths;
}

// Frames index, index + 1, ... of pattern while they exist, from 0 or, when there is no frame 0,
// from 1.
std::vector<std::string> patternFrames(const std::string& text, const FramePattern& pattern) {
  // A pattern whose files start at 2 or later finds nothing, since only 0 and 1 are tried as a
  // start.
  int index = exists(pattern.nameOf(0)) ? 0 : 1;
  std::vector<std::string> paths;
  // The first gap ends the sequence: with files 0, 1 and 3, only 0 and 1 are taken.
  while (exists(pattern.nameOf(index)) && index < 10'000'000)
    paths.push_back(pattern.nameOf(index++));
  if (paths.empty()) {
    failInputOutput(text + " matches no file (tried " + pattern.nameOf(0) + " and " +
                    pattern.nameOf(1) + ")");
  }
  return paths;
}

}  // namespace

std::unique_ptr<FrameSequence> openFrameSequence(const std::vector<std::string>& inputs,
                                                 long long maxPixels, const ReadOptions& read) {
  if (inputs.empty()) throw host::Error(host::ErrorKind::kUsage, "no depth frames given");
  // Several inputs are each one frame, in the order given; none is treated here as a directory or
  // a pattern.
  if (inputs.size() > 1) return std::make_unique<FileFrames>(inputs, read);
  const std::string& input = inputs.front();
  if (isDirectory(input)) return std::make_unique<FileFrames>(directoryFrames(input), read);
  // An existing file wins over a pattern, so a file really named with a % can still be opened. A
  // missing name without % falls through to openFile below.
  if (!exists(input)) {
    if (const std::optional<FramePattern> pattern = parseFramePattern(input)) {
      return std::make_unique<FileFrames>(patternFrames(input, *pattern), read);
    }
  }
  const std::unique_ptr<ByteSource> source = ByteSource::openFile(input);
  // The input is read once and its kind told from the bytes rather than the file name; every
  // branch below works on this one copy.
  std::vector<uint8_t> bytes = readRest(*source);
  if (looksLikeGif(bytes)) {
    // maxPixels matters only to the two animated formats. In a list or a directory, the same GIF
    // would go through FileFrames as a single frame.
    return std::make_unique<DecodedFrames>(input, animatedGifFrames(bytes, input, maxPixels));
  }
  if (looksLikeWebp(bytes)) {
    return std::make_unique<DecodedFrames>(input, animatedWebpFrames(bytes, input, maxPixels));
  }
  // The held frame takes over the bytes, so it does not need source after this returns.
  return std::make_unique<HeldFrame>(source->name(), std::move(bytes), read);
}

}  // namespace veldot::image
