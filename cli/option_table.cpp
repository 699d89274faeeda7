/*
 * Reads CLI11's own definitions of the commands and options back into plain entries. commandTable
 * puts the application first and then its visible subcommands, and the two entryOf overloads
 * convert a command and a single option. usageOf works from such an entry alone, without the
 * parser.
 */
#include "option_table.h"

#include <algorithm>

namespace veldot::cli {

namespace {

// Value names that stand for a file or a directory, as the commands' options spell them.
bool namesAFile(const std::string& valueName) {
  // Matched whole, so "FILE..." needs its own entry beside "FILE", and a new value name for files
  // has to be added here.
  static const std::vector<std::string> kFileNames = {"FILE", "FILE...", "TILE", "OUT"};
  return std::find(kFileNames.begin(), kFileNames.end(), valueName) != kFileNames.end();
}

// "wall|cross" -> {"wall", "cross"}; a value name without a bar lists nothing.
std::vector<std::string> wordsOf(const std::string& valueName) {
  if (valueName.find('|') == std::string::npos) return {};
  std::vector<std::string> words;
  std::size_t from = 0;
  // For "wall|cross" the bar is at 4: "wall" is pushed, from becomes 5, no further bar is found
  // and the loop ends. The last word, "cross", is pushed after it.
  for (std::size_t bar = valueName.find('|'); bar != std::string::npos;
       from = bar + 1, bar = valueName.find('|', from)) {
    words.push_back(valueName.substr(from, bar - from));
  }
  words.push_back(valueName.substr(from));
  return words;
}

OptionEntry entryOf(const CLI::Option& option) {
  OptionEntry entry;
  entry.positional = !option.nonpositional();
  if (entry.positional) {
    entry.names.push_back(option.get_name());
  } else {
    for (const std::string& name : option.get_snames()) entry.names.push_back("-" + name);
    for (const std::string& name : option.get_lnames()) entry.names.push_back("--" + name);
  }
  // CLI11 gives a flag type size 0; its valueName stays empty, and optionHeading then prints no
  // placeholder.
  if (option.get_type_size() != 0) entry.valueName = option.get_type_name();
  entry.help = option.get_description();
  entry.group = option.get_group();
  entry.required = option.get_required();
  entry.repeated = option.get_items_expected_max() > 1;
  // A checker's description follows a colon, e.g. "N:INT in [1 - 10000]": the name comes first.
  const std::string plainName = entry.valueName.substr(0, entry.valueName.find(':'));
  // Without a colon, find returns npos and substr keeps the whole name.
  entry.words = wordsOf(plainName);
  entry.takesFile = namesAFile(plainName);
  return entry;
}

// CLI11 hides options whose group is empty from --help, and the filter leaves them out here as
// well.
CommandEntry entryOf(const CLI::App& app, const std::string& name) {
  CommandEntry command{name, app.get_description(), {}};
  // Positionals first, as the usage line names them.
  const auto options =
      app.get_options([](const CLI::Option* option) { return !option->get_group().empty(); });
  // Two passes over the same list, so the registered order survives within the positionals and
  // within the rest.
  for (bool positionals : {true, false}) {
    for (const CLI::Option* option : options) {
      const OptionEntry entry = entryOf(*option);
      if (entry.positional == positionals) command.options.push_back(entry);
    }
  }
  return command;
}

}  // namespace

std::vector<CommandEntry> commandTable(const CLI::App& app) {
  // usageOf and the manual pages recognise this entry by the name "veldot", so the application
  // must carry that name.
  std::vector<CommandEntry> table = {entryOf(app, app.get_name())};
  for (const CLI::App* command :
       app.get_subcommands([](const CLI::App* c) { return !c->get_group().empty(); })) {
    table.push_back(entryOf(*command, command->get_name()));
  }
  return table;
}

std::string usageOf(const CommandEntry& command) {
  std::string usage = command.name == "veldot" ? "veldot" : "veldot " + command.name;
  usage += " [OPTIONS]";
  for (const OptionEntry& option : command.options) {
    if (!option.positional) continue;
    // An optional, repeated DEPTH becomes "[DEPTH...]", a required one "DEPTH...".
    const std::string name = option.names.front() + (option.repeated ? "..." : "");
    usage += " " + (option.required ? name : "[" + name + "]");
  }
  if (command.name == "veldot") usage += " COMMAND";
  return usage;
}

}  // namespace veldot::cli
