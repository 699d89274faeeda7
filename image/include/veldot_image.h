// Picture files for veldot's hosts: PNG, Netpbm, JPEG, WebP, GIF, TIFF and PFM read (the kind
// told from the first bytes, never the name); PNG, Netpbm, WebP and JPEG written, the format
// following the output's name, whole or not at all. Every problem with a file is the pipeline's
// input Error, one line naming the file; a name or option that cannot work is a usage Error.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veldot_host.h"

namespace veldot::image {

// ---- Memory ----------------------------------------------------------------------------------

// The memory budget: the most the readers, decoders, animations and writers of this process hold
// for one picture, animation or file. Each works out from headers what it will hold and refuses
// (checkMemoryBudget) before it allocates; a file read whole is refused once it outgrows the
// budget. defaultMemoryBudget() until setMemoryBudget() is called: at most 2 GiB, and at most
// half the machine's memory and half an address-space limit.
uint64_t defaultMemoryBudget();
void setMemoryBudget(uint64_t bytes);
uint64_t memoryBudget();

// Throws an input Error "SUBJECT: WHAT takes N MiB, more than --max-memory M MiB; ..." when bytes
// is more than memoryBudget().
void checkMemoryBudget(const std::string& subject, const std::string& what, uint64_t bytes);

// --max-memory's text: a whole number of bytes, or with K, M, G or T (powers of 1024), 16 MiB or
// more. Throws a usage Error otherwise.
uint64_t parseMemorySize(const std::string& text);

// ---- Reading ----------------------------------------------------------------------------------

// Which float samples are nearest and which farthest: near becomes nearness 65535, far 0, the
// samples between them in proportion, the samples beyond them clamped. near > far for pictures
// whose larger values are nearer (disparity, inverse depth), near < far for distances.
struct DepthRange {
  double near = 1;
  double far = 0;
};

// "NEAR,FAR", two finite numbers that differ. Throws a usage Error otherwise.
DepthRange parseDepthRange(const std::string& text);

struct ReadOptions {
  // For float pictures (TIFF, PFM, EXR): without it, the largest finite sample in the picture is
  // the nearest and the smallest the far plane, as brighter is nearer in integer pictures (an
  // EXR's Z channel, distances, the other way round). NaN and infinite samples are always the
  // far plane (they arrive transparent, so --invert keeps them far). Integer samples are nearness
  // as they stand and ignore it.
  std::optional<DepthRange> depthRange;
};

// The picture at path ("-" for standard input), decoded whole: PNG (any colour type and depth,
// interlaced or not), Netpbm (PBM, PGM, PPM, plain or binary; PFM), JPEG (8-bit grey and
// colour), WebP (the first frame of an animation), GIF (the first frame), TIFF (8- and 16-bit
// integer and 32-bit float samples, grey or RGB, strips or tiles) or OpenEXR (depth from Z, Y
// or RGB).
host::Image readPicture(const std::string& path, const ReadOptions& options = {});

// A text note a picture file carries: a PNG's tEXt, zTXt or iTXt chunk (keyword and text, as
// stored, zTXt inflated); a JPEG's comment (keyword "Comment"); the ImageDescription of a TIFF,
// or of the EXIF a WebP or JPEG holds (keyword "ImageDescription"); a PNM header's comment
// (keyword "Comment", the text after "# ").
struct PictureNote {
  std::string keyword;
  std::string text;
};

// A picture file opened for reading: its rows, and the notes its header came with.
class OpenedPicture : public host::DepthRows {
 public:
  // The notes that lie before the first row's data, in file order (so a stream's are known as
  // soon as it is opened); none for formats without.
  virtual std::vector<PictureNote> notes() const { return {}; }
  // The resolution the file records, in dots per inch (a PNG's pHYs in metres, a JPEG's JFIF
  // density per inch or centimetre, a TIFF's resolution tags); nothing when it records none or
  // only an aspect.
  virtual std::optional<double> resolution() const { return std::nullopt; }
};

// The picture at path ("-" for standard input) opened for reading a band of rows at a time: its
// kind is told from the first bytes and its header read here, so its size is known before any
// pixel is decoded. PNG, PNM and JPEG rows are decoded as they are read, in memory in proportion
// to the width (an interlaced PNG, whose every row waits on its last pass, and a progressive
// JPEG are decoded whole at the first read); WebP, GIF, TIFF and PFM are held as files and
// decoded whole at the first read. Throws an input Error naming the file when it cannot be
// opened, is empty, of another kind, or has a bad header; read() throws one when the file turns
// out truncated or corrupt.
std::unique_ptr<OpenedPicture> openPicture(const std::string& path,
                                           const ReadOptions& options = {});

// ---- Writing ----------------------------------------------------------------------------------

enum class OutputFormat { kPng, kPpm, kPgm, kPbm, kWebp, kJpeg };

struct WriteOptions {
  std::optional<std::string> format;   // png, ppm, pgm, pbm, webp, jpeg (or jpg), as typed
  std::optional<std::string> quality;  // JPEG only: 1 to 100; default 95
  // PNG only: the file carries a note (a tEXt chunk, Software "veldot stereogram") by which
  // reveal knows its left strip for a key strip of veldot's. How the picture was made is given
  // to the file itself (PictureFile::describe), once the plan is known.
  bool stereogramNote = false;
  // The picture's resolution in dots per inch, recorded where the format has room for it (PNG
  // pHYs, JPEG JFIF density), so that a print comes out at the size it was made for.
  std::optional<double> resolution;
};

// Whether notes hold the stereogram note (see WriteOptions::stereogramNote).
bool holdsStereogramNote(const std::vector<PictureNote>& notes);

// The format a picture written to path takes: its extension's (.png, .ppm, .pgm, .pbm, .webp,
// .jpg, .jpeg, in any case), or options.format for "-" and names without one. Throws a usage
// Error naming the formats for an extension or format it does not know, for "-" or a name without
// an extension and no format, for a format other than the extension's, and for a quality that
// is not 1..100 or is given for a format other than JPEG; an input Error for a path that names
// a directory (".", "..", a trailing "/").
OutputFormat pictureFormatFor(const std::string& path, const WriteOptions& options);

// True for the formats whose compression changes pixels (JPEG): fine dots may lose their depth.
bool isLossy(OutputFormat format);

// A picture file being written, a band of rows at a time. Nothing appears at its path until
// commit(); one destroyed without it leaves the path as it was.
class PictureFile : public host::PictureRows {
 public:
  virtual OutputFormat format() const = 0;
  // The file carries description, one line of how the picture was made (host::stereogramNote),
  // as its format holds text: a PNG tEXt chunk of keyword "veldot", a JPEG comment, a WebP's
  // EXIF ImageDescription, a PNM header comment. Called before begin(); a JPEG comment holds up
  // to 65533 bytes, and a longer description is left out of a JPEG.
  virtual void describe(const std::string& description) = 0;
  // Finishes the file and puts it in place.
  virtual void commit() = 0;
  // Records dotsPerInch in the file where its format has room for it (see
  // WriteOptions::resolution); before begin().
  virtual void recordResolution(double /*dotsPerInch*/) {}
};

// The file for a picture at path, in pictureFormatFor(path, options), checked before any work
// is done. PNG picks the smallest layout that holds the picture exactly; PPM is 8-bit binary RGB;
// PGM holds each pixel's luma (Rec. 601), PBM black where that luma is below 128; WebP is
// lossless; JPEG is baseline 4:4:4 at the quality asked for. Throws as pictureFormatFor does.
std::unique_ptr<PictureFile> createPictureFile(const std::string& path,
                                               const WriteOptions& options);

// picture, whole, into file, committed.
void writePicture(PictureFile& file, const host::Picture& picture);

// A PNG file written as its rows arrive, in the smallest layout that holds the whole picture
// exactly, the same bytes as writePng writes. The layout depends on every colour, so rows are
// kept until commit(): in memory for pictures up to 64 MiB of pixels, else in an unnamed
// temporary file in $TMPDIR (or /tmp). A thread of the writer's own encodes them as they come,
// in the layout the colours so far call for, and starts over should a later row change it;
// commit() finishes the encoding. The first write() starts that thread: a process that forks
// does so before it. Nothing appears at path until commit(); a writer destroyed without it
// leaves path as it was.
class PngFile final : public host::PictureRows {
 public:
  // Throws an input Error when path cannot be written. With stereogramNote the file carries the
  // note WriteOptions describes.
  explicit PngFile(std::string path, bool stereogramNote = false);
  ~PngFile() override;
  PngFile(const PngFile&) = delete;
  PngFile& operator=(const PngFile&) = delete;

  // As PictureFile::describe; before commit().
  void describe(const std::string& description);
  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;
  // Encodes what was written and puts it in place atomically.
  void commit();
  // The file carries a pHYs chunk of dotsPerInch, in pixels per metre as PNG keeps it.
  void recordResolution(double dotsPerInch);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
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

// An output file for a writer that opens it by name itself (a video's muxer, which reopens it
// to move its index first): the temporary file any output gets (in the target's directory,
// unnamed where the file system allows, removed on a signal), named by its descriptor's path in
// /proc, put in place by commit(). Throws as checkOutput does, and a usage Error for a stream
// or "-". Without commit(), nothing is left behind.
class NamedOutput {
 public:
  explicit NamedOutput(const std::string& path);
  ~NamedOutput();
  NamedOutput(const NamedOutput&) = delete;
  NamedOutput& operator=(const NamedOutput&) = delete;

  // The name to open the unfinished file by, for writing and reading, in this process only.
  const std::string& name() const { return name_; }
  // Puts what was written at the path, in one step.
  void commit();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string name_;
};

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
  // True when frames must be read in order, by the process that opened them (a video's decoder
  // holds the stream's state); otherwise any frame may be read in any forked copy.
  virtual bool readsInOrder() const { return false; }
};

// The frames inputs name: several picture files, one per frame; or one directory (its regular
// files sorted by name, hidden ones left out); or one printf-style pattern such as
// depth%04d.png (frames numbered from 0, or from 1 when there is no frame 0, up to the first
// missing number); or one animated GIF or WebP (every frame as shown). Any other single input is
// a one-frame animation. Animated inputs are decoded whole, and refused when they hold more
// than maxPixels pixels in all. Every still frame is read with read's options: one --depth-range
// for all of a sequence of float depth passes, so that a distance means one depth in every frame.
std::unique_ptr<FrameSequence> openFrameSequence(const std::vector<std::string>& inputs,
                                                 long long maxPixels, const ReadOptions& read = {});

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
  // The animation carries description, how its first frame was made (host::stereogramNote), as
  // a GIF comment extension or a WebP's EXIF ImageDescription. Before begin().
  virtual void describe(const std::string& description) = 0;
  // The frames' size; once, before the first frame.
  virtual void begin(int width, int height) = 0;
  // description is how this frame was made, kept where each frame is a file of its own (a PNG
  // frame's "veldot" text chunk).
  virtual EncodedFrame encode(const host::Picture& frame, const std::string& description) const = 0;
  // Appends a frame encode() made, of the size begin() gave.
  virtual void add(const EncodedFrame& frame) = 0;
  // Puts the whole animation in place. Without it, nothing is left behind.
  virtual void commit() = 0;
  // What encode() holds beside the frame, a pixel of the frame, for the memory budget; formats
  // that do not say are taken to hold as much as the hungriest here (lossless WebP).
  virtual uint64_t encodingBytesPerPixel() const { return 32; }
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
