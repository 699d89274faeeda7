// The stereogram pipeline every veldot host shares: options as a user types them, checked and
// completed with their defaults, a depth map streamed in row by row and the stereogram streamed
// out, reveal and the demo scene. It reads and writes no files, prints nothing and never ends the
// process: every problem is an Error carrying its kind and one line for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldot::host {

// ---- Pictures ---------------------------------------------------------------------------------

// One decoded pixel, each channel 0..65535. An 8-bit sample v arrives as v * 257, so the top
// byte of a channel is the 8-bit value exactly.
struct Rgba16 {
  uint16_t r = 0;
  uint16_t g = 0;
  uint16_t b = 0;
  uint16_t a = 0xFFFF;

  friend bool operator==(const Rgba16&, const Rgba16&) = default;
};
static_assert(sizeof(Rgba16) == 8, "decoders write rows of four 16-bit channels straight in");

// A decoded picture held whole, row-major.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgba16> pixels;  // width * height entries

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}

  Rgba16& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Rgba16& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The largest width or height a picture may have: the platform's window sides are signed 16-bit.
inline constexpr int kMaxPictureSide = 32767;

// The most pixels a picture that a command reads may have unless --max-pixels says otherwise:
// a stereogram of that size renders comfortably on a 24 GiB machine.
inline constexpr int kDefaultMaxPixels = 400'000'000;

// A finished 8-bit RGB picture, pixels 0x00BBGGRR as the platform's windows hold them; writers
// use the low 24 bits only.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major, width * height entries

  Picture() = default;
  Picture(int w, int h, uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

  uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16;
}
constexpr uint32_t redOf(uint32_t colour) {
  return colour & 0xFF;
}
constexpr uint32_t greenOf(uint32_t colour) {
  return colour >> 8 & 0xFF;
}
constexpr uint32_t blueOf(uint32_t colour) {
  return colour >> 16 & 0xFF;
}

// Each channel's high byte, alpha dropped.
Picture eightBitPicture(const Image& image);

// ---- Errors -----------------------------------------------------------------------------------

enum class ErrorKind {
  kUsage,  // an option the pipeline or a renderer does not accept
  kInput,  // a picture that cannot be read, decoded, written or rendered
};

// The one way the pipeline (and the codecs beside it) report a problem; what() is one line that
// says what is wrong and what would be accepted.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// ---- Streams ----------------------------------------------------------------------------------

// A depth picture handed over a band of rows at a time, top to bottom: a decoder reading its
// file progressively, or a picture in memory.
class DepthRows {
 public:
  virtual ~DepthRows() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Decodes the next count rows into rows, count * width() pixels. Throws an input Error when
  // the picture turns out to be truncated or corrupt.
  virtual void read(Rgba16* rows, int count) = 0;

  // Rows may also be read in the form the decoder holds them before widening them to Rgba16
  // (an 8-bit grey row is an eighth the size), and widened later by another process, a forked
  // worker, from its copy of this object. The bytes of one such row, or 0 when rows have no
  // such form and only read() gives them.
  virtual std::size_t compactRowBytes() const { return 0; }
  // Like read(), into count rows of compactRowBytes() bytes each. Only when that is not 0.
  virtual void readCompact(uint8_t* rows, int count);
  // Widens count rows that readCompact gave into what read() would have given. It reads no
  // state that reading changes, so it gives the same in a process forked at any point.
  virtual void widenCompact(const uint8_t* rows, int count, Rgba16* out) const;
};

// Where a finished picture goes, a band of rows at a time, top to bottom.
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  // Called once, before any row, with the whole picture's size.
  virtual void begin(int width, int height) = 0;
  // count rows of width pixels each, 0x00BBGGRR (the high byte is not read).
  virtual void write(const uint32_t* rows, int count) = 0;
};

// DepthRows of source resampled to width x height, each channel interpolated bilinearly between
// the four nearest source pixels (pixel centres aligned), source read forward a row at a time.
class ResampledDepthRows final : public DepthRows {
 public:
  ResampledDepthRows(DepthRows& source, int width, int height);
  int width() const override { return width_; }
  int height() const override { return height_; }
  void read(Rgba16* rows, int count) override;

 private:
  void advanceTo(int sourceRow);
  DepthRows& source_;
  int width_;
  int height_;
  int next_ = 0;
  int held_ = -1;  // the source row in below_; above_ holds the one before it
  std::vector<Rgba16> above_;
  std::vector<Rgba16> below_;
  std::vector<int> left_;      // per output column: the left source column
  std::vector<uint32_t> mix_;  // and the right one's weight, 0..65536
};

// PictureRows that enlarges every pixel to factor x factor pixels of out: dots larger than a
// pixel, with no pixel between them that is not one of theirs.
class EnlargedRows final : public PictureRows {
 public:
  EnlargedRows(PictureRows& out, int factor) : out_(out), factor_(factor) {}
  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;

 private:
  PictureRows& out_;
  int factor_;
  int width_ = 0;
  std::vector<uint32_t> block_;
};

// The rest of rows, decoded and held whole.
Image wholeImage(DepthRows& rows);

// --max-pixels as typed: kDefaultMaxPixels when empty. Throws a usage Error for a number out of
// range.
int maxPixelsOption(const std::optional<std::string>& text);

// Throws an input Error when a picture of width x height (known from its header, before any
// pixel is decoded) has more pixels than maxPixels, the --max-pixels text (kDefaultMaxPixels when
// empty), allows; subject names the picture.
void checkPictureSize(const std::string& subject, int width, int height,
                      const std::optional<std::string>& maxPixels);

// DepthRows over a picture in memory.
class ImageRows final : public DepthRows {
 public:
  explicit ImageRows(const Image& image) : image_(image) {}
  int width() const override { return image_.width; }
  int height() const override { return image_.height; }
  void read(Rgba16* rows, int count) override;

 private:
  const Image& image_;
  int next_ = 0;
};

// PictureRows into a picture in memory.
class PictureCollector final : public PictureRows {
 public:
  void begin(int width, int height) override;
  void write(const uint32_t* rows, int count) override;
  Picture& picture() { return picture_; }

 private:
  Picture picture_;
  std::size_t filled_ = 0;
};

// ---- Settings ---------------------------------------------------------------------------------

enum class Renderer { kDoit, kDoit2, kRdsgen };
enum class ViewStyle { kWall, kCross };

// Which renderer runs and with which arguments.
struct RenderSettings {
  Renderer renderer = Renderer::kDoit2;
  int stripWidth = 1;
  int levelCount = 1;
  int method = 3;        // rdsgen only: 1 scaled shift, 2 symmetric pairs, 3 hidden surfaces
  int depthDivisor = 3;  // rdsgen only
};

// The options that shape a stereogram, as a user types them: the command's flags, the studio's
// fields. An empty field takes its default; values are checked by planStereogram.
struct StereogramOptions {
  std::optional<std::string> renderer;  // doit, doit2, rdsgen
  std::optional<std::string> stripWidth;
  std::optional<std::string> levels;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  std::optional<std::string> dots;  // colour list, e.g. "black,white"; not with a pattern
  std::optional<std::string> oversample;
  std::optional<std::string> view;           // wall, cross
  std::optional<std::string> hiddenSurface;  // on, off; doit2 only, on by default
  std::optional<std::string> maxPixels;      // the most pixels the depth map and the tile may have
  std::optional<std::string> seed;  // another draw of the random dots, 0 to 2^64 - 1; 0 by default
  bool pattern = false;             // the key strip is a picture, handed to planStereogram
  bool invert = false;
  bool guideDots = false;
  // The picture sized for where it is seen. With dpi, the strip width, the level count and the
  // separations follow from the eyes' separation and the depth of field (see PhysicalSizing);
  // --strip-width and --levels are then not given. Lengths take a unit: mm, cm or in.
  std::optional<std::string> dpi;            // the output's resolution, dots per inch
  std::optional<std::string> eyeSeparation;  // default 6.35cm
  std::optional<std::string> depthOfField;   // mu, a fraction of the viewing distance: 1/3, 0.3
  std::optional<std::string> printSize;      // WxH with a unit (30x20cm) or a paper (A4, letter)
  std::optional<std::string> printWidth;     // the whole picture's width; its height follows
  std::optional<std::string> dotSize;        // output pixels a dot is wide and high
};

// Throws a usage Error for the first option whose text alone is wrong (an unknown renderer, a
// number out of range, a bad colour list): what a host can say before it reads any file.
void checkStereogramOptions(const StereogramOptions& options);

// The physical side of a plan made with --dpi: what the picture measures and the depth it shows.
struct PhysicalSizing {
  double dpi = 0;
  double eyeSeparation = 0;  // inches
  double depthOfField = 0;   // mu
  // The separation of a point at nearness z (0 far, 1 near), in output pixels, as the classic
  // geometry gives it: s(z) = (1 - mu z) E / (2 - mu z), E the eyes' separation in pixels.
  double separationAt(double z) const;
  // The nearness a separation in output pixels stands for (the inverse of separationAt).
  double nearnessOf(double separation) const;
};

// One level of a plan: the nearness it stands for (0 far .. 1 near) and its separation in output
// pixels, as the picture is rendered before oversampling refines it.
struct PlannedLevel {
  double nearness = 0;
  int separation = 0;
};

// Everything a stereogram of one depth map needs, complete and checked.
struct StereogramPlan {
  RenderSettings settings;  // as the user sees them, before oversampling
  int oversample = 1;
  bool invert = false;  // the depth as rendered: --invert, flipped again for cross-eyed viewing
  ViewStyle view = ViewStyle::kWall;
  bool hiddenSurface = false;    // doit2: pixels one eye cannot see constrain nothing
  std::vector<uint32_t> dots;    // the key strip's dot colours, when there is no pattern
  std::optional<Image> pattern;  // the key strip's tile
  // Without a pattern: which draw of the random dots the picture takes (--seed; 0 when none is
  // given). The same seed gives the same dots on every run and machine; an animation with fresh
  // dots gives each frame a seed of its own.
  std::optional<uint64_t> dotSeed;
  bool guideDots = false;
  int depthWidth = 0;  // the depth map as rendered, on the dot grid
  int depthHeight = 0;
  // The depth picture as read; it is resampled to depthWidth x depthHeight when they differ
  // (a print size, dots larger than a pixel).
  int sourceWidth = 0;
  int sourceHeight = 0;
  // Every pixel rendered becomes dotSize x dotSize pixels of the finished picture.
  int dotSize = 1;
  std::optional<PhysicalSizing> physical;  // with --dpi

  // The picture as rendered, on the dot grid: the strip left of the depth map, the guide band
  // above it.
  int gridWidth() const;
  int gridHeight() const;
  // The finished picture's size: the grid's, each dot dotSize pixels.
  int width() const;
  int height() const;
};

// Each level of plan, far plane first (physical or not: separations are the renderer's).
std::vector<PlannedLevel> plannedLevels(const StereogramPlan& plan);

// A few lines for a user: the print's size and resolution, the dots, the eyes' separation and
// depth of field, the far plane's repeat and the nearest point's, and the levels.
std::string explainPlan(const StereogramPlan& plan);

// The output's resolution the options ask for (--dpi), or nothing; for writers that record it.
// Throws a usage Error for a bad number.
std::optional<double> resolutionOption(const StereogramOptions& options);

// The plan for a depth map of depthWidth x depthHeight: options checked, defaults filled in for
// its size, the renderer's, the window's and --max-pixels' limits checked, and a stereogram
// with guide dots kept within the rows veldot reads back. pattern is the tile when
// options.pattern says there is one. subject names the depth map in messages. Throws a usage
// Error for options, an input Error for a picture of a size that cannot be rendered.
StereogramPlan planStereogram(const StereogramOptions& options, int depthWidth, int depthHeight,
                              std::optional<Image> pattern, const std::string& subject);

// ---- Rendering --------------------------------------------------------------------------------

// The stereogram of plan, rendered from depth (plan.sourceWidth x plan.sourceHeight, resampled
// to the dot grid when the plan's depth map differs, each dot enlarged to plan.dotSize) into out,
// a band of rows at a time: memory stays in proportion to the width, not the height. Every row
// is the same as a whole-picture render gives.
void renderStereogram(const StereogramPlan& plan, DepthRows& depth, PictureRows& out);

// The same into a picture held whole.
Picture renderStereogram(const StereogramPlan& plan, const Image& depth);

// The depth rows and the output a plan renders on its dot grid: depth itself, or resampled to
// plan.depthWidth x plan.depthHeight when the picture read is of another size; out itself, or
// each pixel enlarged to plan.dotSize x plan.dotSize. What StereogramBands reads and writes.
class GridStreams {
 public:
  GridStreams(const StereogramPlan& plan, DepthRows& depth, PictureRows& out);
  GridStreams(const GridStreams&) = delete;
  GridStreams& operator=(const GridStreams&) = delete;
  DepthRows& depth() { return *depth_; }
  PictureRows& out() { return *out_; }

 private:
  std::optional<ResampledDepthRows> resampled_;
  std::optional<EnlargedRows> enlarged_;
  DepthRows* depth_;
  PictureRows* out_;
};

// The stereogram of a plan cut into bands of rows, each rendered alone from its own depth rows
// and the key strip: bands may be rendered in any order, in any process that holds a copy made
// before it started (a forked worker), and come out as the same rows of renderStereogram. Bands
// are the dot grid's (see GridStreams): depth rows plan.depthWidth wide, picture rows
// plan.gridWidth().
class StereogramBands {
 public:
  // The depth is cut into at least minBands bands (as far as bands of 2 rows allow) of at most
  // about 1 MB of window pixels each.
  explicit StereogramBands(const StereogramPlan& plan, int minBands = 1);
  ~StereogramBands();
  StereogramBands(const StereogramBands&) = delete;
  StereogramBands& operator=(const StereogramBands&) = delete;

  // The depth rows every band but the last holds (even), and how many bands there are.
  int bandRows() const { return bandRows_; }
  int bandCount() const { return bandCount_; }
  int rowsOf(int band) const;
  int depthWidth() const { return depthWidth_; }
  int width() const { return width_; }
  // The window pixels one depth row costs to render, oversampling included: the work.
  long long workPerRow() const;

  // Paints the key strip for the whole height, unless it is painted already; the first render()
  // does it otherwise. Called before forking, so that the processes forked share its work.
  void paintKeyStrip();

  // out.begin with the whole picture's size, then the guide band when the plan has one: what
  // comes before the first band.
  void begin(PictureRows& out) const;
  // Renders band from its depth rows (rowsOf(band) * depthWidth() pixels) into out
  // (rowsOf(band) * width() pixels).
  void render(int band, const Rgba16* depth, uint32_t* out);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  int bandRows_;
  int bandCount_;
  int depthWidth_;
  int depthHeight_;
  int width_;
};

// The options of veldot apply, as typed.
struct ApplyOptions {
  std::string levelColours;  // the colours of levels 0, 1, 2, ...
  std::string stripWidth;
  std::optional<std::string> renderer;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  std::optional<std::string> maxPixels;
  bool guideDots = false;
};

// Throws a usage Error for the first option whose text alone is wrong.
void checkApplyOptions(const ApplyOptions& options);

// What applyInPlace checks of a picture of width x height, made from its header before it is
// decoded: --max-pixels, a window that holds it, the rows guide dots take. Throws an input Error.
void checkApplyPicture(const ApplyOptions& options, int width, int height,
                       const std::string& subject);

// picture rendered in place, as the library sees a host's window that holds a key strip at its
// left and a depth map in level colours right of it.
Picture applyInPlace(const Image& picture, const ApplyOptions& options, const std::string& subject);

// ---- Reveal -----------------------------------------------------------------------------------

// The options of veldot reveal, as typed: what the stereogram was rendered with, where known.
struct RevealOptions {
  std::optional<std::string> stripWidth;
  std::optional<std::string> renderer;
  std::optional<std::string> levels;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  std::optional<std::string> oversample;
  std::optional<std::string> view;
  std::optional<std::string> maxPixels;
  // The picture has guide dots above it (--guide-dots): their band is cut off the depth.
  bool guideDots = false;
  // The picture says veldot rendered it (a host reads that from its file: see the image
  // codecs' stereogram note), so its left strip is a key strip.
  bool madeByVeldot = false;
};

// Whether reveal reads the picture as one of veldot's: when it says so (madeByVeldot) or any
// option that describes veldot's rendering is given (all but view and maxPixels). Such a
// picture loses its key strip and has the renderer's geometry inverted; any other is read as
// whatever made it: every column kept, its separations mapped evenly onto depth.
bool revealsAsVeldots(const RevealOptions& options);

// Throws a usage Error for the first option whose text alone is wrong.
void checkRevealOptions(const RevealOptions& options);

// The version of the stereogram note that this pipeline writes and reads.
inline constexpr int kStereogramNoteVersion = 1;

// How plan's stereogram was made, as one line of text for a picture file's metadata (a PNG text
// chunk, a JPEG comment, an EXIF description): "veldot-stereogram 1", then space-separated
// key=value fields: size=WxH (the finished picture), strip-width, levels, renderer, method and
// depth-divisor (meaningful to rdsgen alone), oversample, view (wall, cross), invert, guide-dots
// and pattern (yes, no), hidden-surface (on, off), margin (columns rendered beside the strip and
// cut off), seed (a number, or none: the library's own dots) and, without a pattern, dots (the
// key strip's colours, #rrggbb,...). Readers ignore keys they do not know, so later writers of
// the same version may add some.
std::string stereogramNote(const StereogramPlan& plan);

// What a stereogram note says.
struct StereogramNote {
  int width = 0;  // the picture's size as it was written
  int height = 0;
  // The options that reveal it, madeByVeldot set; values within what checkRevealOptions takes.
  RevealOptions reveal;
  bool invert = false;  // --invert as given (reveal gives nearness either way)
  bool pattern = false;
  std::optional<std::string> dots;  // the colour list, without a pattern
  std::optional<std::string> hiddenSurface;
  std::optional<uint64_t> dotSeed;
};

// The note text holds: nothing when text is no stereogram note, is of another version, or has
// a field missing or out of range.
std::optional<StereogramNote> parseStereogramNote(const std::string& text);

// The options to reveal a picture with, and what the host should tell the user about them.
struct NotedRevealOptions {
  RevealOptions options;
  std::vector<std::string> notices;  // one line each, e.g. "--levels 9 overrides the note's 17"
};

// given completed from the first stereogram note among texts (the text notes of a picture of
// width x height): each option given overrides the note's value, and a notice says so when
// they differ; the note's method and divisor are dropped when given names another renderer than
// rdsgen, its renderer when given names a method or divisor. A note of veldot's that cannot be
// read is not used, with a notice, but marks the picture as veldot's; one that records another
// size than the picture's (scaled or cut since, so its geometry no longer holds) is not used,
// with a notice, and given is taken as it is.
NotedRevealOptions revealOptionsWithNote(const RevealOptions& given,
                                         const std::vector<std::string>& texts, int width,
                                         int height);

// What revealDepth checks of a stereogram of width x height before it is decoded: --max-pixels,
// and room right of a given strip width. Throws an input Error.
void checkRevealPicture(const RevealOptions& options, int width, int height,
                        const std::string& subject);

// The depth picture stereogram was rendered from, grey, far plane black and the nearest level
// white, found from its repeats: for one of veldot's (revealsAsVeldots) the depth map without its
// key strip, in the renderer's levels; for any other as wide as the stereogram, from its longest
// separation (black) to its shortest (white). subject names the stereogram in messages.
Picture revealDepth(const Image& stereogram, const RevealOptions& options,
                    const std::string& subject);

// ---- The demo ---------------------------------------------------------------------------------

// The built-in scene, 640 x 400, brighter nearer: a dome, a stepped pyramid and the word VELDOT.
Image demoScene();

// Frame index of count (0 <= index < count) of the animated demo: the same scene, the dome rising
// and falling and the word sliding from side to side, once over the frames, so that it loops.
Image demoFrame(int index, int count);

}  // namespace veldot::host
