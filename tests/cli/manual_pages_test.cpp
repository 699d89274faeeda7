// The manual pages and the completion scripts against --help: every command, and every option
// that --help lists for it, is in its rendered manual page and in each shell's completions
// (bash's asked as the shell asks it, by running the completion function).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_veldot.h"

namespace {

const std::vector<std::string> kCommands = {"render", "demo",   "animate",
                                            "apply",  "reveal", "depth"};

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The option names of --help's listing: the first column of every line that starts with an
// option, e.g. "  -o,--output FILE REQUIRED" gives -o and --output.
std::vector<std::string> helpOptions(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("  -", 0) != 0) continue;
    std::istringstream column(line.substr(2, line.find(' ', 2) - 2));
    for (std::string name; std::getline(column, name, ',');) names.push_back(name);
  }
  return names;
}

// name appears in text as a whole word: not as a part of a longer option.
bool hasWord(const std::string& text, const std::string& name) {
  const auto wordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool startsWord = at == 0 || !wordChar(text[at - 1]);
    const std::size_t end = at + name.size();
    if (startsWord && (end == text.size() || !wordChar(text[end]))) return true;
  }
  return false;
}

// The lines of a script between "first" and the next line that is "}": one zsh function.
std::string between(const std::string& text, const std::string& first) {
  const std::size_t start = text.find(first);
  if (start == std::string::npos) return {};
  return text.substr(start, text.find("\n}\n", start) - start);
}

// The lines of the fish script whose condition is condition.
std::string linesWith(const std::string& text, const std::string& condition) {
  std::istringstream lines(text);
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(condition) != std::string::npos) found += line + "\n";
  }
  return found;
}

class ManualPages : public fixture::ScratchTest {
 protected:
  // What bash's completion function offers for the words, the last one being completed.
  std::string bashOffers(const std::vector<std::string>& words) {
    std::string array;
    for (const std::string& word : words) array += " '" + word + "'";
    const std::string script = "source '" VELDOT_COMPLETIONS_DIR "/veldot'; COMP_WORDS=(" + array +
                               "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                               "; _veldot; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const fixture::RunResult run = fixture::runProgram("/bin/bash", {"-c", script}, path(""));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
  }

  // The page as man shows it, through groff, with no hyphenation to break a name.
  std::string renderedPage(const std::string& page) {
    const fixture::RunResult run = fixture::runProgram(
        "/usr/bin/groff", {"-man", "-Tutf8", "-ww", "-P-cbou", VELDOT_MAN_DIR "/" + page},
        path(""));
    EXPECT_EQ(run.exitCode, 0) << page;
    EXPECT_EQ(run.err, "") << page;  // groff's warnings: the roff must be clean
    return run.out;
  }
};

TEST_F(ManualPages, ListEveryCommandAndEveryOptionOfHelp) {
  const std::string zsh = fileText(VELDOT_COMPLETIONS_DIR "/_veldot");
  const std::string fish = fileText(VELDOT_COMPLETIONS_DIR "/veldot.fish");
  const std::string topPage = renderedPage("veldot.1");
  const std::string bashCommands = bashOffers({"veldot", ""});
  for (const std::string& command : kCommands) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(hasWord(topPage, "veldot-" + command + "(1)"));
    EXPECT_TRUE(hasWord(bashCommands, command));
    EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos);
    EXPECT_NE(fish.find("__fish_use_subcommand -a " + command + " "), std::string::npos);
  }

  std::vector<std::string> pages = {""};
  pages.insert(pages.end(), kCommands.begin(), kCommands.end());
  for (const std::string& command : pages) {
    SCOPED_TRACE(command.empty() ? "veldot" : command);
    const bool top = command.empty();
    const fixture::RunResult help = veldot(top ? std::vector<std::string>{"--help"}
                                               : std::vector<std::string>{command, "--help"});
    const std::vector<std::string> options = helpOptions(help.out);
    ASSERT_GE(options.size(), 2u) << help.out;  // --help and --version at least

    const std::string page = renderedPage(top ? "veldot.1" : "veldot-" + command + ".1");
    const std::string bash = bashOffers(top ? std::vector<std::string>{"veldot", "-"}
                                            : std::vector<std::string>{"veldot", command, "-"});
    const std::string zshPart = between(zsh, top ? "\n_veldot() {" : "_veldot_" + command + "() {");
    const std::string fishPart = linesWith(
        fish, top ? "-n __fish_use_subcommand -" : "__fish_seen_subcommand_from " + command + "'");
    for (const std::string& option : options) {
      SCOPED_TRACE(option);
      EXPECT_TRUE(hasWord(page, option));
      EXPECT_TRUE(hasWord(bash, option));
      EXPECT_NE(zshPart.find("'" + option + "["), std::string::npos);
      const std::string fishName =
          option.rfind("--", 0) == 0 ? "-l " + option.substr(2) : "-s " + option.substr(1);
      EXPECT_TRUE(hasWord(fishPart, fishName));
    }
  }
}

// The values an option lists are offered as its completions, and its file arguments as files.
TEST_F(ManualPages, BashOffersAnOptionsValuesAndFiles) {
  writeBytes("depth.png", {1});
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"veldot", "render", "--renderer", ""}, "doit\ndoit2\nrdsgen\n"},
      {{"veldot", "reveal", "--view", "c"}, "cross\n"},
      {{"veldot", "render", "--renderer", "=", "doit"}, "doit\ndoit2\n"},
      {{"veldot", "demo", "--format", "w"}, "webp\n"},
      {{"veldot", "render", "dep"}, "depth.png\n"},
      {{"veldot", "render", "-o", "dep"}, "depth.png\n"},
      {{"veldot", "demo", "--strip-width", ""}, "\n"},  // a number: nothing to offer
      {{"veldot", "rev"}, "reveal\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(bashOffers(c.words), c.offered);
  }
}

}  // namespace
