/*
 * Keeps rows of pixels in a temporary file and hands them back through readers that each hold
 * their own position. A row becomes a tag byte followed by either one place a pixel in a shared
 * table of up to 256 colours, or three colour bytes a pixel. Writing tries the short form first
 * and turns to the long one when the table has no room for a new colour; reading picks the form by
 * the tag. A reader is told how much of the file is complete and fetches nothing beyond that.
 */
#include "row_spill.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input_failure.h"

namespace veldot::image {

namespace {

constexpr uint8_t kIndexed = 0;  // a row of one-byte places in the colours met
constexpr uint8_t kRgb = 1;      // a row of three bytes a pixel, red first
constexpr std::size_t kReadChunk = 1 << 20;

// An empty TMPDIR counts as unset.
std::string temporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && directory[0] != '\0' ? directory : "/tmp";
}

int makeUnnamedFile(const std::string& directory) {
#ifdef O_TMPFILE
  // Any failure here, not just a file system without O_TMPFILE, leads on to the named file below.
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string path = directory + "/veldot-rows-XXXXXX";
  const int named = ::mkostemp(path.data(), O_CLOEXEC);
  // The file lives on without a name until its descriptor is closed, so nothing is left to remove
  // later.
  if (named >= 0) ::unlink(path.c_str());
  return named;
}

}  // namespace

// The directory is worked out twice because fd_ is initialised before directory_, which fail()
// needs for its message.
RowSpill::RowSpill(int width)
    : width_(width), fd_(makeUnnamedFile(temporaryDirectory())), directory_(temporaryDirectory()) {
  if (fd_ < 0) fail("cannot make a temporary file in", errno);
}

RowSpill::~RowSpill() {
  if (fd_ >= 0) ::close(fd_);
}

void RowSpill::fail(const char* what, int error) const {
  failInputOutput(std::string(what) + " " + directory_ + ": " + std::strerror(error));
}

std::vector<uint32_t> RowSpill::coloursMet() const {
  return std::vector<uint32_t>(colours_.begin(), colours_.begin() + colourCount_);
}

void RowSpill::write(const uint32_t* rows, int count) {
  const auto width = static_cast<std::size_t>(width_);
  // Room for the longest form of every row: 2 rows of 100 pixels get 602 bytes, though only 202
  // are written out if both fit the table.
  bytes_.resize(static_cast<std::size_t>(count) * (1 + 3 * width));
  uint8_t* out = bytes_.data();
  for (int y = 0; y < count; ++y) {
    const uint32_t* row = rows + y * width;
    uint8_t* start = out;
    *out++ = kIndexed;
    // A smaller result means the table ran out part way: the row is begun again from its tag, over
    // the places already put down.
    if (placesOf(row, out) == width) {
      out += width;
      continue;
    }
    manyColours_ = true;
    out = start;
    *out++ = kRgb;
    // Red is the lowest byte, so 0x00332211 is kept as 11 22 33; the top byte is dropped and reads
    // back as 0.
    for (std::size_t x = 0; x < width; ++x) {
      *out++ = static_cast<uint8_t>(row[x]);
      *out++ = static_cast<uint8_t>(row[x] >> 8);
      *out++ = static_cast<uint8_t>(row[x] >> 16);
    }
  }
  const auto length = static_cast<std::size_t>(out - bytes_.data());
  writeBytes(bytes_.data(), length);
  // Counted only once the whole batch is written, so a failed write never adds to what readers may
  // be told is there.
  bytesKept_ += length;
}

std::size_t RowSpill::placesOf(const uint32_t* row, uint8_t* out) {
  const auto width = static_cast<std::size_t>(width_);
  // Nearly every pixel's colour is in the table of places looked up lately: blocks of pixels
  // are checked with one branch, not one a pixel, and done again one by one when it fails.
  constexpr std::size_t kBlock = 16;
  std::size_t x = 0;
  while (x < width) {
    const std::size_t end = std::min(width, x + kBlock);
    if (end - x == kBlock) {
      // Stays 0 only if all 16 slots hold exactly the colours asked for; otherwise the places just
      // stored may be wrong, and the loop below overwrites them.
      uint32_t missing = 0;
      for (std::size_t k = x; k < end; ++k) {
        const uint32_t colour = row[k] & 0x00FFFFFFu;
        const ColourSlots::Slot& slot = recent_[colour];
        missing |= slot.colour ^ colour;
        out[k] = static_cast<uint8_t>(slot.value);
      }
      if (missing == 0) {
        x = end;
        continue;
      }
    }
    for (; x < end; ++x) {
      const uint32_t colour = row[x] & 0x00FFFFFFu;
      ColourSlots::Slot& slot = recent_[colour];
      if (slot.colour != colour) {
        auto found = indexOf_.find(colour);
        if (found == indexOf_.end()) {
          if (colourCount_ == colours_.size()) return x;
          // The count is below 256 here, so the place fits a byte.
          found = indexOf_.emplace(colour, static_cast<uint8_t>(colourCount_)).first;
          colours_[colourCount_++] = colour;
        }
        slot = ColourSlots::Slot{colour, found->second};
      }
      out[x] = static_cast<uint8_t>(slot.value);
    }
  }
  return width;
}

void RowSpill::writeBytes(const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    const ssize_t wrote = ::write(fd_, bytes, count);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      fail("cannot keep rows in a temporary file in", errno);
    }
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
}

RowSpill::Reader::Reader(const RowSpill& spill)
    : spill_(spill),
      stored_(3 * static_cast<std::size_t>(spill.width_)),
      row_(static_cast<std::size_t>(spill.width_)) {}

void RowSpill::Reader::readBytes(uint8_t* out, std::size_t count, uint64_t kept) {
  while (count > 0) {
    if (offset_ == bytes_.size()) {
      // Never past the bytes known to be kept: the writer may be filling the rest.
      const auto want = static_cast<std::size_t>(std::min<uint64_t>(kReadChunk, kept - chunkEnd_));
      if (want == 0) spill_.fail("cannot read rows back from a temporary file in", EIO);
      bytes_.resize(want);
      ssize_t got = 0;
      do {
        // Reading at an explicit offset leaves the descriptor's own position alone, which the
        // writer's appends and other readers' work depend on.
        got = ::pread(spill_.fd_, bytes_.data(), want, static_cast<off_t>(chunkEnd_));
      } while (got < 0 && errno == EINTR);
      if (got < 0) spill_.fail("cannot read rows back from a temporary file in", errno);
      if (got == 0) spill_.fail("cannot read rows back from a temporary file in", EIO);
      // After a short read the buffer shrinks to what came, so that offset_ reaching its size
      // still means it is used up.
      bytes_.resize(static_cast<std::size_t>(got));
      chunkEnd_ += static_cast<uint64_t>(got);
      offset_ = 0;
    }
    // A row may straddle two chunks, so it is copied in as many steps as needed.
    const std::size_t step = std::min(count, bytes_.size() - offset_);
    std::memcpy(out, bytes_.data() + offset_, step);
    offset_ += step;
    out += step;
    count -= step;
  }
}

RowSpill::Reader::Row RowSpill::Reader::next(uint64_t kept) {
  const std::size_t width = row_.size();
  uint8_t kind = 0;
  readBytes(&kind, 1, kept);
  if (kind == kIndexed) {
    readBytes(stored_.data(), width, kept);
    return Row{stored_.data(), nullptr};
  }
  readBytes(stored_.data(), 3 * width, kept);
  const uint8_t* in = stored_.data();
  for (std::size_t x = 0; x < width; ++x, in += 3) {
    row_[x] = in[0] | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16;
  }
  return Row{nullptr, row_.data()};
}

}  // namespace veldot::image
