// Picture files for veldot's hosts: PNG and Netpbm read (the kind told from the first bytes,
// never the name) and PNG written whole or not at all. Every problem is the pipeline's input
// Error, one line naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "veldot_host.h"

namespace veldot::image {

// The picture at path, decoded whole: PNG (any colour type and depth, interlaced or not) or
// Netpbm (PBM, PGM, PPM, plain or binary).
host::Image readPicture(const std::string& path);

// The picture at path opened for reading a band of rows at a time: its size is known before
// any pixel is decoded.
std::unique_ptr<host::DepthRows> openPicture(const std::string& path);

// A PNG file written as its rows arrive, in the smallest layout that holds the whole picture
// exactly. Nothing appears at path until commit(); a writer destroyed without it leaves path as
// it was.
class PngFile final : public host::PictureRows {
 public:
  explicit PngFile(std::string path);
  ~PngFile() override;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;
  // Encodes what was written and puts it in place atomically.
  void commit();

 private:
  std::string path_;
  host::PictureCollector rows_;
};

// picture written to path as a PNG, atomically.
void writePng(const std::string& path, const host::Picture& picture);

// A 16-bit grey PNG of width x height samples (row-major, 0 black .. 65535 white) written to
// path, atomically: a depth map kept exact.
void writeGrey16Png(const std::string& path, int width, int height,
                    const std::vector<uint16_t>& samples);
// Outputs: a regular file or a new name is replaced whole, atomically (through a symbolic link,
// its target, in the target's directory); a FIFO, a character device or "-" (standard output)
// is written through as a stream. Anything else, a read-only file and a missing or unwritable
// directory are refused. checkOutput says so before any work starts: it throws the input Error
// that writing to path would, and leaves nothing behind.
void checkOutput(const std::string& path);

// For a command: SIGINT, SIGTERM and SIGHUP (where not ignored) remove an output's unfinished
// temporary file before ending the process, and SIGXFSZ is ignored so that a file-size limit
// fails the write with "File too large" instead of killing the process.
void removeUnfinishedOutputsOnSignals();

// ---- Animations -------------------------------------------------------------------------------

// The depth frames of an animation, in order.
class FrameSequence {
 public:
  virtual ~FrameSequence() = default;
  virtual int size() const = 0;
  // The frame as messages name it: its file, or the animated file and the frame's number.
  virtual std::string name(int index) const = 0;
  // The frame decoded whole; throws an input Error naming it.
  virtual host::Image read(int index) = 0;
};

// The frames inputs name: several picture files, one per frame; or one directory (its regular
// files sorted by name, hidden ones left out); or one printf-style pattern such as
// depth%04d.png (frames numbered from 0, or from 1 when there is no frame 0, up to the first
// missing number); or one animated GIF or WebP (every frame as shown). Any other single input is
// a one-frame animation. Animated inputs are decoded whole, and refused when they hold more
// than maxPixels pixels in all.
std::unique_ptr<FrameSequence> openFrameSequence(const std::vector<std::string>& inputs,
                                                 long long maxPixels);

struct AnimationOptions {
  int fps = 12;
  int loopCount = 0;   // 0: forever
  int firstIndex = 0;  // the number of the first frame written, for PNG frame directories
};

// A frame as an animation file keeps it, encoded.
struct EncodedFrame {
  std::vector<uint8_t> bytes;
  bool exact = true;  // false: a GIF frame with more than 256 colours, shown in a shared palette
};

// Frames in, one animation out. Frames are encoded apart from the file (encode() may run in
// another process, in any order) and added in order, so workers can encode while the file grows.
class AnimationFile {
 public:
  virtual ~AnimationFile() = default;
  // The frames' size; once, before the first frame.
  virtual void begin(int width, int height) = 0;
  virtual EncodedFrame encode(const host::Picture& frame) const = 0;
  // Appends a frame encode() made, of the size begin() gave.
  virtual void add(const EncodedFrame& frame) = 0;
  // Puts the whole animation in place. Without it, nothing is left behind.
  virtual void commit() = 0;
  // True when some frame added was not exact.
  bool approximated() const { return approximated_; }

 protected:
  bool approximated_ = false;
};

// The animation path names: a .gif (every frame's colours exact when a frame has at most 256),
// a .webp (lossless), or a directory of numbered PNGs, frameNNNNN.png (a name ending in /, or an
// existing directory, which must be empty). Throws a usage Error for any other name and an
// input Error for a directory that cannot be made, before any frame is rendered.
std::unique_ptr<AnimationFile> createAnimationFile(const std::string& path,
                                                   const AnimationOptions& options);

}  // namespace veldot::image
