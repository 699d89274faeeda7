// Rows of a picture kept in an unnamed temporary file while the picture is too big to keep in
// memory, and read back in order, by one reader or several, each from the first row. A row is
// stored as a byte per pixel while its colours are among the first 256 the picture met (as most
// stereograms' are), else as three. A reader may run in another thread while rows are still
// being kept, over the bytes its caller knows to be complete (see bytesKept).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "colour_slots.h"

namespace veldot::image {

class RowSpill {
 public:
  // A spill for rows of width pixels. The file is made in $TMPDIR, or /tmp, unnamed (O_TMPFILE),
  // or named and unlinked at once where the file system has no unnamed files. Throws an input
  // Error when no such file can be made.
  explicit RowSpill(int width);
  ~RowSpill();
  RowSpill(const RowSpill&) = delete;
  RowSpill& operator=(const RowSpill&) = delete;

  // Keeps count rows; throws an input Error when the file cannot take them.
  void write(const uint32_t* rows, int count);
  // The bytes of the file that the rows written so far fill.
  uint64_t bytesKept() const { return bytesKept_; }
  // Whether a row kept needed more than the first 256 colours.
  bool manyColours() const { return manyColours_; }
  // The colours met in rows kept as bytes, in the order met, while there are at most 256.
  std::vector<uint32_t> coloursMet() const;
  std::size_t colourCount() const { return colourCount_; }

  // Rows read back from the first. Only the spill's write() changes what a reader reads, and a
  // reader reads only the bytes it is told are kept, so it may run beside the writer.
  class Reader {
   public:
    // A row as kept: a place a pixel among the colours met (see colours()), or its pixels.
    struct Row {
      const uint8_t* places = nullptr;
      const uint32_t* pixels = nullptr;
    };

    explicit Reader(const RowSpill& spill);
    // The next row, valid until the next call. Its bytes must lie within the first kept bytes of
    // the file. Throws an input Error when the file cannot be read.
    Row next(uint64_t kept);
    // The colours places name: those met before the row was kept are there.
    const uint32_t* colours() const { return spill_.colours_.data(); }

   private:
    void readBytes(uint8_t* bytes, std::size_t count, uint64_t kept);

    const RowSpill& spill_;
    std::vector<uint8_t> bytes_;  // a chunk of the file
    uint64_t chunkEnd_ = 0;       // the file offset just past bytes_
    std::size_t offset_ = 0;      // in bytes_
    std::vector<uint8_t> stored_;
    std::vector<uint32_t> row_;
  };

 private:
  // Writes the places of row's pixels to out, up to the first pixel whose colour would be the
  // 257th met; returns how many.
  std::size_t placesOf(const uint32_t* row, uint8_t* out);
  void writeBytes(const uint8_t* bytes, std::size_t count);
  [[noreturn]] void fail(const char* what, int error) const;

  int width_;
  int fd_ = -1;
  std::string directory_;
  // The first 256 colours met, in the order met: entries never change once written, so a reader
  // may look up those its rows name while the writer adds more.
  std::array<uint32_t, 256> colours_{};
  std::size_t colourCount_ = 0;
  std::unordered_map<uint32_t, uint8_t> indexOf_;  // their places in colours_
  ColourSlots recent_;                             // places looked up lately
  std::vector<uint8_t> bytes_;                     // rows on their way out
  uint64_t bytesKept_ = 0;
  bool manyColours_ = false;
};

}  // namespace veldot::image
