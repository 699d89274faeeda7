// The zlib stream of a PNG's image data, compressed a piece at a time on several threads. The
// data is cut into pieces whose sizes follow from the stream's size alone, whatever the
// threads, and each piece is compressed by itself, primed with the 32 KiB before it as its
// dictionary and ended on a byte boundary (the last one ending the stream), so the pieces join
// into one stream whose bytes depend only on the data, the level and the cut: the same for
// every thread count and machine. The stream's Adler-32 is combined from the pieces'. A stream of
// one piece starts no thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace veldot::image {

class PngByteSink;

// The most bytes of input to a piece. Priming with a dictionary costs hashing 32 KiB again for
// every piece, and the pieces' ends lose a few bytes each: at 128 KiB both stay under 1% of the
// stream's time and size on stereograms. Smaller streams are cut finer (see png_deflate.cpp),
// so that the threads share them, and the last pieces short, since they are compressed once
// the last row has come.
inline constexpr std::size_t kPngDeflatePieceBytes = std::size_t{128} << 10;

class PieceDeflate {
 public:
  // A stream of totalBytes of input, in pieces of pieceBytes (0: cut as its size calls for, up
  // to kPngDeflatePieceBytes, the last few tapering), compressed at zlib level on up to
  // threads threads (0: a few, see png_deflate.cpp), each piece going to out as it is ready, in
  // order: the stream's header leads the first, its Adler-32 ends the last. out is only ever called
  // from the thread that calls add and finish.
  PieceDeflate(std::size_t totalBytes, int level, PngByteSink& out, std::size_t pieceBytes = 0,
               int threads = 0);
  // Stops the threads, dropping what is not written yet.
  ~PieceDeflate();
  PieceDeflate(const PieceDeflate&) = delete;
  PieceDeflate& operator=(const PieceDeflate&) = delete;

  // The next count bytes of input. May write finished pieces to out; passes on what out throws.
  void add(const uint8_t* bytes, std::size_t count);
  // Every byte has been added: compresses the rest and writes it. Throws std::bad_alloc when
  // memory runs out, and whatever out throws.
  void finish();

 private:
  struct Shared;
  void submitPiece(bool last);
  void writeReady(bool wait);

  // The bytes of input to the piece that starts with remaining bytes of the stream left.
  std::size_t pieceBytesFor(std::size_t remaining) const;

  std::size_t totalBytes_;
  std::size_t largestPiece_;
  std::size_t smallestPiece_;
  std::size_t fillingBytes_ = 0;  // the bytes of input to the piece being filled
  std::size_t added_ = 0;
  int threads_;
  bool triedThreads_ = false;
  PngByteSink& out_;
  std::unique_ptr<Shared> shared_;
};

}  // namespace veldot::image
