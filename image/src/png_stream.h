// A picture's rows taken as they come and encoded byte for byte as encodePng encodes the whole
// picture. The layout depends on every colour, so rows are kept until the last has come: in
// memory while the picture is small, else in a temporary file (see RowSpill). Meanwhile a thread
// of its own encodes the rows already kept in the layout their colours so far call for (a
// stereogram's colours are its dots, and their blends, which its first rows nearly always show),
// holding the bytes; a row whose colours change the layout starts the encoding over from the
// first row kept. So what is left to do once the last row has come is the encoding of the last
// rows, and the bytes held go out at finish().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "picture_types.h"
#include "png_layout.h"
#include "png_writer.h"
#include "row_spill.h"
#include "unforked_buffer.h"

namespace veldot::image {

class PngStream {
 public:
  // The most bytes of pixels (4 a pixel) kept in memory; bigger pictures go to a temporary file.
  static constexpr std::size_t kDefaultMemoryLimit = std::size_t{64} << 20;
  // The most bytes of the encoded file held before finish(); beyond them the encoding waits for
  // finish() to give it the sink.
  static constexpr std::size_t kDefaultHeldLimit = std::size_t{32} << 20;

  explicit PngStream(std::size_t memoryLimit = kDefaultMemoryLimit,
                     const PngWriteOptions& options = {},
                     std::size_t heldLimit = kDefaultHeldLimit);
  // Stops the encoding thread, if it runs, and waits for it.
  ~PngStream();
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  // The picture's size, once, before any row.
  void begin(int width, int height);
  // The next count rows of width pixels. The first starts the encoding thread: a process that
  // forks (workers) does so before it.
  void write(const uint32_t* rows, int count);
  // Encodes the rest of the picture into sink, every row having been written. Throws
  // std::bad_alloc when memory runs out, an input Error when the temporary file fails, and
  // whatever sink throws.
  void finish(PngByteSink& sink);

  // Whether the rows went to a temporary file.
  bool spilled() const { return spill_ != nullptr; }
  // How many times the encoding started, once finished: 1, and one more for every change of
  // layout the rows brought after it began (0 when no thread could be had).
  int encodingsStarted() const { return started_; }

 private:
  struct Stopped {};     // thrown inside the encoding thread when the stream is left
  struct Superseded {};  // ... when a row has changed the layout

  class KeptRows;
  class HeldBytes;

  void encodeInBackground();
  void encodeOnce(uint64_t generation, const PngLayout& layout);
  PngEncoding encodingFor(PngLayout layout, uint64_t generation);
  // Waits, the lock held, until ready() or the encoding is stopped or superseded (which throw).
  template <typename Ready>
  void waitFor(std::unique_lock<std::mutex>& lock, uint64_t generation, Ready&& ready);
  void stop();
  PngLayout layoutSoFar() const;
  void keep(const uint32_t* rows, int count);

  std::size_t memoryLimit_;
  PngWriteOptions options_;
  std::size_t heldLimit_;
  int width_ = 0;
  int height_ = 0;
  int received_ = 0;                 // rows written (the writer's own count)
  UnforkedBuffer keptBytes_{0};      // every row, while they are kept in memory...
  uint32_t* kept_ = nullptr;         // ...as pixels
  std::unique_ptr<RowSpill> spill_;  // else every row, in a file
  PngColours colours_;               // the colours met, while kept in memory
  Picture trial_;                    // the rows of the filters' trial, while spilled

  // Shared with the encoding thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  int available_ = 0;             // rows kept and readable
  uint64_t spillBytes_ = 0;       // the spill's bytes they fill
  std::size_t spillColours_ = 0;  // the spill's colours their places name
  PngLayout wanted_;              // the layout of the rows so far
  uint64_t generation_ = 0;       // one more for every change of wanted_
  PngByteSink* sink_ = nullptr;   // once finish() has been called
  bool stopping_ = false;
  bool done_ = false;  // the thread has written everything into sink_, or failed
  std::exception_ptr failure_;
  int started_ = 0;

  std::thread encoder_;
  bool threadRefused_ = false;   // no thread could be had: finish() encodes it all
  std::size_t coloursSeen_ = 0;  // how many colours layoutSoFar() was last asked about
  bool manySeen_ = false;
};

}  // namespace veldot::image
