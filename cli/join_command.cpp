// veldot join PART...: the videos of frame ranges rendered apart joined into the whole, without
// decoding them.
#include <memory>
#include <string>
#include <vector>

#include "command.h"
#include "video_files.h"

namespace veldot::cli {

namespace {

struct JoinFlags {
  std::vector<std::string> inputs;
  std::string output;
};

}  // namespace

Command addJoinCommand(CLI::App& app) {
  auto flags = std::make_shared<JoinFlags>();
  CLI::App* command = app.add_subcommand(
      "join",
      "Join the videos of frame ranges (animate --frames FROM:TO) rendered apart, in order, into "
      "one, without decoding them: the whole run's video.");
  command->add_option("PART", flags->inputs, "the parts' videos, in the order of their ranges")
      ->type_name("FILE...")
      ->required();
  command->add_option("-o,--output", flags->output, "the joined video, of the parts' kind")
      ->type_name("OUT")
      ->required();
  return Command{command, [flags] { joinVideos(flags->inputs, flags->output); }};
}

}  // namespace veldot::cli
