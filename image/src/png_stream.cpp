/*
 * Encodes a PNG on a background thread while its rows are still arriving. Rows are kept, in memory
 * or in a spill, and the colours met so far decide the layout; the encoder reads the kept rows
 * from the first. When new colours change the layout, the generation number rises, and the running
 * attempt throws at its next wait and starts again. Its output is held back until finish() names
 * the sink, so a dropped attempt leaves nothing there. The calls go begin(), write() for the rows
 * in order, then finish(), which encodes on the calling thread if none was started.
 */
#include "png_stream.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <utility>

namespace veldot::image {

// The rows kept so far, in order, to the encoding thread: each waits until it has been kept.
class PngStream::KeptRows final : public PngRowSource {
 public:
  KeptRows(PngStream& stream, uint64_t generation) : stream_(stream), generation_(generation) {
    if (stream.spill_ != nullptr) reader_.emplace(*stream.spill_);
  }

  Row nextRowInAnyForm() override {
    uint64_t spillBytes = 0;
    std::size_t colourCount = 0;
    {
      std::unique_lock<std::mutex> lock(stream_.mutex_);
      // The row count, spill size and colour count are published together, so the copies taken
      // under this lock agree with each other. The row itself is read after the lock is released,
      // so write() is not held up meanwhile.
      stream_.waitFor(lock, generation_, [&] { return stream_.available_ > next_; });
      spillBytes = stream_.spillBytes_;
      colourCount = stream_.spillColours_;
    }
    const auto y = static_cast<std::size_t>(next_++);
    if (!reader_) return Row{&stream_.kept_[y * static_cast<std::size_t>(stream_.width_)]};
    const RowSpill::Reader::Row kept = reader_->next(spillBytes);
    if (kept.pixels != nullptr) return Row{kept.pixels};
    return Row{nullptr, kept.places, reader_->colours(), colourCount};
  }

  // A row of places is expanded into pixels_, so the pointer returned holds only until the next
  // call.
  const uint32_t* nextRow() override {
    const Row row = nextRowInAnyForm();
    if (row.pixels != nullptr) return row.pixels;
    pixels_.resize(static_cast<std::size_t>(stream_.width_));
    for (std::size_t x = 0; x < pixels_.size(); ++x) pixels_[x] = row.colours[row.places[x]];
    return pixels_.data();
  }

 private:
  PngStream& stream_;
  uint64_t generation_;
  int next_ = 0;
  std::optional<RowSpill::Reader> reader_;
  std::vector<uint32_t> pixels_;  // a row of places, as pixels
};

// The encoded bytes: held until finish() names the sink (up to the held limit, then waiting for
// it), then written there.
class PngStream::HeldBytes final : public PngByteSink {
 public:
  HeldBytes(PngStream& stream, uint64_t generation) : stream_(stream), generation_(generation) {}

  void write(const uint8_t* bytes, std::size_t count) override {
    if (sink_ == nullptr) {
      std::unique_lock<std::mutex> lock(stream_.mutex_);
      // Blocks only when the new bytes would pass the limit and no sink is known: with a limit of
      // 100 and 80 held, 30 more wait for finish(). Even when there is room, waitFor() first ends
      // an attempt that is outdated or stopped.
      stream_.waitFor(lock, generation_, [&] {
        return stream_.sink_ != nullptr || held_.size() + count <= stream_.heldLimit_;
      });
      sink_ = stream_.sink_;
    }
    if (sink_ == nullptr) {
      held_.insert(held_.end(), bytes, bytes + count);
      return;
    }
    // Held bytes come before the new ones in the file, so they go first; on later calls nothing is
    // held.
    writeHeld();
    sink_->write(bytes, count);
  }

  // Once every byte has come: waits for the sink and writes what is held.
  void handOver() {
    if (sink_ == nullptr) {
      std::unique_lock<std::mutex> lock(stream_.mutex_);
      stream_.waitFor(lock, generation_, [&] { return stream_.sink_ != nullptr; });
      sink_ = stream_.sink_;
    }
    writeHeld();
  }

 private:
  void writeHeld() {
    if (held_.empty()) return;
    sink_->write(held_.data(), held_.size());
    // Assigning a new vector gives the memory back, which clear() would not.
    held_ = std::vector<uint8_t>();
  }

  PngStream& stream_;
  uint64_t generation_;
  PngByteSink* sink_ = nullptr;
  std::vector<uint8_t> held_;
};

PngStream::PngStream(std::size_t memoryLimit, const PngWriteOptions& options, std::size_t heldLimit)
    : memoryLimit_(memoryLimit), options_(options), heldLimit_(heldLimit) {}

PngStream::~PngStream() {
  stop();
}

// The flag is set under the mutex so that a waiter cannot miss it between its test and its sleep.
// The encoder notices it only in waitFor(), so the join lasts until it gets there or finishes.
void PngStream::stop() {
  if (!encoder_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  encoder_.join();
}

void PngStream::begin(int width, int height) {
  // The old thread has to be gone before the members it reads are reset, which is also why they
  // are reset without the lock.
  stop();
  width_ = width;
  height_ = height;
  received_ = 0;
  colours_ = PngColours();
  coloursSeen_ = 0;
  manySeen_ = false;
  available_ = 0;
  spillBytes_ = 0;
  spillColours_ = 0;
  wanted_ = PngLayout();
  generation_ = 0;
  sink_ = nullptr;
  stopping_ = false;
  done_ = false;
  failure_ = nullptr;
  started_ = 0;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  keptBytes_ = UnforkedBuffer(0);
  kept_ = nullptr;
  spill_.reset();
  trial_ = Picture();
  // A picture exactly at the limit stays in memory: 1000 by 1000 pixels need 4,000,000 bytes.
  if (pixels * sizeof(uint32_t) <= memoryLimit_) {
    // In huge pages: in small ones, faulting in and clearing the pages as the rows are copied in
    // cost three times the copying, on the thread every row waits for.
    keptBytes_ = UnforkedBuffer(pixels * sizeof(uint32_t));
    kept_ = reinterpret_cast<uint32_t*>(keptBytes_.data());
  } else {
    spill_ = std::make_unique<RowSpill>(width);
    trial_ = Picture(width, pngTrialRows(height).count);
  }
}

void PngStream::keep(const uint32_t* rows, int count) {
  const auto width = static_cast<std::size_t>(width_);
  if (spill_ == nullptr) {
    colours_.add(rows, static_cast<std::size_t>(count) * width);
    std::copy(rows, rows + count * width, kept_ + received_ * width);
    return;  // the trial's rows are read from the rows kept
  }
  // The spill meets every colour as it keeps the rows: the colours come from it.
  spill_->write(rows, count);
  const TrialRows trial = pngTrialRows(height_);
  // The overlap of these rows with the trial band. With 96 rows received, 8 arriving and a band of
  // 16 from row 100, rows 100 to 103 are copied to the band's rows 0 to 3. Without overlap, from
  // is not below to and nothing is copied.
  const int from = std::max(received_, trial.first);
  const int to = std::min(received_ + count, trial.first + trial.count);
  for (int y = from; y < to; ++y) {
    const uint32_t* row = rows + static_cast<std::size_t>(y - received_) * width;
    std::copy(row, row + width, trial_.pixels.begin() + (y - trial.first) * width);
  }
}

PngLayout PngStream::layoutSoFar() const {
  if (spill_ == nullptr) return choosePngLayout(colours_);
  PngColours colours;
  colours.assign(spill_->coloursMet(), spill_->manyColours());
  return choosePngLayout(colours);
}

void PngStream::write(const uint32_t* rows, int count) {
  // Rows are stored before available_ counts them, so the encoder is not shown a row still being
  // copied.
  keep(rows, count);
  received_ += count;
  // The layout changes only with the colours, and they only grow.
  const std::size_t colours =
      spill_ != nullptr ? spill_->colourCount() : colours_.ascending().size();
  const bool many = spill_ != nullptr ? spill_->manyColours() : colours_.many();
  std::optional<PngLayout> layout;
  if (generation_ == 0 || colours != coloursSeen_ || many != manySeen_) {
    layout = layoutSoFar();
    coloursSeen_ = colours;
    manySeen_ = many;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    available_ = received_;
    spillBytes_ = spill_ != nullptr ? spill_->bytesKept() : 0;
    spillColours_ = spill_ != nullptr ? colours : 0;
    // An equal layout leaves the running attempt alone, even if colours were added. The first
    // write raises the generation from 0 whatever the layout, so the thread starts with one
    // already chosen.
    if (layout && (generation_ == 0 || *layout != wanted_)) {
      wanted_ = std::move(*layout);
      ++generation_;
    }
  }
  changed_.notify_all();
  if (!encoder_.joinable() && !threadRefused_) {
    try {
      encoder_ = std::thread([this] { encodeInBackground(); });
    } catch (const std::system_error&) {
      // begin() does not clear this, so later pictures are encoded in finish() too.
      threadRefused_ = true;
    }
  }
}

template <typename Ready>
void PngStream::waitFor(std::unique_lock<std::mutex>& lock, uint64_t generation, Ready&& ready) {
  // Stopping and a newer generation are tested before ready(), so an outdated attempt ends even
  // when its rows are there. The lock is held again whenever this returns or throws.
  for (;;) {
    if (stopping_) throw Stopped{};
    if (generation_ != generation) throw Superseded{};
    if (ready()) return;
    changed_.wait(lock);
  }
}

PngEncoding PngStream::encodingFor(PngLayout layout, uint64_t generation) {
  const TrialRows trial = pngTrialRows(height_);
  if (layout.bitDepth != 8 || layout.type == PngColourType::kPalette) {
    return choosePngEncoding(std::move(layout), Picture(), options_);
  }
  // Whether 8-bit rows are filtered is tried on the trial rows: they must have come.
  {
    std::unique_lock<std::mutex> lock(mutex_);
    waitFor(lock, generation, [&] { return available_ >= trial.first + trial.count; });
  }
  // Once available_ covers the band, keep() writes no more to trial_, so it can be read without
  // the lock.
  if (spill_ != nullptr) return choosePngEncoding(std::move(layout), trial_, options_);
  Picture band(width_, trial.count);
  const uint32_t* first = kept_ + static_cast<std::size_t>(trial.first) * width_;
  std::copy(first, first + band.pixels.size(), band.pixels.begin());
  return choosePngEncoding(std::move(layout), band, options_);
}

void PngStream::encodeOnce(uint64_t generation, const PngLayout& layout) {
  const PngEncoding encoding = encodingFor(layout, generation);
  KeptRows rows(*this, generation);
  HeldBytes bytes(*this, generation);
  encodePngRows(width_, height_, encoding, rows, bytes);
  bytes.handOver();
}

void PngStream::encodeInBackground() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Number and layout are copied under one lock, so they belong together. Each turn of the loop
    // starts with the lock held, which is why the Superseded handler takes it again.
    const uint64_t generation = generation_;
    const PngLayout layout = wanted_;
    ++started_;
    lock.unlock();
    try {
      encodeOnce(generation, layout);
      lock.lock();
    } catch (const Superseded&) {
      lock.lock();
      continue;
    } catch (const Stopped&) {
      // done_ stays false here: stop() waits for the thread by joining it, not for the flag.
      return;
    } catch (...) {
      lock.lock();
      // Kept for finish() to rethrow on the caller's thread; done_ is still set below, or finish()
      // would wait forever.
      failure_ = std::current_exception();
    }
    done_ = true;
    changed_.notify_all();
    return;
  }
}

void PngStream::finish(PngByteSink& sink) {
  if (encoder_.joinable()) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // No write() may follow this: a changed layout would restart an attempt whose bytes may
      // already be in the sink.
      sink_ = &sink;
      changed_.notify_all();
      changed_.wait(lock, [&] { return done_; });
    }
    encoder_.join();
    if (failure_) std::rethrow_exception(failure_);
    return;
  }
  // No thread: everything here, from the rows kept.
  const PngEncoding encoding = encodingFor(layoutSoFar(), generation_);
  // The waits inside return at once for rows already written, and generation_ cannot move because
  // only write() raises it, on this same path of calls.
  KeptRows rows(*this, generation_);
  encodePngRows(width_, height_, encoding, rows, sink);
}

}  // namespace veldot::image
