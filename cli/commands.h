// The four subcommands of veldot, from parsed command-line text to a written picture. Each
// checks everything before it calls the library, writes its output atomically, and reports any
// problem as a Failure (nothing is written then).
#pragma once

#include <optional>
#include <string>

namespace veldot::cli {

// The options that shape a stereogram, as typed; an empty field was not given.
struct StereogramOptions {
  std::string output;
  std::optional<std::string> renderer;
  std::optional<std::string> stripWidth;
  std::optional<std::string> levels;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  std::optional<std::string> dots;
  std::optional<std::string> pattern;
  std::optional<std::string> oversample;
  std::optional<std::string> view;
  bool invert = false;
  bool guideDots = false;
};

struct ApplyOptions {
  std::string input;
  std::string output;
  std::string levelColours;
  std::string stripWidth;
  std::optional<std::string> renderer;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  bool guideDots = false;
};

struct RevealOptions {
  std::string input;
  std::string output;
  std::optional<std::string> stripWidth;
  std::optional<std::string> renderer;
  std::optional<std::string> levels;
  std::optional<std::string> method;
  std::optional<std::string> depthDivisor;
  std::optional<std::string> oversample;
  std::optional<std::string> view;
};

// veldot render DEPTH: the stereogram of the depth picture at depthPath.
void runRender(const std::string& depthPath, const StereogramOptions& options);

// veldot demo: the stereogram of the built-in scene.
void runDemo(const StereogramOptions& options);

// veldot apply IN: a renderer run in place over a picture holding a strip and level colours.
void runApply(const ApplyOptions& options);

// veldot reveal IN: the depth picture a stereogram was rendered from, found from its repeats.
void runReveal(const RevealOptions& options);

}  // namespace veldot::cli
