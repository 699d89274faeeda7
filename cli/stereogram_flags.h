// The flags that shape a stereogram, shared by the commands that make one.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "veldot_host.h"

namespace veldot::cli {

// Flags whose text the pipeline checks. patternPath is the tile's file, when given.
struct StereogramFlags {
  host::StereogramOptions options;
  std::optional<std::string> patternPath;
  int jobs = 0;          // worker processes; 0: one per available core
  bool explain = false;  // the plan told on standard error before the picture is rendered
};

// An option whose text goes into target when given; target stays empty otherwise.
CLI::Option* addText(CLI::App* command, const std::string& name, std::optional<std::string>& target,
                     const std::string& help, const std::string& type = "N");

// A check that an option's text is a whole number from least to most, worded like the pipeline's
// own checks; it adds nothing to the option's type name in the help.
CLI::Validator wholeNumber(int least, int most);

// --renderer, --method, --depth-divisor.
void addRendererFlags(CLI::App* command, std::optional<std::string>& renderer,
                      std::optional<std::string>& method, std::optional<std::string>& depthDivisor);

extern const char* const kViewHelp;

// --max-pixels, for every command.
void addMaxPixels(CLI::App* command, std::optional<std::string>& maxPixels);

// --max-memory SIZE, for every command that reads pictures or models: sets the memory budget
// (image::setMemoryBudget) as the command line is read, so every reader after it keeps to it.
void addMaxMemory(CLI::App* command);

// The picture at path, refused by its header's size when it has more pixels than maxPixels
// allows, before it is decoded.
host::Image readPictureWithin(const std::string& path, const std::optional<std::string>& maxPixels);

// Every flag of render and demo.
void addStereogramFlags(CLI::App* command, StereogramFlags& flags);

// The worker processes to render with: --jobs, or one per core this process may run on.
int renderJobs(const StereogramFlags& flags);

// The plan on standard error, when --explain asks for it.
void explainWhenAsked(const StereogramFlags& flags, const host::StereogramPlan& plan);

// flags.options with the pattern flag set from the tile's path.
host::StereogramOptions stereogramOptions(const StereogramFlags& flags);

}  // namespace veldot::cli
