/*
 * Writes a picture as a binary Netpbm file: P6 for colour, P5 for grey, P4 for black and white.
 * The order is describe, begin, write, commit: begin puts the note into the header and fixes the
 * row width, and write converts row after row in one reused buffer before passing it to the output
 * file.
 */
#include <vector>

#include "output_file.h"
#include "picture_types.h"
#include "picture_writers.h"

namespace veldot::image {

namespace {

// Rec. 601 luma, as the pipeline reads depth.
uint32_t lumaOf(uint32_t colour) {
  // The weights add up to 1000 and the 500 rounds to nearest, so a grey keeps its value: 128 gives
  // 128500 / 1000 = 128.
  return (299u * redOf(colour) + 587u * greenOf(colour) + 114u * blueOf(colour) + 500u) / 1000u;
}

class PnmFile final : public PictureFile {
 public:
  PnmFile(const std::string& path, OutputFormat format) : file_(path), format_(format) {}

  OutputFormat format() const override { return format_; }
  // A comment line holds any text but a line break, which this one-line note never has.
  void describe(const std::string& description) override {
    // A line break would let the rest of the text be read as header fields, so such a text is
    // dropped whole.
    comment_ = description.find_first_of("\r\n") == std::string::npos ? description : "";
  }

  void begin(int width, int height) override {
    width_ = width;
    const char* magic = format_ == OutputFormat::kPpm   ? "P6"
                        : format_ == OutputFormat::kPgm ? "P5"
                                                        : "P4";
    std::string header = std::string(magic) + "\n" +
                         (comment_.empty() ? "" : "# " + comment_ + "\n") + std::to_string(width) +
                         " " + std::to_string(height) + "\n";
    // PBM has no maxval field; these bytes would be read as pixels there.
    if (format_ != OutputFormat::kPbm) header += "255\n";
    file_.write(reinterpret_cast<const uint8_t*>(header.data()), header.size());
  }

  void write(const uint32_t* rows, int count) override {
    const auto width = static_cast<std::size_t>(width_);
    for (int y = 0; y < count; ++y, rows += width) {
      row_.clear();
      if (format_ == OutputFormat::kPpm) {
        for (std::size_t x = 0; x < width; ++x) {
          row_.insert(row_.end(),
                      {static_cast<uint8_t>(redOf(rows[x])), static_cast<uint8_t>(greenOf(rows[x])),
                       static_cast<uint8_t>(blueOf(rows[x]))});
        }
      } else if (format_ == OutputFormat::kPgm) {
        for (std::size_t x = 0; x < width; ++x)
          row_.push_back(static_cast<uint8_t>(lumaOf(rows[x])));
      } else {
        row_.assign((width + 7) / 8, 0);  // 1 is black; rows are padded to whole bytes
        for (std::size_t x = 0; x < width; ++x) {
          // The leftmost pixel is the highest bit: in a row 10 wide, pixel 9 sets 0x40 in the
          // second byte.
          if (lumaOf(rows[x]) < 128) row_[x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
        }
      }
      file_.write(row_.data(), row_.size());
    }
  }

  void commit() override { file_.commit(); }

 private:
  OutputFile file_;
  OutputFormat format_;
  std::string comment_;
  int width_ = 0;
  std::vector<uint8_t> row_;
};

}  // namespace

std::unique_ptr<PictureFile> createPnmFile(const std::string& path, OutputFormat format) {
  return std::make_unique<PnmFile>(path, format);
}

}  // namespace veldot::image
