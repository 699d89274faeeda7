// Rows of a picture kept in an unnamed temporary file while the picture is too big to keep in
// memory, and read back once, in order. A row is stored as a byte per pixel while its colours
// are among the first 256 the picture met (as most stereograms' are), else as three.
#pragma once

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
  // The next row kept, from the first; valid until the next call. Throws an input Error when the
  // file cannot be read.
  const uint32_t* nextRow();

 private:
  void writeBytes(const uint8_t* bytes, std::size_t count);
  void readBytes(uint8_t* bytes, std::size_t count);
  [[noreturn]] void fail(const char* what, int error) const;

  int width_;
  int fd_ = -1;
  std::string directory_;
  std::vector<uint32_t> colours_;                  // the first 256 met, in the order met
  std::unordered_map<uint32_t, uint8_t> indexOf_;  // their places in colours_
  ColourSlots recent_;                             // places looked up lately
  std::vector<uint8_t> stored_;                    // one row as kept
  std::vector<uint8_t> bytes_;                     // rows on their way out or in
  std::vector<uint32_t> row_;                      // the row read back
  std::size_t readOffset_ = 0;                     // in bytes_, while reading back
  std::size_t readEnd_ = 0;
  bool reading_ = false;
};

}  // namespace veldot::image
