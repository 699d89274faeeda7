// veldot manual PAGE and veldot completions SHELL: the manual pages and the completion scripts,
// written from the command line's own option table. Neither is listed by --help: the build
// makes the pages with the first, and veldot(1) tells of the second.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "command.h"
#include "manual_page.h"
#include "shell_completions.h"
#include "veldot_host.h"

namespace veldot::cli {

namespace {

struct TextOutput {
  std::string path;  // "-" or "" for standard output
};

// Written whole, or reported: a build must not keep a page cut short.
void writeText(const std::string& text, const std::string& path) {
  if (path.empty() || path == "-") {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout)) {
      throw host::Error(host::ErrorKind::kInput, "cannot write standard output");
    }
    return;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (!file) {
    std::remove(path.c_str());
    throw host::Error(host::ErrorKind::kInput,
                      "cannot write " + path + ": " + std::strerror(errno));
  }
}

PageLead leadFrom(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw host::Error(host::ErrorKind::kInput, "cannot read " + path);
  return leadOf(text.str());
}

struct ManualFlags {
  std::string page;
  std::optional<std::string> prose;
  std::string output;
};

}  // namespace

Command addManualCommand(CLI::App& app, const std::string& version) {
  auto flags = std::make_shared<ManualFlags>();
  CLI::App* command =
      app.add_subcommand("manual", "Write the manual page of veldot or of one of its commands.");
  command->group("");  // not listed: the build's, and a packager's
  command->add_option("PAGE", flags->page, "veldot, or a command: render, demo, ...")->required();
  command->add_option("--prose", flags->prose,
                      "a docs page whose lead (before its first section) describes the command");
  command->add_option("-o,--output", flags->output, "the page to write; default standard output");
  return Command{command, [&app, flags, version] {
                   const std::vector<CommandEntry> table = commandTable(app);
                   std::optional<PageLead> lead;
                   if (flags->prose) lead = leadFrom(*flags->prose);
                   const std::string page = manualPage(table, flags->page, version, lead);
                   if (page.empty()) {
                     throw host::Error(host::ErrorKind::kUsage,
                                       "no manual page for '" + flags->page + "'");
                   }
                   writeText(page, flags->output);
                 }};
}

Command addCompletionsCommand(CLI::App& app) {
  auto shell = std::make_shared<std::string>();
  auto output = std::make_shared<std::string>();
  CLI::App* command = app.add_subcommand(
      "completions", "Write the completion script of a shell for every command and option.");
  command->group("");  // told of in veldot(1)
  command->add_option("SHELL", *shell, "bash, zsh or fish")->required();
  command->add_option("-o,--output", *output, "the script to write; default standard output");
  return Command{command, [&app, shell, output] {
                   const std::optional<std::string> script =
                       completionScript(commandTable(app), *shell);
                   if (!script) {
                     throw host::Error(host::ErrorKind::kUsage, "no completions for '" + *shell +
                                                                    "': use bash, zsh or fish");
                   }
                   writeText(*script, *output);
                 }};
}

}  // namespace veldot::cli
