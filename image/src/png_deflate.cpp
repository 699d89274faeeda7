#include "png_deflate.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "png_bytes.h"
#include "png_writer.h"

namespace veldot::image {

namespace {

constexpr std::size_t kWindowBytes = std::size_t{32} << 10;

// A 6000 x 4000 stereogram's 4-bit rows compress in 115 ms on one thread, 43 ms on 2, 30 ms on 4
// and 23 ms on 8: beyond a few, packing the rows (on the encoding thread) is what they wait for,
// while the workers rendering the picture want the cores and each thread holds two pieces in
// flight and 400 KiB of zlib's own. At most the cores the process may run on.
int defaultThreads() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::clamp(usable, 1, 4);
}

// A raw deflate stream at one level, reset for every piece.
class Deflater {
 public:
  explicit Deflater(int level) {
    if (deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~Deflater() { deflateEnd(&stream_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
};

// The stream's two header bytes: deflate with a 32 KiB window, no dictionary, and the level's
// class as zlib itself gives it.
void appendHeader(std::vector<uint8_t>& out, int level) {
  const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned header = 0x78u << 8 | levelClass << 6;
  header += 31 - header % 31;
  out.push_back(static_cast<uint8_t>(header >> 8));
  out.push_back(static_cast<uint8_t>(header));
}

// Pieces of a small stream, cut to share it among the threads: the bytes of input to each is
// about an eighth of the stream's, within these bounds, and the last few halve down to the
// smallest (see pieceBytesFor). On the 1620 x 1000 stereograms of the demo depth map, 204,000
// bytes of 1-bit rows and 811,000 of 4-bit ones, pieces of 32 KiB made the file 0.3% and
// 0.2% larger than pieces of 128 KiB, 16 KiB 0.6% and 0.8%, 8 KiB 1.8% and 2%; this cut 0.4%
// and 0.003% (0.08% and 0.02% at 3120 x 2000), and the compressing left once the last row has
// come fell from 2.2 to 0.7 ms and from 3.5 to 1.2 ms.
constexpr std::size_t kPiecesWanted = 8;
constexpr std::size_t kSmallestPiece = std::size_t{16} << 10;

std::size_t largestPieceFor(std::size_t totalBytes) {
  constexpr std::size_t kRound = 4096;
  const std::size_t share = (totalBytes / kPiecesWanted + kRound - 1) / kRound * kRound;
  return std::clamp(share, kSmallestPiece, kPngDeflatePieceBytes);
}

}  // namespace

// The pieces on their way, shared by the caller and the threads under mutex, and what only the
// caller touches.
struct PieceDeflate::Shared {
  struct Piece {
    std::vector<uint8_t> input;  // the dictionary, then the piece's own bytes
    std::size_t dictionaryBytes = 0;
    bool first = false;
    bool last = false;
    std::vector<uint8_t> output;
    uLong adler = 0;  // of the piece's own bytes
    bool done = false;
    std::exception_ptr failure;
  };

  explicit Shared(int level) : level(level) {}

  void compress(Piece& piece, Deflater& deflater) const {
    const std::size_t own = piece.input.size() - piece.dictionaryBytes;
    const uint8_t* data = piece.input.data() + piece.dictionaryBytes;
    piece.adler = adler32_z(1, data, own);
    z_stream& stream = deflater.stream();
    if (deflateReset(&stream) != Z_OK) throw std::bad_alloc();
    if (piece.dictionaryBytes > 0 &&
        deflateSetDictionary(&stream, piece.input.data(),
                             static_cast<uInt>(piece.dictionaryBytes)) != Z_OK) {
      throw std::bad_alloc();
    }
    if (piece.first) appendHeader(piece.output, level);
    std::size_t used = piece.output.size();
    piece.output.resize(used + deflateBound(&stream, own) + 16);
    stream.next_in = const_cast<uint8_t*>(data);
    stream.avail_in = static_cast<uInt>(own);
    const int flush = piece.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      stream.next_out = piece.output.data() + used;
      stream.avail_out = static_cast<uInt>(piece.output.size() - used);
      const int result = deflate(&stream, flush);
      used = piece.output.size() - stream.avail_out;
      if (result != Z_OK && result != Z_BUF_ERROR && result != Z_STREAM_END) {
        throw std::bad_alloc();
      }
      // A flush is complete once it leaves room over; the last piece, once the stream ends.
      if (result == Z_STREAM_END || (!piece.last && stream.avail_out > 0)) break;
      piece.output.resize(piece.output.size() * 2);
    }
    piece.output.resize(used);
  }

  void compressCaught(Piece& piece, Deflater& deflater) const {
    try {
      compress(piece, deflater);
    } catch (...) {
      piece.failure = std::current_exception();
    }
  }

  void work() {
    std::unique_ptr<Deflater> deflater;
    try {
      deflater = std::make_unique<Deflater>(level);
    } catch (const std::bad_alloc&) {
      return;  // the others, or the caller in finish(), compress the pieces
    }
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      queued.wait(lock, [&] { return stopping || taken < pending.size(); });
      if (stopping) return;
      Piece& piece = *pending[taken++];
      lock.unlock();
      compressCaught(piece, *deflater);
      lock.lock();
      piece.done = true;
      finished.notify_all();
    }
  }

  int level;
  std::mutex mutex;
  std::condition_variable queued;
  std::condition_variable finished;
  std::deque<std::unique_ptr<Piece>> pending;  // in order, not written yet
  std::size_t taken = 0;                       // how many of them have been taken to compress
  bool stopping = false;
  std::vector<std::thread> workers;

  // A piece written, emptied for another: buffers this size come from the system fresh, page by
  // page, every time they are allocated.
  std::unique_ptr<Piece> sparePiece() {
    if (spare.empty()) return std::make_unique<Piece>();
    std::unique_ptr<Piece> piece = std::move(spare.back());
    spare.pop_back();
    std::vector<uint8_t> input = std::move(piece->input);
    std::vector<uint8_t> output = std::move(piece->output);
    *piece = Piece();
    piece->input = std::move(input);
    piece->output = std::move(output);
    piece->input.clear();
    piece->output.clear();
    return piece;
  }

  // The caller's own, outside the lock.
  std::unique_ptr<Piece> filling;
  std::vector<std::unique_ptr<Piece>> spare;
  std::unique_ptr<Deflater> ownDeflater;
  uLong adler = 1;
  bool anyWritten = false;
};

PieceDeflate::PieceDeflate(std::size_t totalBytes, int level, PngByteSink& out,
                           std::size_t pieceBytes, int threads)
    : totalBytes_(totalBytes),
      largestPiece_(pieceBytes > 0 ? pieceBytes : largestPieceFor(totalBytes)),
      smallestPiece_(pieceBytes > 0 ? pieceBytes : std::min(kSmallestPiece, largestPiece_)),
      threads_(threads > 0 ? threads : defaultThreads()),
      out_(out),
      shared_(std::make_unique<Shared>(level)) {
  std::size_t pieces = 0;
  for (std::size_t at = 0; at < totalBytes_; at += pieceBytesFor(totalBytes_ - at)) ++pieces;
  fillingBytes_ = pieceBytesFor(totalBytes_);
  threads_ = static_cast<int>(std::min<std::size_t>(std::max(threads_, 1), pieces));
  shared_->filling = std::make_unique<Shared::Piece>();
  shared_->filling->first = true;
  shared_->filling->input.reserve(std::min(fillingBytes_, totalBytes_));
}

PieceDeflate::~PieceDeflate() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
  }
  shared_->queued.notify_all();
  for (std::thread& worker : shared_->workers) worker.join();
}

std::size_t PieceDeflate::pieceBytesFor(std::size_t remaining) const {
  if (remaining == 0) return largestPiece_;  // more bytes than the stream was to have
  if (remaining <= smallestPiece_) return remaining;
  return std::min(largestPiece_, std::max(smallestPiece_, (remaining + 1) / 2));
}

void PieceDeflate::add(const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    Shared::Piece& piece = *shared_->filling;
    const std::size_t own = piece.input.size() - piece.dictionaryBytes;
    if (own == fillingBytes_) {
      submitPiece(false);
      continue;
    }
    const std::size_t step = std::min(count, fillingBytes_ - own);
    piece.input.insert(piece.input.end(), bytes, bytes + step);
    added_ += step;
    bytes += step;
    count -= step;
  }
}

void PieceDeflate::submitPiece(bool last) {
  Shared& shared = *shared_;
  std::unique_ptr<Shared::Piece> piece = std::move(shared.filling);
  piece->last = last;
  if (!last) {
    // The next piece is primed with the last 32 KiB before it, which this piece's input ends with.
    std::unique_ptr<Shared::Piece> next = shared.sparePiece();
    const std::size_t window = std::min(kWindowBytes, piece->input.size());
    fillingBytes_ = pieceBytesFor(totalBytes_ - std::min(totalBytes_, added_));
    next->input.reserve(window + fillingBytes_);
    next->input.assign(piece->input.end() - static_cast<std::ptrdiff_t>(window),
                       piece->input.end());
    next->dictionaryBytes = window;
    shared.filling = std::move(next);
  }
  if (!triedThreads_ && threads_ > 1 && !last) {
    triedThreads_ = true;
    try {
      for (int i = 0; i < threads_; ++i) shared.workers.emplace_back([&shared] { shared.work(); });
    } catch (const std::system_error&) {
      // As many as could be had; with none, the pieces are compressed here.
    }
  }
  if (shared.workers.empty()) {
    if (!shared.ownDeflater) shared.ownDeflater = std::make_unique<Deflater>(shared.level);
    shared.compress(*piece, *shared.ownDeflater);
    piece->done = true;
  }
  {
    const std::lock_guard<std::mutex> lock(shared.mutex);
    if (piece->done) ++shared.taken;
    shared.pending.push_back(std::move(piece));
  }
  shared.queued.notify_one();
  writeReady(false);
}

void PieceDeflate::writeReady(bool all) {
  Shared& shared = *shared_;
  // A few pieces ahead of the writing for every thread keep them busy without holding the
  // whole stream.
  const std::size_t most = all ? 0 : 2 * static_cast<std::size_t>(threads_) + 2;
  std::unique_lock<std::mutex> lock(shared.mutex);
  while (!shared.pending.empty()) {
    Shared::Piece& front = *shared.pending.front();
    if (!front.done) {
      if (shared.pending.size() <= most) return;
      if (shared.taken < shared.pending.size()) {
        // Rather than wait, a piece no thread has taken yet is compressed here.
        Shared::Piece& piece = *shared.pending[shared.taken++];
        lock.unlock();
        if (!shared.ownDeflater) shared.ownDeflater = std::make_unique<Deflater>(shared.level);
        shared.compressCaught(piece, *shared.ownDeflater);
        lock.lock();
        piece.done = true;
        continue;
      }
      shared.finished.wait(lock, [&] { return front.done; });
    }
    std::unique_ptr<Shared::Piece> piece = std::move(shared.pending.front());
    shared.pending.pop_front();
    --shared.taken;
    lock.unlock();
    if (piece->failure) std::rethrow_exception(piece->failure);
    const std::size_t own = piece->input.size() - piece->dictionaryBytes;
    shared.adler = shared.anyWritten
                       ? adler32_combine(shared.adler, piece->adler, static_cast<z_off_t>(own))
                       : piece->adler;
    shared.anyWritten = true;
    if (piece->last) {
      appendBigEndian(piece->output, static_cast<uint32_t>(shared.adler));
    }
    out_.write(piece->output.data(), piece->output.size());
    shared.spare.push_back(std::move(piece));
    lock.lock();
  }
}

void PieceDeflate::finish() {
  submitPiece(true);
  writeReady(true);
}

}  // namespace veldot::image
