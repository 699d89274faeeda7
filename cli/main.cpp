// veldot: depth pictures in, single-image random-dot stereogram PNGs out.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>
#include <string>

#include "commands.h"
#include "exit_code.h"
#include "failure.h"
#include "freed_memory.h"

using veldot::cli::ExitCode;
using veldot::cli::toInt;

namespace {

// An option whose text goes into target when given; target stays empty otherwise.
CLI::Option* addText(CLI::App* command, const std::string& name, std::optional<std::string>& target,
                     const std::string& help, const std::string& type = "N") {
  return command
      ->add_option_function<std::string>(
          name, [&target](const std::string& text) { target = text; }, help)
      ->type_name(type);
}

void addRendererOptions(CLI::App* command, std::optional<std::string>& renderer,
                        std::optional<std::string>& method,
                        std::optional<std::string>& depthDivisor) {
  addText(command, "--renderer", renderer,
          "doit (direct shift), doit2 (chained pairs) or rdsgen (methods); default doit2, or "
          "rdsgen when --method or --depth-divisor is given",
          "NAME");
  addText(command, "--method", method,
          "rdsgen: 1 scaled shift, 2 symmetric pairs, 3 hidden-surface removal; default 3");
  addText(command, "--depth-divisor", depthDivisor,
          "rdsgen: flattens the depth (1 is deepest); default 3, with method 1 5");
}

constexpr const char* kViewHelp =
    "wall (default): for wall-eyed viewing, the eyes meeting behind the picture as when looking "
    "through it; cross: for cross-eyed viewing, the eyes crossing in front of it. Viewed the "
    "other way, a picture shows its depth inside out";

void addStereogramOptions(CLI::App* command, veldot::cli::StereogramOptions& options) {
  addRendererOptions(command, options.renderer, options.method, options.depthDivisor);
  addText(command, "--strip-width", options.stripWidth,
          "key strip width in pixels = far-plane repeat; default depth width / 7, 16 to 120");
  addText(command, "--levels", options.levels,
          "depth levels the picture is cut into; default: as many as the strip width resolves");
  auto* dots = addText(command, "--dots", options.dots,
                       "key strip dot colours, e.g. black,white or #ff0000,#00ff00,#0000ff "
                       "(repeat a colour to weight it); default black,white",
                       "LIST");
  auto* pattern =
      addText(command, "--pattern", options.pattern,
              "a picture (PNG or PNM) to use as the key strip: a textured stereogram", "TILE");
  dots->excludes(pattern);
  addText(command, "--oversample", options.oversample,
          "render K times as wide with K times the levels, then average K columns to a pixel: "
          "depth in steps of 1/K pixel (1 to 8); default: the finest the renderer's limits allow",
          "K");
  addText(command, "--view", options.view, kViewHelp, "wall|cross");
  command->add_flag("--invert", options.invert, "darker is nearer (default: brighter is nearer)");
  command->add_flag("--guide-dots", options.guideDots,
                    "two focusing dots above the picture, one strip width apart");
}

// The command line named in messages: the subcommand that was being parsed, if any.
std::string commandName(const CLI::App& app) {
  const auto parsed = app.get_subcommands();
  return parsed.empty() ? "veldot" : "veldot " + parsed.front()->get_name();
}

void report(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", command.c_str(), message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  veldot::cli::keepFreedMemory();
  CLI::App app{"Single-image random-dot stereograms from depth pictures.", "veldot"};
  app.set_version_flag("--version", std::string("veldot ") + VELDOT_VERSION);
  app.require_subcommand(1);

  veldot::cli::StereogramOptions render;
  std::string depthPath;
  CLI::App* renderCommand = app.add_subcommand(
      "render", "Turn a depth picture (PNG or PGM/PPM; brighter is nearer) into a stereogram PNG.");
  renderCommand->add_option("DEPTH", depthPath, "the depth picture")->type_name("FILE")->required();
  renderCommand->add_option("-o,--output", render.output, "the PNG to write")
      ->type_name("FILE")
      ->required();
  addStereogramOptions(renderCommand, render);

  veldot::cli::StereogramOptions demo;
  demo.output = "stereogram.png";
  CLI::App* demoCommand =
      app.add_subcommand("demo", "Render the built-in depth scene with the default settings.");
  demoCommand->add_option("-o,--output", demo.output, "the PNG to write")
      ->type_name("FILE")
      ->capture_default_str();
  addStereogramOptions(demoCommand, demo);

  veldot::cli::ApplyOptions apply;
  CLI::App* applyCommand = app.add_subcommand(
      "apply",
      "Run a renderer in place over a picture that holds a key strip at its left and a depth map "
      "in level colours, as the library sees a host's window.");
  applyCommand->add_option("IN", apply.input, "the picture (PNG or PNM)")
      ->type_name("FILE")
      ->required();
  applyCommand->add_option("-o,--output", apply.output, "the PNG to write")
      ->type_name("FILE")
      ->required();
  applyCommand
      ->add_option("--level-colors", apply.levelColours,
                   "the colours of levels 0 (far), 1, 2, ... in the picture, e.g. "
                   "#000000,#808080,#ffffff")
      ->type_name("LIST")
      ->required();
  applyCommand->add_option("--strip-width", apply.stripWidth, "width of the picture's key strip")
      ->type_name("N")
      ->required();
  addRendererOptions(applyCommand, apply.renderer, apply.method, apply.depthDivisor);
  applyCommand->add_flag("--guide-dots", apply.guideDots,
                         "two focusing dots above the picture, one strip width apart");

  veldot::cli::RevealOptions reveal;
  CLI::App* revealCommand = app.add_subcommand(
      "reveal",
      "Recover the depth picture (grey: far plane black, nearest level white) from a stereogram "
      "made by any renderer. Give the options it was rendered with when they were not the "
      "defaults.");
  revealCommand->add_option("IN", reveal.input, "the stereogram (PNG or PNM)")
      ->type_name("FILE")
      ->required();
  revealCommand->add_option("-o,--output", reveal.output, "the depth PNG to write")
      ->type_name("FILE")
      ->required();
  addText(revealCommand, "--strip-width", reveal.stripWidth,
          "the key strip width it was made with; default: found from its repeats");
  addText(revealCommand, "--levels", reveal.levels,
          "the level count it was made with; default: the render default for the strip width");
  addRendererOptions(revealCommand, reveal.renderer, reveal.method, reveal.depthDivisor);
  addText(revealCommand, "--oversample", reveal.oversample,
          "the oversampling it was made with; default: the render default", "K");
  addText(revealCommand, "--view", reveal.view, "the view it was made for; default wall",
          "wall|cross");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    const std::string command = commandName(app);
    const bool noCommand = app.get_subcommands().empty() &&
                           std::string(error.what()).find("subcommand") != std::string::npos;
    if (noCommand) {
      const std::string first = argc > 1 ? argv[1] : "";
      const std::string what = first.empty()     ? "no command given"
                               : first[0] == '-' ? "unknown option '" + first + "'"
                                                 : "unknown command '" + first + "'";
      report(command, what + ": use render, demo, apply or reveal (see veldot --help)");
    } else {
      report(command, std::string(error.what()) + " (see " + command + " --help)");
    }
    return toInt(ExitCode::kUsage);
  }

  try {
    if (*renderCommand) veldot::cli::runRender(depthPath, render);
    if (*demoCommand) veldot::cli::runDemo(demo);
    if (*applyCommand) veldot::cli::runApply(apply);
    if (*revealCommand) veldot::cli::runReveal(reveal);
  } catch (const veldot::cli::Failure& failure) {
    report(commandName(app), failure.what());
    return toInt(failure.code());
  } catch (const std::bad_alloc&) {
    report(commandName(app), "out of memory: the picture is too large for this machine");
    return toInt(ExitCode::kInputOutput);
  }
  return toInt(ExitCode::kSuccess);
}
