// The command end to end on the demo scene's depth map as a PNG file: reading it, rendering the
// stereogram with the command's defaults, and writing it as a PNG, each timed on its own by the
// wall clock (writing waits for the disk), and the whole `veldot render` process.
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "atomic_file.h"
#include "default_settings.h"
#include "image_reader.h"
#include "png_writer.h"
#include "render_limits.h"
#include "stereogram.h"
#include "support/command_files.h"
#include "support/counters.h"
#include "support/cpu_clock.h"
#include "support/registry.h"
#include "support/sizes.h"

extern char** environ;

namespace bench {

namespace {

namespace cli = veldot::cli;

// The stereogram's size for a depth map: the command puts the key strip left of it.
int64_t stereogramPixels(const cli::Image& depth) {
  const cli::RenderSettings settings = cli::completeSettings({}, depth.width);
  return int64_t{settings.stripWidth + depth.width} * depth.height;
}

cli::Picture render(const cli::Image& depth) {
  const cli::RenderSettings settings = cli::completeSettings({}, depth.width);
  cli::checkRenderSettings(settings);
  const cli::KeyStrip key{{0x00000000u, 0x00FFFFFFu}, std::nullopt};
  return cli::renderStereogram(depth, settings, key, false);
}

template <typename Step>
void runStep(benchmark::State& state, int64_t pixels, Step&& step) {
  double seconds = 0;
  for (auto _ : state) {
    const double start = wallSeconds();
    step();
    const double stepSeconds = wallSeconds() - start;
    seconds += stepSeconds;
    state.SetIterationTime(stepSeconds);
  }
  reportPixels(state, pixels, seconds);
}

int runCommand(const std::string& depth, const std::string& output) {
  std::string program = VELDOT_CLI_PATH;
  std::string subcommand = "render";
  std::string option = "-o";
  std::string in = depth;
  std::string out = output;
  char* argv[] = {program.data(), subcommand.data(), in.data(), option.data(), out.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

}  // namespace

void registerCommandBenchmarks() {
  for (Size size : kCommandSizes) {
    const std::string name = size.name();
    registerCase("command/read/" + name, [size](benchmark::State& state) {
      const std::string& file = depthMapFile(size.width, size.height);
      const int64_t pixels = stereogramPixels(cli::readImage(file));
      runStep(state, pixels, [&] { benchmark::DoNotOptimize(cli::readImage(file)); });
    });
    registerCase("command/render/" + name, [size](benchmark::State& state) {
      const cli::Image depth = cli::readImage(depthMapFile(size.width, size.height));
      runStep(state, stereogramPixels(depth), [&] { benchmark::DoNotOptimize(render(depth)); });
    });
    registerCase("command/write/" + name, [size](benchmark::State& state) {
      const cli::Image depth = cli::readImage(depthMapFile(size.width, size.height));
      const cli::Picture stereogram = render(depth);
      const std::string output = scratchPath("stereogram.png");
      runStep(state, stereogramPixels(depth),
              [&] { cli::writeFileAtomically(output, cli::encodePng(stereogram)); });
    });
    registerCase("command/process/" + name, [size](benchmark::State& state) {
      const std::string& file = depthMapFile(size.width, size.height);
      const int64_t pixels = stereogramPixels(cli::readImage(file));
      const std::string output = scratchPath("process.png");
      runStep(state, pixels, [&] {
        if (runCommand(file, output) != 0) state.SkipWithError("veldot render failed");
      });
    });
  }
}

}  // namespace bench
