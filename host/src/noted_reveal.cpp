// Revealing a picture with what its stereogram note says, and what the user typed over it.
#include <string_view>

#include "veldot_host.h"

namespace veldot::host {

namespace {

constexpr std::string_view kNotePrefix = "veldot-stereogram ";

// Options given win over the note's: the user may know what the note cannot (the picture was
// edited since, or they want to see it read another way), and an option typed is the clearer
// intent. Saying so keeps a stale note from passing unnoticed.
void overlay(const std::optional<std::string>& given, std::optional<std::string>& noted,
             const std::string& flag, std::vector<std::string>& notices) {
  if (!given) return;
  if (noted && *noted != *given) {
    notices.push_back(flag + " " + *given + " overrides the " + *noted + " its note records");
  }
  noted = given;
}

}  // namespace

NotedRevealOptions revealOptionsWithNote(const RevealOptions& given,
                                         const std::vector<std::string>& texts, int width,
                                         int height) {
  NotedRevealOptions result{given, {}};
  const std::string* text = nullptr;
  for (const std::string& candidate : texts) {
    if (candidate.starts_with(kNotePrefix)) {
      text = &candidate;
      break;
    }
  }
  if (text == nullptr) return result;
  const std::optional<StereogramNote> note = parseStereogramNote(*text);
  if (!note) {
    result.options.madeByVeldot = true;
    result.notices.push_back(
        "its note of how it was made is damaged or of another version: read from its repeats");
    return result;
  }
  if (note->width != width || note->height != height) {
    result.notices.push_back("its note records a " + std::to_string(note->width) + "x" +
                             std::to_string(note->height) +
                             " picture, so it was scaled or cut since: the note is not used");
    return result;
  }
  RevealOptions options = note->reveal;
  // A renderer typed over the note's takes the note's rdsgen-only values with it, and a method
  // or divisor typed asks for rdsgen whatever the note's renderer was.
  if (given.renderer && *given.renderer != "rdsgen") options.method = options.depthDivisor = {};
  if ((given.method || given.depthDivisor) && options.renderer != "rdsgen") options.renderer = {};
  std::vector<std::string>& notices = result.notices;
  overlay(given.stripWidth, options.stripWidth, "--strip-width", notices);
  overlay(given.renderer, options.renderer, "--renderer", notices);
  overlay(given.levels, options.levels, "--levels", notices);
  overlay(given.method, options.method, "--method", notices);
  overlay(given.depthDivisor, options.depthDivisor, "--depth-divisor", notices);
  overlay(given.oversample, options.oversample, "--oversample", notices);
  overlay(given.view, options.view, "--view", notices);
  options.maxPixels = given.maxPixels;
  options.guideDots = options.guideDots || given.guideDots;
  result.options = options;
  return result;
}

}  // namespace veldot::host
