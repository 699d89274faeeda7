#include "depth_source_flags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "depth_module.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

namespace {

[[noreturn]] void failUsage(const std::string& message) {
  throw host::Error(host::ErrorKind::kUsage, message);
}

[[noreturn]] void failInput(const std::string& message) {
  throw host::Error(host::ErrorKind::kInput, message);
}

// Turns the failure a module reports as a value into the exception the rest of the command
// expects. The usage and input cases need no break, because their calls do not return.
depth::DepthMap mapOf(depth::ModuleOutcome outcome) {
  switch (outcome.failure) {
    case depth::ModuleOutcome::Failure::kNone:
      break;
    case depth::ModuleOutcome::Failure::kUsage:
      failUsage(outcome.message);
    case depth::ModuleOutcome::Failure::kInput:
      failInput(outcome.message);
    case depth::ModuleOutcome::Failure::kOutOfMemory:
      throw std::bad_alloc();
  }
  return std::move(outcome.map);
}

// The whole text must be one number: 12px stops before the end and gives nullopt, as do an empty
// text, a leading space or plus sign, and a value too large for Number.
template <typename Number>
std::optional<Number> numberOf(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "W" "x" "H", each 1 or more.
std::pair<int, int> sizeOf(const std::string& text) {
  // For 1280x800 the cross is at 4, leaving 1280 and 800. Without an x the height stays empty, so
  // the check below refuses the text.
  const auto cross = text.find('x');
  const auto width = numberOf<int>(std::string_view(text).substr(0, cross));
  const auto height = cross == std::string::npos
                          ? std::nullopt
                          : numberOf<int>(std::string_view(text).substr(cross + 1));
  if (!width || !height || *width < 1 || *height < 1) {
    failUsage("--size takes WIDTHxHEIGHT in pixels, e.g. 1280x800, not '" + text + "'");
  }
  return {*width, *height};
}

std::array<double, 3> anglesOf(const std::string& text) {
  std::array<double, 3> angles{};
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', from);
    const bool last = i == 2;
    // The first two angles must be followed by a comma and the third must not: 20,-30 fails at the
    // second angle, 1,2,3,4 at the third.
    if (last != (comma == std::string::npos)) {
      failUsage("--rotate takes three angles in degrees, X,Y,Z, e.g. 20,-30,0, not '" + text + "'");
    }
    // For the last angle comma is npos, so the length runs past the end and substr cuts it to what
    // is left.
    const auto angle = numberOf<double>(std::string_view(text).substr(from, comma - from));
    if (!angle) failUsage("--rotate: '" + text + "' has an angle that is not a number");
    angles[i] = *angle;
    from = comma + 1;
  }
  return angles;
}

// Both bounds are accepted. The result has Number's type, so an int flag refuses 1.5 even when it
// lies between them.
template <typename Number>
Number boundedNumber(const std::string& flag, const std::string& text, Number low, Number high,
                     const std::string& what) {
  const auto value = numberOf<Number>(text);
  // Written as a negated range test so that nan, which from_chars accepts for a double, is
  // refused: each comparison with it is false.
  if (!value || !(*value >= low && *value <= high)) {
    failUsage(flag + " takes " + what + ", not '" + text + "'");
  }
  return *value;
}

// A flag that was not given leaves the view's own default in place. Throws a usage error at the
// first bad value, in the order size, rotate, perspective, base.
depth::ModelView modelViewOf(const DepthSourceFlags& flags) {
  depth::ModelView view;
  if (flags.size) std::tie(view.width, view.height) = sizeOf(*flags.size);
  if (flags.rotate) {
    const auto angles = anglesOf(*flags.rotate);
    view.rotateX = angles[0], view.rotateY = angles[1], view.rotateZ = angles[2];
  }
  if (flags.perspective) {
    view.perspectiveDegrees = boundedNumber<double>("--perspective", *flags.perspective, 1, 170,
                                                    "a viewing angle of 1 to 170 degrees");
  }
  if (flags.base) {
    // The bounds match the range of uint16_t, so the cast loses nothing.
    view.base = static_cast<uint16_t>(boundedNumber<int>(
        "--base", *flags.base, 0, 65535, "the farthest point's nearness, 0 to 65535"));
  }
  return view;
}

depth::TextView textViewOf(const DepthSourceFlags& flags) {
  depth::TextView view;
  if (flags.size) std::tie(view.width, view.height) = sizeOf(*flags.size);
  if (flags.font) view.fontPath = *flags.font;
  if (flags.bevel) {
    view.bevel = boundedNumber<int>("--bevel", *flags.bevel, 0, depth::kMaxSide,
                                    "a ramp width of 0 to 16384 pixels");
  }
  return view;
}

// What messages call the file at path.
std::string fileName(const std::string& path) {
  return path == "-" ? "standard input" : path;
}

// Takes its reason from errno, so call it before anything else can change that.
[[noreturn]] void failRead(const std::string& path) {
  failInput("cannot read " + fileName(path) + ": " + std::strerror(errno));
}

// The file's first bytes, up to limit; "-" is standard input.
std::vector<uint8_t> readBytes(const std::string& path, std::size_t limit) {
  const bool standardInput = path == "-";
  // Standard input is duplicated so that the close at the end leaves descriptor 0 itself open.
  const int file = standardInput ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) failRead(path);
  std::vector<uint8_t> bytes;
  constexpr std::size_t kChunk = 1 << 16;
  while (bytes.size() < limit) {
    const std::size_t used = bytes.size();
    // Makes room for at most 64 KiB more, and not past limit: a limit of 100000 asks for 65536
    // bytes, then 34464.
    bytes.resize(used + std::min(kChunk, limit - used));
    const ssize_t got = ::read(file, bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) {
      // Drops the room just added, or its zero bytes would count as data read.
      bytes.resize(used);
      continue;
    }
    if (got < 0) {
      // Saved because close may overwrite errno before failRead reads it.
      const int error = errno;
      ::close(file);
      errno = error;
      failRead(path);
    }
    // A read may return less than was asked for, as a pipe often does, so the size is cut to what
    // arrived; 0 means the end of the file.
    bytes.resize(used + static_cast<std::size_t>(got));
    if (got == 0) break;
  }
  ::close(file);
  return bytes;
}

}  // namespace

// Each option keeps a reference to its field in flags, so flags must stay in place until the
// command line has been parsed.
void addDepthSourceFlags(CLI::App* command, DepthSourceFlags& flags) {
  auto add = [&](const std::string& name, std::optional<std::string>& target,
                 const std::string& help, const std::string& type) {
    command
        ->add_option_function<std::string>(
            name, [&target](const std::string& text) { target = text; }, help)
        ->type_name(type)
        ->group("Depth from a model or text");
  };
  add("--text", flags.text, "draw this text raised flat instead of reading a picture", "TEXT");
  add("--size", flags.size, "the depth map's size for a model or text; default 1280x800", "WxH");
  add("--rotate", flags.rotate,
      "turn the model about x, then y, then z (degrees, counter-clockwise looking down each "
      "axis; x right, y up, z toward you); default 0,0,0",
      "X,Y,Z");
  add("--perspective", flags.perspective,
      "see the model in perspective with this viewing angle (1 to 170 degrees); default "
      "orthographic",
      "DEG");
  add("--base", flags.base,
      "the nearness of the model's farthest point (0 to 65535; its nearest is 65535, the "
      "background 0); default 8192",
      "N");
  add("--font", flags.font,
      std::string("the font file for --text; default ") + depth::kDefaultFontPath, "FILE");
  add("--bevel", flags.bevel, "for --text: a ramp this many pixels wide at the glyphs' edges",
      "PX");
}

// Needs no file and no module, so it can run before any work starts. --size is accepted with
// --text as well as for a model.
void checkDepthSourceFlags(const DepthSourceFlags& flags, bool model) {
  if (flags.text) {
    if (flags.rotate || flags.perspective || flags.base) {
      failUsage("--rotate, --perspective and --base shape a model, not --text");
    }
    // The view is thrown away; the call is made for the usage error it throws on a bad value.
    textViewOf(flags);
  } else {
    if (flags.font || flags.bevel) failUsage("--font and --bevel shape --text only");
    if (!model && (flags.size || flags.rotate || flags.perspective || flags.base)) {
      failUsage(
          "--size, --rotate, --perspective and --base shape a model or --text, not a "
          "picture");
    }
    modelViewOf(flags);
  }
}

bool isModelFile(const std::string& path) {
  // Only a regular file can be looked into and read again from its start: the first bytes of
  // standard input, a pipe or a device would be lost to the picture reader.
  struct stat status {};
  // A path that stat cannot find also counts as no model, which leaves it to the caller's picture
  // path.
  if (path == "-" || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return depth::looksLikeModel(readBytes(path, 512), path);
}

namespace {

// A depth map is drawn whole: its z-buffer or distances (8 bytes a pixel), its nearness (2) and
// the picture the command makes of it (8). Known from the view before anything is drawn.
void checkDrawingMemory(const std::string& subject, int width, int height) {
  image::checkMemoryBudget(
      subject, "drawing the depth map",
      uint64_t{18} * static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
}

}  // namespace

depth::DepthMap depthFromSource(const std::optional<std::string>& path,
                                const DepthSourceFlags& flags, double turnDegrees) {
  if (flags.text) {
    const depth::TextView view = textViewOf(flags);
    checkDrawingMemory("the text", view.width, view.height);
    return mapOf(textModule().depthFromText(*flags.text, view));
  }
  return depthFromModelBytes(modelBytes(*path), *path, flags, turnDegrees);
}

std::vector<uint8_t> modelBytes(const std::string& path) {
  // A regular file's size is known before it is read; a stream's as it arrives, where one byte
  // past the limit tells the library the file is too large.
  struct stat status {};
  if (path != "-" && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) > depth::kMaxModelBytes) {
    failInput(path + ": the file is larger than " + std::to_string(depth::kMaxModelBytes >> 20) +
              " MiB, too large a model to read");
  }
  return readBytes(path, depth::kMaxModelBytes + 1);
}

depth::DepthMap depthFromModelBytes(const std::vector<uint8_t>& bytes, const std::string& path,
                                    const DepthSourceFlags& flags, double turnDegrees) {
  depth::ModelView view = modelViewOf(flags);
  view.rotateY += turnDegrees;
  checkDrawingMemory(fileName(path), view.width, view.height);
  return mapOf(modelModule().depthFromModel(bytes, fileName(path), view));
}

// Grey and fully opaque: the nearness goes unchanged into all three colour channels. Entries are
// copied by index, so the map must hold no more of them than width * height.
host::Image imageOf(const depth::DepthMap& map) {
  host::Image image(map.width, map.height);
  for (std::size_t i = 0; i < map.nearness.size(); ++i) {
    const uint16_t v = map.nearness[i];
    image.pixels[i] = {v, v, v, 0xFFFF};
  }
  return image;
}

}  // namespace veldot::cli
