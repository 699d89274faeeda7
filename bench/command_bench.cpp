// The command end to end on the demo scene's depth map as a PNG file: reading it, rendering the
// stereogram with the command's defaults, and writing it as a PNG, each timed on its own by the
// wall clock (writing waits for the disk), and the whole `veldot render` process. Pixels are the
// stereogram's, key strip included (the command renders it oversampled, several times as wide).
#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "atomic_file.h"
#include "default_settings.h"
#include "floor_pass.h"
#include "image_reader.h"
#include "oversampling.h"
#include "png_writer.h"
#include "render_limits.h"
#include "stereogram.h"
#include "support/command_files.h"
#include "support/counters.h"
#include "support/cpu_clock.h"
#include "support/registry.h"
#include "support/scene_cache.h"
#include "support/sizes.h"

extern char** environ;

namespace bench {

namespace {

namespace cli = veldot::host;
namespace codec = veldot::image;

// As `veldot render` does it with its defaults: their settings and oversampling, black and white
// dots.
cli::Picture render(const cli::Image& depth) {
  const cli::RenderSettings settings = cli::completeSettings({}, depth.width);
  cli::checkRenderSettings(settings);
  const cli::KeyStrip key{{0x00000000u, 0x00FFFFFFu}, std::nullopt};
  return cli::renderStereogram(depth, settings, key, false,
                               cli::bestOversample(settings, depth.width));
}

// Runs step once per iteration, and beside it the floor over a window of the stereogram's size,
// both by the wall clock.
template <typename Step>
void runStep(benchmark::State& state, const cli::Image& depth, Step&& step) {
  const cli::RenderSettings settings = cli::completeSettings({}, depth.width);
  const BenchWindow& window =
      sharedScene(SceneKey{Scene::Flat, static_cast<int16_t>(settings.stripWidth + depth.width),
                           static_cast<int16_t>(depth.height), kStripWidth, 8});
  double seconds = 0;
  double floorSeconds = 0;
  for (auto _ : state) {
    window.restore();
    const double floorStart = wallSeconds();
    benchmark::DoNotOptimize(benchFloorPass(window.hwnd(), window.hdc()));
    const double start = wallSeconds();
    floorSeconds += start - floorStart;
    step();
    const double stepSeconds = wallSeconds() - start;
    seconds += stepSeconds;
    state.SetIterationTime(stepSeconds);
  }
  reportPixels(state, window.pixelCount(), seconds, floorSeconds);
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
      runStep(state, codec::readImage(file),
              [&] { benchmark::DoNotOptimize(codec::readImage(file)); });
    });
    registerCase("command/render/" + name, [size](benchmark::State& state) {
      const cli::Image depth = codec::readImage(depthMapFile(size.width, size.height));
      runStep(state, depth, [&] { benchmark::DoNotOptimize(render(depth)); });
    });
    registerCase("command/write/" + name, [size](benchmark::State& state) {
      const cli::Image depth = codec::readImage(depthMapFile(size.width, size.height));
      const cli::Picture stereogram = render(depth);
      const std::string output = scratchPath("stereogram.png");
      runStep(state, depth,
              [&] { codec::writeFileAtomically(output, codec::encodePng(stereogram)); });
    });
    registerCase("command/process/" + name, [size](benchmark::State& state) {
      const std::string& file = depthMapFile(size.width, size.height);
      const std::string output = scratchPath("process.png");
      runStep(state, codec::readImage(file), [&] {
        if (runCommand(file, output) != 0) state.SkipWithError("veldot render failed");
      });
    });
  }
}

}  // namespace bench
