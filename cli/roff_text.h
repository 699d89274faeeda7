// Text for the roff of a manual page: plain text escaped, and the lead of a docs page (Markdown)
// turned into paragraphs and examples.
#pragma once

#include <string>
#include <vector>

namespace veldot::cli {

// text with roff's special characters escaped, safe anywhere in a line: backslashes, hyphens
// (so that options print as typed), and a leading dot or quote that would start a request.
std::string roffText(const std::string& text);

// What a docs page says before its first section: the summary after "# name: " in its title,
// its paragraphs in roff (inline code bold, emphasis italic, links as their text; tables and
// pictures left out, the option list of the page standing in for them) and its shell examples.
struct PageLead {
  std::string summary;
  std::vector<std::string> paragraphs;
  std::vector<std::string> examples;  // lines, as typed
};
PageLead leadOf(const std::string& markdown);

}  // namespace veldot::cli
