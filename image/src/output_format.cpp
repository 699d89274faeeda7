// Which format an output takes: its name says it, or --format does where the name cannot.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "output_target.h"
#include "veldot_image.h"

namespace veldot::image {

namespace {

struct FormatName {
  const char* name;
  OutputFormat format;
};

// Names as typed in --format and as extensions; the first name of each format is its own.
constexpr FormatName kNames[] = {
    {"png", OutputFormat::kPng},  {"ppm", OutputFormat::kPpm},   {"pgm", OutputFormat::kPgm},
    {"pbm", OutputFormat::kPbm},  {"webp", OutputFormat::kWebp}, {"jpeg", OutputFormat::kJpeg},
    {"jpg", OutputFormat::kJpeg},
};

const char* const kFormatList = "png, ppm, pgm, pbm, webp, jpeg (jpg)";

[[noreturn]] void failUsage(const std::string& message) {
  throw host::Error(host::ErrorKind::kUsage, message);
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

const FormatName* findName(const std::string& text) {
  const std::string name = lowered(text);
  for (const FormatName& entry : kNames) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// Standard output, a FIFO or a character device: written through, not a file with a name.
bool isStream(const std::string& path) {
  return findOutputTarget(path).kind == OutputKind::kStream;
}

// The extension of the last component of path, without its dot; empty when it has none (a
// leading dot starts a hidden name, not an extension).
std::string extensionOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot + 1);
}

OutputFormat formatOfName(const std::string& path, const WriteOptions& options) {
  const std::optional<std::string>& asked = options.format;
  const FormatName* askedFormat = asked ? findName(*asked) : nullptr;
  if (asked && askedFormat == nullptr) {
    failUsage("--format: unknown format '" + *asked + "'; veldot writes " + kFormatList);
  }
  const std::string extension = path == "-" ? "" : extensionOf(path);
  if (extension.empty()) {
    // A stream has no name to say a format: it gets the command's own, as image tools' pipes do.
    if (askedFormat == nullptr && isStream(path)) return OutputFormat::kPng;
    if (askedFormat == nullptr) {
      failUsage((path == "-" ? std::string("standard output") : "'" + path + "'") +
                " has no extension to tell its format: give --format, one of " + kFormatList);
    }
    return askedFormat->format;
  }
  const FormatName* named = findName(extension);
  if (named == nullptr) {
    failUsage("'" + path + "': veldot does not write ." + extension + " files; name the output ." +
              "png, .ppm, .pgm, .pbm, .webp, .jpg or .jpeg");
  }
  if (askedFormat != nullptr && askedFormat->format != named->format) {
    failUsage("--format " + *asked + " does not match the name '" + path + "', which says " +
              named->name);
  }
  return named->format;
}

}  // namespace

OutputFormat pictureFormatFor(const std::string& path, const WriteOptions& options) {
  const OutputFormat format = formatOfName(path, options);
  if (options.quality) {
    const std::string& text = *options.quality;
    int quality = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), quality);
    if (error != std::errc() || end != text.data() + text.size() || quality < 1 || quality > 100) {
      failUsage("--quality: expected a whole number 1 to 100, got '" + text + "'");
    }
    if (format != OutputFormat::kJpeg) {
      failUsage("--quality is for JPEG output; the other formats veldot writes are lossless");
    }
  }
  return format;
}

bool isLossy(OutputFormat format) {
  return format == OutputFormat::kJpeg;
}

}  // namespace veldot::image
