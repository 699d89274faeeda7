/*
 * Turns plain text and a small part of Markdown into roff. leadOf reads a page line by line, joins
 * lines into paragraphs and passes each to inlineRoff, which cuts out code, emphasis and links and
 * calls itself on the contents of the last two. Plain stretches end up in escaped, which leaves
 * bytes from 0x80 up to unicodeEscape. A leading dot or quote matters only at the start of a line,
 * so roffText and leadOf guard it last, on the finished string.
 */
#include "roff_text.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

namespace veldot::cli {

namespace {

// A UTF-8 sequence from text[i] as groff's \[uXXXX], so that the page needs no input encoding;
// i is left on its last byte.
std::string unicodeEscape(const std::string& text, std::size_t& i) {
  // Read as unsigned because char may be signed, and a negative value would fail the comparisons
  // below.
  const auto lead = static_cast<unsigned char>(text[i]);
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // The shifted mask keeps the lead byte's own bits of the code. For E2 80 94, extra is 2 and the
  // mask 0x0F, leaving 2; the loop then makes 0x80 and 0x2014, written as \[u2014].
  uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
  // The size test keeps a sequence cut off by the end of the text from reading past it.
  for (int k = 0; k < extra && i + 1 < text.size(); ++k) {
    code = code << 6 | (static_cast<unsigned char>(text[++i]) & 0x3Fu);
  }
  char hex[16];
  std::snprintf(hex, sizeof hex, "\\[u%04X]", static_cast<unsigned>(code));
  return hex;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      out += unicodeEscape(text, i);
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Where the run of marker that closes the one at from begins, or npos.
std::size_t closing(const std::string& text, std::size_t from, const std::string& marker) {
  // The search starts behind the opening marker, which would otherwise be found as its own end.
  return text.find(marker, from + marker.size());
}

// One paragraph of Markdown, its inline marks as roff fonts.
std::string inlineRoff(const std::string& text) {
  std::string out;
  std::string plain;
  const auto flush = [&] {
    out += escaped(plain);
    plain.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '|') {  // a bar escaped for a table
      plain += '|';
      ++i;
      continue;
    }
    // Two stars are tried before one, or the opening of bold text would be read as an emphasis
    // mark.
    const std::string marker = text.compare(i, 2, "**") == 0 ? "**"
                               : c == '`' || c == '*'        ? std::string(1, c)
                                                             : "";
    const std::size_t end = marker.empty() ? std::string::npos : closing(text, i, marker);
    // A marker with no partner, or with nothing before its partner, falls through and is kept as
    // an ordinary character, as the star in "2 * 3".
    if (end != std::string::npos && end > i + marker.size()) {
      flush();
      const std::string inner = text.substr(i + marker.size(), end - i - marker.size());
      // Code is only escaped, so stars and brackets inside it stay as typed; bold and emphasised
      // text is searched again for marks.
      out += (marker == "*" ? "\\fI" : "\\fB") +
             (marker == "`" ? escaped(inner) : inlineRoff(inner)) + "\\fR";
      // Stops on the closing marker's last character, as the loop's own step moves past it.
      i = end + marker.size() - 1;
      continue;
    }
    const std::size_t textEnd = c == '[' ? text.find("](", i) : std::string::npos;
    const std::size_t linkEnd = textEnd == std::string::npos ? textEnd : text.find(')', textEnd);
    if (linkEnd != std::string::npos) {  // [text](where): the text alone
      flush();
      out += inlineRoff(text.substr(i + 1, textEnd - i - 1));
      i = linkEnd;
      continue;
    }
    plain += c;
  }
  flush();
  return out;
}

bool startsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string roffText(const std::string& text) {
  const std::string out = escaped(text);
  // \& prints nothing but takes the first place in the line, so roff no longer sees a request
  // there.
  return !out.empty() && (out[0] == '.' || out[0] == '\'') ? "\\&" + out : out;
}

PageLead leadOf(const std::string& markdown) {
  PageLead lead;
  std::istringstream lines(markdown);
  std::string line;
  std::string paragraph;
  bool inExample = false;
  const auto endParagraph = [&] {
    if (!paragraph.empty()) {
      const std::string roff = inlineRoff(paragraph);
      lead.paragraphs.push_back(roff[0] == '.' || roff[0] == '\'' ? "\\&" + roff : roff);
    }
    paragraph.clear();
  };
  while (std::getline(lines, line)) {
    if (startsWith(line, "```")) {
      endParagraph();
      inExample = !inExample;
      continue;
    }
    // Tested before the headings, so that a shell comment starting with "# " inside an example is
    // kept as a line of it.
    if (inExample) {
      lead.examples.push_back(line);
      continue;
    }
    if (startsWith(line, "## ")) break;
    if (startsWith(line, "# ")) {
      const std::size_t colon = line.find(": ");
      // "# veldot reveal: Recover depth" gives "Recover depth"; a title without a colon gives all
      // that follows "# ".
      lead.summary = colon == std::string::npos ? line.substr(2) : line.substr(colon + 2);
      continue;
    }
    if (line.empty() || startsWith(line, "|") || startsWith(line, "![")) {
      endParagraph();
      continue;
    }
    paragraph += (paragraph.empty() ? "" : " ") + line;
  }
  // The last paragraph is still open when the text ends or a section heading breaks off the loop
  // without a blank line before it.
  endParagraph();
  return lead;
}

}  // namespace veldot::cli
