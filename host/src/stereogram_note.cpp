// The note a stereogram's file carries of how it was made: one line of words, the format's name
// and version first, then key=value fields, so that any text field of any picture format holds
// it and a person reading the file's metadata can read it too.
#include <charconv>
#include <cstdio>
#include <map>
#include <sstream>

#include "failure.h"
#include "render_settings.h"
#include "typed_options.h"
#include "veldot_host.h"
#include "view_style.h"
#include "window_shaping.h"

namespace veldot::host {

namespace {

constexpr std::string_view kNoteName = "veldot-stereogram";

std::string hexColour(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(redOf(colour)),
                static_cast<unsigned>(greenOf(colour)), static_cast<unsigned>(blueOf(colour)));
  return text;
}

std::string yesNo(bool value) {
  return value ? "yes" : "no";
}

// The note's fields, key to value; nothing when text is not one of ours of a version read here.
std::optional<std::map<std::string, std::string>> noteFields(const std::string& text) {
  std::istringstream words(text);
  std::string name, version, word;
  if (!(words >> name >> version) || name != kNoteName) return std::nullopt;
  if (version != std::to_string(kStereogramNoteVersion)) return std::nullopt;
  std::map<std::string, std::string> fields;
  while (words >> word) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    // A key written twice is no note this writer made: trust neither value.
    if (!fields.emplace(word.substr(0, equals), word.substr(equals + 1)).second) {
      return std::nullopt;
    }
  }
  return fields;
}

std::optional<std::string> fieldOf(const std::map<std::string, std::string>& fields,
                                   const std::string& key) {
  const auto found = fields.find(key);
  if (found == fields.end()) return std::nullopt;
  return found->second;
}

std::optional<bool> yesNoOf(const std::map<std::string, std::string>& fields,
                            const std::string& key) {
  const std::optional<std::string> value = fieldOf(fields, key);
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// "WxH" as two sides of 1..kMaxPictureSide.
bool parseSize(const std::string& text, int* width, int* height) {
  const std::size_t cross = text.find('x');
  if (cross == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto side = [](const char* from, const char* to, int* value) {
    const auto [at, error] = std::from_chars(from, to, *value);
    return error == std::errc() && at == to && *value >= 1 && *value <= kMaxPictureSide;
  };
  return side(begin, begin + cross, width) && side(begin + cross + 1, end, height);
}

std::optional<uint64_t> parseSeed(const std::string& text) {
  uint64_t seed = 0;
  const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (error != std::errc() || at != text.data() + text.size()) return std::nullopt;
  return seed;
}

}  // namespace

std::string stereogramNote(const StereogramPlan& plan) {
  const RenderSettings& settings = plan.settings;
  std::ostringstream note;
  note << kNoteName << ' ' << kStereogramNoteVersion;
  note << " size=" << plan.width() << 'x' << plan.height();
  note << " strip-width=" << settings.stripWidth << " levels=" << settings.levelCount;
  note << " renderer=" << rendererName(settings.renderer);
  note << " method=" << settings.method << " depth-divisor=" << settings.depthDivisor;
  note << " oversample=" << plan.oversample << " view=" << viewStyleName(plan.view);
  // The plan's inversion has the cross-eyed flip folded in; the note keeps what was asked.
  note << " invert=" << yesNo(plan.invert != (plan.view == ViewStyle::kCross));
  note << " guide-dots=" << yesNo(plan.guideDots);
  note << " hidden-surface=" << (plan.hiddenSurface ? "on" : "off");
  note << " margin=" << leftMarginWidth(settings);
  note << " seed=" << (plan.dotSeed ? std::to_string(*plan.dotSeed) : "none");
  if (plan.pattern) {
    note << " pattern=yes";
  } else {
    note << " pattern=no dots=";
    for (std::size_t i = 0; i < plan.dots.size(); ++i) {
      note << (i == 0 ? "" : ",") << hexColour(plan.dots[i]);
    }
  }
  return note.str();
}

std::optional<StereogramNote> parseStereogramNote(const std::string& text) {
  const std::optional<std::map<std::string, std::string>> parsed = noteFields(text);
  if (!parsed) return std::nullopt;
  const std::map<std::string, std::string>& fields = *parsed;
  StereogramNote note;
  const std::optional<std::string> size = fieldOf(fields, "size");
  if (!size || !parseSize(*size, &note.width, &note.height)) return std::nullopt;
  RevealOptions& reveal = note.reveal;
  reveal.madeByVeldot = true;
  reveal.stripWidth = fieldOf(fields, "strip-width");
  reveal.levels = fieldOf(fields, "levels");
  reveal.renderer = fieldOf(fields, "renderer");
  // Method and divisor are recorded for every renderer but mean something to rdsgen alone.
  if (reveal.renderer == "rdsgen") {
    reveal.method = fieldOf(fields, "method");
    reveal.depthDivisor = fieldOf(fields, "depth-divisor");
  }
  reveal.oversample = fieldOf(fields, "oversample");
  reveal.view = fieldOf(fields, "view");
  const std::optional<bool> guideDots = yesNoOf(fields, "guide-dots");
  const std::optional<bool> invert = yesNoOf(fields, "invert");
  const std::optional<bool> pattern = yesNoOf(fields, "pattern");
  if (!reveal.stripWidth || !reveal.levels || !reveal.renderer || !reveal.oversample ||
      !reveal.view || !guideDots || !invert || !pattern) {
    return std::nullopt;
  }
  reveal.guideDots = *guideDots;
  try {
    geometryOptions(reveal);  // every value within what the command itself accepts
  } catch (const Error&) {
    return std::nullopt;
  }
  note.invert = *invert;
  note.pattern = *pattern;
  if (const std::optional<std::string> seed = fieldOf(fields, "seed"); seed && *seed != "none") {
    note.dotSeed = parseSeed(*seed);
    if (!note.dotSeed) return std::nullopt;
  }
  if (!note.pattern) note.dots = fieldOf(fields, "dots");
  note.hiddenSurface = fieldOf(fields, "hidden-surface");
  return note;
}

}  // namespace veldot::host
