// Where an animation goes: an animated GIF or WebP, or a directory of numbered PNG frames.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "exif_description.h"
#include "gif_animation.h"
#include "input_failure.h"
#include "output_file.h"
#include "png_note.h"
#include "png_writer.h"
#include "removal_on_signal.h"
#include "veldot_image.h"
#include "webp_animation.h"

namespace veldot::image {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// Hundredths of a second a frame is shown at fps frames a second, as GIF counts time.
int gifDelay(int fps) {
  return std::max(1, (100 + fps / 2) / fps);
}

int webpDuration(int fps) {
  return std::max(1, (1000 + fps / 2) / fps);
}

class GifFile final : public AnimationFile {
 public:
  GifFile(const std::string& path, const AnimationOptions& options)
      : out_(path), options_(options) {}
  void describe(const std::string& description) override { description_ = description; }
  void begin(int width, int height) override {
    gif_.emplace(out_, width, height, options_.loopCount, description_);
  }
  EncodedFrame encode(const host::Picture& frame, const std::string&) const override {
    GifFrame encoded = encodeGifFrame(frame, gifDelay(options_.fps));
    return EncodedFrame{std::move(encoded.bytes), encoded.exact};
  }
  void add(const EncodedFrame& frame) override {
    gif_->add(frame.bytes);
    approximated_ = approximated_ || !frame.exact;
  }
  void commit() override {
    gif_->finish();
    out_.commit();
  }
  // The palette's search and the LZW codes: about 8 measured, counted with a margin.
  uint64_t encodingBytesPerPixel() const override { return 12; }

 private:
  OutputFile out_;
  AnimationOptions options_;
  std::string description_;
  std::optional<GifAnimation> gif_;
};

class WebpFile final : public AnimationFile {
 public:
  WebpFile(const std::string& path, const AnimationOptions& options)
      : out_(path), options_(options) {}
  void describe(const std::string& description) override { description_ = description; }
  void begin(int width, int height) override {
    webp_.emplace(
        out_, width, height, options_.loopCount,
        description_.empty() ? std::vector<uint8_t>{} : exifWithDescription(description_));
  }
  EncodedFrame encode(const host::Picture& frame, const std::string&) const override {
    return EncodedFrame{encodeWebpFrame(frame), true};
  }
  void add(const EncodedFrame& frame) override {
    webp_->add(frame.bytes, webpDuration(options_.fps));
  }
  void commit() override {
    webp_->finish();
    out_.commit();
  }
  // libwebp's lossless encoder, its ARGB copy and its search's buffers: 29 measured.
  uint64_t encodingBytesPerPixel() const override { return 32; }

 private:
  OutputFile out_;
  AnimationOptions options_;
  std::string description_;
  std::optional<WebpAnimation> webp_;
};

// Numbered PNGs written into a fresh directory beside the target, which takes the target's place
// whole on commit: a run that fails leaves no frames behind, and one that succeeds never mixes
// its frames with another run's.
class FrameDirectory final : public AnimationFile {
 public:
  FrameDirectory(std::string path, const AnimationOptions& options)
      : path_(std::move(path)), next_(options.firstIndex) {
    while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
    // What any new directory would get; an existing one that is replaced keeps its own mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0777 & ~mask;
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode) || !isEmptyDirectory(path_)) {
        throw host::Error(host::ErrorKind::kInput,
                          "cannot write " + path_ +
                              "/: it exists and is not an empty directory; "
                              "name a new or empty one");
      }
      mode = info.st_mode & 07777;
      // Named through a symbolic link, the directory it leads to is replaced, as a file's would
      // be: rename() would otherwise meet the link, not a directory, after every frame.
      if (::lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        std::unique_ptr<char, void (*)(void*)> target(::realpath(path_.c_str(), nullptr),
                                                      std::free);
        if (!target) failInputOutput("cannot write " + path_ + "/: " + std::strerror(errno));
        path_ = target.get();
      }
    } else if (::lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      failInputOutput("cannot write " + path_ + "/: it is a symbolic link to nothing");
    }
    temporary_ = temporaryName(path_);
    {
      const StoppingSignalsBlocked blocked;  // so that no signal falls between making and arming
      if (::mkdtemp(temporary_.data()) == nullptr) {
        const int error = errno;
        temporary_.clear();
        failInputOutput("cannot write " + path_ + "/: " + std::strerror(error));
      }
      removal_.emplace(temporary_.c_str(), true);
    }
    ::chmod(temporary_.c_str(), mode);
  }
  ~FrameDirectory() override {
    if (temporary_.empty()) return;
    for (const std::string& name : written_) ::unlink((temporary_ + "/" + name).c_str());
    ::rmdir(temporary_.c_str());
  }
  void describe(const std::string&) override {}  // each frame holds its own
  void begin(int, int) override {}
  // The filtered rows and their deflate stream: about 8 measured, counted with a margin.
  uint64_t encodingBytesPerPixel() const override { return 12; }
  EncodedFrame encode(const host::Picture& frame, const std::string& description) const override {
    // On one thread: frames are encoded by workers that keep every core busy already.
    PngWriteOptions options;
    options.threads = 1;
    return EncodedFrame{withStereogramNote(encodePng(frame, options), description), true};
  }
  void add(const EncodedFrame& frame) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame%05d.png", next_++);
    OutputFile file(temporary_ + "/" + name);
    file.write(frame.bytes.data(), frame.bytes.size());
    file.commit();
    written_.emplace_back(name);
  }
  void commit() override {
    // rename replaces an empty directory, and only an empty one.
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
      failInputOutput("cannot write " + path_ + "/: " + std::strerror(errno));
    }
    removal_.reset();
    temporary_.clear();
  }

 private:
  // path.part-XXXXXX beside path, its last name cut short where the suffix would make it longer
  // than a name may be.
  static std::string temporaryName(const std::string& path) {
    constexpr std::size_t kSuffix = sizeof ".part-XXXXXX" - 1;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t most = NAME_MAX - kSuffix;
    std::string name = path.substr(start);
    if (name.size() > most) name.resize(most);
    return path.substr(0, start) + name + ".part-XXXXXX";
  }

  static bool isEmptyDirectory(const std::string& path) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        return false;
      }
    }
    return true;
  }

  std::string path_;
  std::string temporary_;
  std::optional<RemovalOnSignal> removal_;  // the directory and its frames, on SIGINT and the like
  std::vector<std::string> written_;
  int next_;
};

bool namesDirectory(const std::string& path) {
  struct stat info {};
  return endsWith(path, "/") || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

}  // namespace

std::unique_ptr<AnimationFile> createAnimationFile(const std::string& path,
                                                   const AnimationOptions& options) {
  if (namesDirectory(path)) return std::make_unique<FrameDirectory>(path, options);
  const std::string name = lowerCase(path);
  if (endsWith(name, ".gif")) return std::make_unique<GifFile>(path, options);
  if (endsWith(name, ".webp")) return std::make_unique<WebpFile>(path, options);
  throw host::Error(host::ErrorKind::kUsage,
                    path +
                        ": an animation is written as .gif, .webp or a directory of PNG "
                        "frames (a name ending in /)");
}

}  // namespace veldot::image
