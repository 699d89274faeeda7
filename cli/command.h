// One subcommand of veldot: its options registered on the command line, and what it does once
// they are parsed.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace veldot::cli {

struct Command {
  CLI::App* parsed;           // true once the command line named this subcommand
  std::function<void()> run;  // throws host::Error for anything it cannot do
};

Command addRenderCommand(CLI::App& app);
Command addDemoCommand(CLI::App& app);
Command addApplyCommand(CLI::App& app);
Command addRevealCommand(CLI::App& app);
Command addAnimateCommand(CLI::App& app);
Command addDepthCommand(CLI::App& app);
Command addJoinCommand(CLI::App& app);

// Unlisted: the manual pages and the completion scripts, from app's options once they are all
// added.
Command addManualCommand(CLI::App& app, const std::string& version);
Command addCompletionsCommand(CLI::App& app);

}  // namespace veldot::cli
