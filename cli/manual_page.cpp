/*
 * Builds one command's manual page as a single roff string. manualPage looks the command up in the
 * table, then appends the sections in the order the reader sees them, handing the same string to
 * the add helpers for the longer ones. Names, descriptions and help texts pass through roffText as
 * they are joined to the roff requests, while the lead's paragraphs go in unchanged. The name
 * "veldot" selects the variant with the command list.
 */
#include "manual_page.h"

#include <cctype>

#include "exit_code.h"

namespace veldot::cli {

namespace {

// toupper is undefined for negative values, which a plain char can hold for bytes above 0x7f,
// hence the cast to unsigned char first.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string pageName(const std::string& command) {
  return command == "veldot" ? command : "veldot-" + command;
}

// "Render the scene." -> "render the scene", for the NAME line.
std::string summaryOf(const CommandEntry& command, const std::optional<PageLead>& lead) {
  // A lead's summary is used exactly as written; only the description below is reshaped. An empty
  // summary counts as none.
  if (lead && !lead->summary.empty()) return lead->summary;
  std::string summary = command.description;
  // Emptiness is tested again after the pop because a description of just "." is empty by then.
  if (!summary.empty() && summary.back() == '.') summary.pop_back();
  if (!summary.empty()) summary[0] = static_cast<char>(std::tolower(summary[0]));
  return summary;
}

// "\fB\-o\fR, \fB\-\-output\fR \fIFILE\fR"
std::string optionHeading(const OptionEntry& option) {
  // entryOf gives a positional exactly one name, so front() is valid here.
  if (option.positional) return "\\fI" + roffText(option.names.front()) + "\\fR";
  std::string heading;
  for (const std::string& name : option.names) {
    heading += (heading.empty() ? "\\fB" : ", \\fB") + roffText(name) + "\\fR";
  }
  if (!option.valueName.empty()) heading += " \\fI" + roffText(option.valueName) + "\\fR";
  return heading;
}

// A heading is written whenever the group differs from the previous option's, so groups A, A, B
// give one .SS, for B. The first group stands directly under OPTIONS. The table must keep a
// group's options together, or its heading appears twice.
void addOptions(std::string& page, const CommandEntry& command) {
  std::string group;
  bool first = true;
  for (const OptionEntry& option : command.options) {
    if (!first && option.group != group) page += ".SS \"" + roffText(option.group) + "\"\n";
    first = false;
    group = option.group;
    std::string help = option.help;
    if (option.required) help += " (required)";
    page += ".TP\n" + optionHeading(option) + "\n" + roffText(help) + "\n";
  }
}

void addExitStatus(std::string& page) {
  page += ".SH \"EXIT STATUS\"\n";
  // The codes are listed by hand: a new ExitCode shows up in the pages only once it is added here.
  for (const ExitCode code : {ExitCode::kSuccess, ExitCode::kInputOutput, ExitCode::kUsage}) {
    page += ".TP\n.B " + std::to_string(toInt(code)) + "\n" + roffText(meaningOf(code)) + "\n";
  }
}

void addSeeAlso(std::string& page, const std::vector<CommandEntry>& table,
                const std::string& command) {
  page += ".SH \"SEE ALSO\"\n";
  std::string pages;
  for (const CommandEntry& entry : table) {
    if (entry.name == command) continue;
    pages += (pages.empty() ? "" : ",\n") + std::string("\\fB") + roffText(pageName(entry.name)) +
             "\\fR(1)";
  }
  page += pages + "\n";
}

// veldot(1): the commands, the shell completions, and the command's own options.
void addCommandList(std::string& page, const std::vector<CommandEntry>& table) {
  page += ".SH COMMANDS\n";
  for (const CommandEntry& entry : table) {
    if (entry.name == "veldot") continue;
    page += ".TP\n\\fB" + roffText(entry.name) + "\\fR\n" + roffText(entry.description) +
            " See \\fB" + roffText(pageName(entry.name)) + "\\fR(1).\n";
  }
  page +=
      ".SH \"SHELL COMPLETION\"\n"
      "\\fBveldot completions bash\\fR, \\fBzsh\\fR or \\fBfish\\fR writes the completion "
      "script of that shell for every command, option, option value and file argument, "
      "e.g.\n"
      ".PP\n.nf\n.RS\nsource <(veldot completions bash)\n.RE\n.fi\n";
}

}  // namespace

std::string manualPage(const std::vector<CommandEntry>& table, const std::string& command,
                       const std::string& version, const std::optional<PageLead>& lead) {
  const CommandEntry* entry = nullptr;
  for (const CommandEntry& candidate : table) {
    // The search runs on to the end, so the last of several entries with the same name would win.
    // The pointer refers into table and is used only during this call.
    if (candidate.name == command) entry = &candidate;
  }
  // An unknown command gives an empty string, not an exception, so the caller has to test for it.
  if (entry == nullptr) return {};
  const std::string name = pageName(command);
  // No hyphenation and a ragged right edge: option names and values stay whole, as typed.
  std::string page = ".TH " + roffText(upper(name)) + " 1 \"\" \"" + roffText(version) +
                     "\" \"veldot manual\"\n.nh\n.ad l\n";
  page += ".SH NAME\n" + roffText(name) + " \\- " + roffText(summaryOf(*entry, lead)) + "\n";
  page += ".SH SYNOPSIS\n.B " + roffText(usageOf(*entry)) + "\n";
  page += ".SH DESCRIPTION\n" + roffText(entry->description) + "\n";
  if (lead) {
    // No roffText here: any roff markup in a paragraph takes effect.
    for (const std::string& paragraph : lead->paragraphs) page += ".PP\n" + paragraph + "\n";
  }
  if (command == "veldot") addCommandList(page, table);
  page += ".SH OPTIONS\n";
  addOptions(page, *entry);
  if (lead && !lead->examples.empty()) {
    page += ".SH EXAMPLES\n.nf\n";
    // Between .nf and .fi roff does not fill lines, so each example line stays a line of its own.
    for (const std::string& line : lead->examples) page += roffText(line) + "\n";
    page += ".fi\n";
  }
  addExitStatus(page);
  addSeeAlso(page, table, command);
  return page;
}

}  // namespace veldot::cli
