/*
 * Writes a completion script as one string from the table of commands and options.
 * completionScript picks the writer for the shell, and each writer walks the whole table, sharing
 * the helpers that join names, shorten help and quote text. The table has to start with the
 * program's own entry, named "veldot": subcommandNames and zshScript take the subcommands from
 * index 1 on, while bashScript and fishScript know the program's entry by its name.
 */
#include "shell_completions.h"

namespace veldot::cli {

namespace {

std::string joined(const std::vector<std::string>& words, const std::string& separator) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : separator) + word;
  return out;
}

// The help's first clause, for the one-line descriptions zsh and fish show beside a name.
// It ends at the first "; " or ". " outside brackets, "e.g. " going on.
std::string shortHelp(const std::string& help) {
  // Ends up as the length of the text kept: the index of the stop, or the whole length when there
  // is none. "the level count it was made with; default: the render default" is cut before the
  // semicolon.
  std::size_t end = 0;
  int depth = 0;
  for (; end < help.size(); ++end) {
    const char c = help[end];
    // Counts open brackets, so that a stop inside them does not end the clause.
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    const bool stop = (c == ';' || c == '.') && end + 1 < help.size() && help[end + 1] == ' ';
    // Compares the four characters that end at this one. The first dot of "e.g." never counts as a
    // stop because no space follows it, so only the second needs this test.
    if (stop && depth == 0 && help.compare(end > 3 ? end - 3 : 0, 4, "e.g.") != 0) break;
  }
  std::string text = help.substr(0, end);
  // A full stop at the very end has no space behind it, so the loop runs past it and it is dropped
  // here.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// Inside a single-quoted shell word.
std::string quoted(const std::string& text, const std::string& quoteEscape) {
  // A single quote cannot simply stand in a quoted word, and the shells differ in the way out: zsh
  // is given '\'', which closes the quote, adds one and opens it again, while fish takes \' inside
  // the quotes.
  std::string out;
  for (const char c : text) out += c == '\'' ? quoteEscape : std::string(1, c);
  return out;
}

// Looks at positional arguments only; options that take a file get their own case in bashScript.
bool takesFile(const CommandEntry& command) {
  for (const OptionEntry& option : command.options) {
    if (option.positional && option.takesFile) return true;
  }
  return false;
}

std::vector<std::string> optionNames(const CommandEntry& command) {
  std::vector<std::string> names;
  for (const OptionEntry& option : command.options) {
    // Positional arguments are left out, since they have no name to type.
    if (!option.positional) names.insert(names.end(), option.names.begin(), option.names.end());
  }
  return names;
}

std::vector<std::string> subcommandNames(const std::vector<CommandEntry>& table) {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < table.size(); ++i) names.push_back(table[i].name);
  return names;
}

std::string bashScript(const std::vector<CommandEntry>& table) {
  std::string options;
  std::string values;
  for (const CommandEntry& command : table) {
    // The script's command variable stays empty until a subcommand is seen on the line, so the
    // program's own options go under the empty key.
    const std::string key = command.name == "veldot" ? "" : command.name;
    options += "    \"" + key + "\") options='" + joined(optionNames(command), " ") + "'" +
               (takesFile(command) ? "; files=1" : "") + " ;;\n";
    for (const OptionEntry& option : command.options) {
      // An option without a value gets no case, so the word after it is completed like any other.
      if (option.positional || option.valueName.empty()) continue;
      std::vector<std::string> cases;
      // The label pairs command and option, as in reveal:--view, because the same option name may
      // take different values in different commands.
      for (const std::string& name : option.names) cases.push_back(key + ":" + name);
      // A list of words goes before file names; a value that is neither gets an empty reply, so
      // that no option names are offered in its place.
      const std::string reply =
          !option.words.empty()
              ? "COMPREPLY=($(compgen -W '" + joined(option.words, " ") + "' -- \"$cur\"))"
          : option.takesFile ? "compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))"
                             : "COMPREPLY=()";
      values += "    " + joined(cases, "|") + ") " + reply + "; return ;;\n";
    }
  }
  // In the script, the case on the previous word comes first and returns, so a value is completed
  // before option names, subcommands or files are thought of. The loop over the words stops at the
  // first subcommand, so a later word of the same name cannot change the command.
  return "# bash completion for veldot, written by `veldot completions bash`.\n"
         "_veldot() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
         "  local command='' options='' files='' i\n"
         "  # --name=value: bash splits the word at the '='.\n"
         "  if [[ $cur == = ]]; then cur=''; fi\n"
         "  if [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      " +
         joined(subcommandNames(table), "|") +
         ") command=${COMP_WORDS[i]}; break ;;\n"
         "    esac\n"
         "  done\n"
         "  case \"$command:$prev\" in\n" +
         values +
         "  esac\n"
         "  case \"$command\" in\n" +
         options +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "  elif [[ -z $command ]]; then\n"
         "    COMPREPLY=($(compgen -W '" +
         joined(subcommandNames(table), " ") +
         "' -- \"$cur\"))\n"
         "  elif [[ -n $files ]]; then\n"
         "    compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\"))\n"
         "  else\n"
         "    COMPREPLY=()\n"
         "  fi\n"
         "}\n"
         "complete -F _veldot veldot\n";
}

// A description inside zsh's brackets: its own brackets and backslashes escaped.
std::string zshDescription(const std::string& help) {
  std::string out;
  // The order matters: the help is shortened as plain text, then brackets are escaped, and quotes
  // come last. Escaping after quoting would double the backslash in '\'' and break the quoting.
  for (const char c : shortHelp(help)) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return quoted(out, "'\\''");
}

std::string zshAction(const OptionEntry& option) {
  if (!option.words.empty()) return "(" + joined(option.words, " ") + ")";
  // A single space tells _arguments that a value is needed but that there is nothing to offer for
  // it.
  return option.takesFile ? "_files" : " ";
}

std::string zshSpecs(const CommandEntry& command) {
  std::string specs;
  for (const OptionEntry& option : command.options) {
    // Cut at the first colon, since colons separate the fields of an _arguments spec; without one
    // the whole name is kept.
    const std::string value = option.valueName.substr(0, option.valueName.find(':'));
    if (option.positional) {
      // A file argument with the value name FILE becomes ':FILE:_files', with a star in front when
      // it may be repeated.
      specs += "    '" + std::string(option.repeated ? "*" : "") + ":" + value + ":" +
               zshAction(option) + "' \\\n";
      continue;
    }
    // Each spelling gets a spec of its own. All specs end in a backslash that continues the shell
    // line, so the caller must put more of the command after them.
    for (const std::string& name : option.names) {
      specs += "    '" + name + "[" + zshDescription(option.help) + "]" +
               (option.valueName.empty() ? "" : ":" + value + ":" + zshAction(option)) + "' \\\n";
    }
  }
  return specs;
}

std::string zshScript(const std::vector<CommandEntry>& table) {
  std::string functions;
  std::string commands;
  std::string dispatch;
  // One pass fills three parts of the script for each subcommand: its function, its line in the
  // list of commands, and the case that calls the function.
  for (std::size_t i = 1; i < table.size(); ++i) {
    const CommandEntry& command = table[i];
    functions += "_veldot_" + command.name + "() {\n  _arguments \\\n" + zshSpecs(command) +
                 "    && return 0\n}\n\n";
    commands +=
        "    '" + command.name + ":" + quoted(shortHelp(command.description), "'\\''") + "'\n";
    dispatch += "        " + command.name + ") _veldot_" + command.name + " ;;\n";
  }
  // The #compdef tag must stay on the first line, where zsh's completion system looks for it. The
  // function completes the program's options and the command name, then hands the remaining words
  // to the function of the command in $line[1].
  return "#compdef veldot\n"
         "# zsh completion for veldot, written by `veldot completions zsh`.\n\n" +
         functions +
         "_veldot() {\n"
         "  local curcontext=$curcontext state line\n"
         "  local -a commands\n"
         "  commands=(\n" +
         commands +
         "  )\n"
         "  _arguments -C \\\n" +
         zshSpecs(table.front()) +
         "    '1:command:->command' \\\n"
         "    '*::argument:->argument'\n"
         "  case $state in\n"
         "    command) _describe -t commands 'veldot command' commands ;;\n"
         "    argument)\n"
         "      case $line[1] in\n" +
         dispatch +
         "      esac ;;\n"
         "  esac\n"
         "}\n\n"
         "_veldot \"$@\"\n";
}

std::string fishScript(const std::vector<CommandEntry>& table) {
  // The -f line turns file names off for the whole program; the entries that take files turn them
  // on again with -F.
  std::string script =
      "# fish completion for veldot, written by `veldot completions fish`.\n"
      "complete -c veldot -f\n";
  for (const CommandEntry& command : table) {
    const bool top = command.name == "veldot";
    // The program's own options are offered until a subcommand has been typed, and a subcommand's
    // options only after it.
    const std::string condition =
        top ? "__fish_use_subcommand" : "'__fish_seen_subcommand_from " + command.name + "'";
    const std::string start = "complete -c veldot -n " + condition;
    if (!top) {
      script += "complete -c veldot -n __fish_use_subcommand -a " + command.name + " -d '" +
                quoted(shortHelp(command.description), "\\'") + "'\n";
    }
    for (const OptionEntry& option : command.options) {
      if (option.positional) {
        if (option.takesFile) script += start + " -F\n";
        continue;
      }
      std::string line = start;
      for (const std::string& name : option.names) {
        // fish wants names without their dashes: --jobs becomes -l jobs and -j becomes -s j, all
        // on one line, so that they count as one option.
        line += name.compare(0, 2, "--") == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
      }
      // -x asks for a value and shuts out file names, while -r -F asks for one and offers them. A
      // flag without a value gets neither.
      if (!option.words.empty()) {
        line += " -x -a '" + joined(option.words, " ") + "'";
      } else if (option.takesFile) {
        line += " -r -F";
      } else if (!option.valueName.empty()) {
        line += " -x";
      }
      script += line + " -d '" + quoted(shortHelp(option.help), "\\'") + "'\n";
    }
  }
  return script;
}

}  // namespace

std::optional<std::string> completionScript(const std::vector<CommandEntry>& table,
                                            const std::string& shell) {
  if (shell == "bash") return bashScript(table);
  if (shell == "zsh") return zshScript(table);
  if (shell == "fish") return fishScript(table);
  // Shell names are compared exactly, and the caller has to deal with one that is not known here.
  return std::nullopt;
}

}  // namespace veldot::cli
