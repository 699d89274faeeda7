/*
 * Reads an OFF model in one forward pass: keyword, counts, vertices, then faces. A line reader
 * holds the position and the line number, and hands out each line's words as views into the file's
 * bytes, so readOff must ask for lines in the order the format lays them down. Counts are checked
 * before memory is reserved for them, and indices before they are stored, so the triangles
 * returned refer only to vertices that were read.
 */
#include "off_reader.h"

#include <charconv>
#include <string_view>

namespace veldot::depth {

namespace {

// Borrows both the text and the name, and the words it returns point into that text, so the bytes
// and the name must outlive it and them.
class OffLines {
 public:
  OffLines(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  // The line reported is the last one taken by next(), counted from 1.
  [[noreturn]] void fail(const std::string& what) const {
    throw Error(Error::Kind::Input, name_ + ": not a readable off model (" + what + ", line " +
                                        std::to_string(lineNumber_) + ")");
  }

  // The words of the next line with anything in it but a comment; fails at the end of the text.
  std::vector<std::string_view> next(const char* expected) {
    while (at_ < text_.size()) {
      std::size_t end = text_.find('\n', at_);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(at_, end - at_);
      // For a last line without a newline this lands one past the size, which ends the loop on the
      // next call.
      at_ = end + 1;
      // Blank and comment lines are counted as well, so the number in a message matches the file.
      ++lineNumber_;
      if (const auto hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
      }
      std::vector<std::string_view> words;
      std::size_t from = 0;
      while (from < line.size()) {
        while (from < line.size() && isBlank(line[from])) ++from;
        std::size_t to = from;
        while (to < line.size() && !isBlank(line[to])) ++to;
        if (to > from) words.push_back(line.substr(from, to - from));
        from = to;
      }
      if (!words.empty()) return words;
    }
    fail(std::string("the file ends where ") + expected + " should be");
  }

  // The whole word must be a number of the type asked for: as a count, "3.5" stops at the dot and
  // fails, "-1" fails because from_chars takes no minus sign for unsigned types, and a value too
  // large for the type gives an error.
  template <typename Number>
  Number number(std::string_view word, const char* what) const {
    Number value{};
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);  // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc{} || end != word.data() + word.size()) {
      fail(std::string("'") + std::string(word.substr(0, 20)) + "' is not " + what);
    }
    return value;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  std::size_t lineNumber_ = 0;
};

// [ST][C][N]OFF; 4OFF, nOFF and binary files are not taken.
bool isKeyword(std::string_view word) {
  if (word.size() < 3 || word.substr(word.size() - 3) != "OFF") return false;
  std::string_view prefix = word.substr(0, word.size() - 3);
  if (prefix.substr(0, 2) == "ST") prefix.remove_prefix(2);
  if (!prefix.empty() && prefix[0] == 'C') prefix.remove_prefix(1);
  if (!prefix.empty() && prefix[0] == 'N') prefix.remove_prefix(1);
  return prefix.empty();
}

}  // namespace

Mesh readOff(const std::vector<uint8_t>& bytes, const std::string& name) {
  OffLines lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
  std::vector<std::string_view> words = lines.next("the OFF keyword");
  if (!isKeyword(words[0])) lines.fail("no OFF keyword (4OFF, nOFF and binary OFF are not read)");
  // The counts may follow the keyword on its own line: "OFF 8 6 12" leaves 8, 6 and 12, and only a
  // bare keyword makes the next line be read. A third number is ignored.
  words.erase(words.begin());
  if (words.empty()) words = lines.next("the vertex and face counts");
  if (words.size() < 2) lines.fail("no vertex and face counts");
  const auto vertices = lines.number<std::size_t>(words[0], "a vertex count");
  const auto faces = lines.number<std::size_t>(words[1], "a face count");
  // Every vertex and face takes a line of at least two bytes.
  if (faces > kMaxTriangles) {
    throw Error(Error::Kind::Input, name + ": the model has more than " +
                                        std::to_string(kMaxTriangles) +
                                        " triangles, too many to draw");
  }
  // No face uses more corners than three a triangle it is drawn as.
  if (vertices > 3 * kMaxTriangles) {
    throw Error(Error::Kind::Input, name + ": the model has more than " +
                                        std::to_string(3 * kMaxTriangles) +
                                        " vertices, too many to draw");
  }
  // The two limits above come first because this sum could wrap on huge counts. A file of 300
  // bytes may declare at most 150 vertices and faces together, which also bounds the reserve
  // below.
  if (vertices + faces > bytes.size() / 2) lines.fail("the counts are more than the file holds");

  Mesh mesh;
  mesh.vertices.reserve(vertices);
  for (std::size_t v = 0; v < vertices; ++v) {
    words = lines.next("a vertex");
    if (words.size() < 3) lines.fail("a vertex of fewer than three coordinates");
    mesh.vertices.push_back({lines.number<double>(words[0], "a number"),
                             lines.number<double>(words[1], "a number"),
                             lines.number<double>(words[2], "a number")});
  }
  for (std::size_t f = 0; f < faces; ++f) {
    words = lines.next("a face");
    const auto count = lines.number<std::size_t>(words[0], "a vertex count");
    // next() never returns an empty list, so the subtraction cannot wrap. In "3 0 1 2 255 0 0" the
    // count 3 is within the 6 words that follow, and the colour after the indices is left unread.
    if (count > words.size() - 1) lines.fail("a face with fewer indices than it says");
    std::vector<uint32_t> corners;
    for (std::size_t c = 1; c <= count; ++c) {
      const auto index = lines.number<uint32_t>(words[c], "a vertex index");
      // Indices start at 0, so with 8 vertices the last valid one is 7.
      if (index >= vertices)
        lines.fail("a face names vertex " + std::to_string(index) + " of " +
                   std::to_string(vertices));
      corners.push_back(index);
    }
    // Corners 0 1 2 3 give the triangles 0 1 2 and 0 2 3; a face of n corners gives n - 2, and one
    // of fewer than three never enters the loop.
    for (std::size_t c = 2; c < corners.size(); ++c) {
      // The limit on faces does not bound the triangles, since one face can yield many, so it is
      // tested again before each is added.
      if (mesh.triangles.size() >= kMaxTriangles) {
        throw Error(Error::Kind::Input, name + ": the model has more than " +
                                            std::to_string(kMaxTriangles) +
                                            " triangles, too many to draw");
      }
      mesh.triangles.push_back({corners[0], corners[c - 1], corners[c]});
    }
  }
  // Covers a face count of zero as well as a file whose faces all have fewer than three corners.
  if (mesh.triangles.empty())
    throw Error(Error::Kind::Input, name + ": the model has no triangles");
  return mesh;
}

}  // namespace veldot::depth
