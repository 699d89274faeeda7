// PNG encoding of finished pictures, in the smallest layout that holds them exactly: whole
// pictures at once, or rows handed over one by one once the layout is known (see PngStream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture_types.h"
#include "png_deflate.h"
#include "png_layout.h"

namespace veldot::image {

// zlib and filter settings. A stereogram repeats itself every strip width, and zlib finds those
// repeats itself. Level 4 is the first with lazy matching, and where the size levels off: on
// stereograms of a bevelled text depth map, 1620 x 1000 in 4-bit palette rows, level 3 made the
// file 6% larger and level 6 0.5% smaller in 40% more time; 6120 x 4000 in 4-bit grey, level 3
// 23% larger, level 6 0.1% smaller in 25% more time; in 1-bit rows level 3 4 to 17% larger, and
// levels 5 to 9 no smaller. Filters only make such rows larger (4-bit: by 37%, 1-bit: by 4%) in
// twice the time. Rows of 8-bit samples (grey and RGB: colour dots, textured and
// oversampled stereograms) differ, and whether row filters pay depends on the picture: on a
// textured stereogram with smooth tiles adaptive filtering halved the file, on random colour
// dots it made it 20% larger and three times slower. So those rows are filtered when a trial
// on a band of the picture's rows says it pays. Unfiltered, level 3 (whose matches search
// further) came out smaller than level 4 and faster on every such picture tried; filtered,
// level 6 came out a fifth to a third smaller than levels 3 and 4 for half as much time again.
struct PngWriteOptions {
  int compressionLevel = 4;          // zlib 0..9, for palette and grey rows of 1 to 4 bits
  bool filterRows = false;           // adaptive row filters for 8-bit grey and RGB rows...
  int deepCompressionLevel = 3;      // zlib 0..9, for those rows unfiltered
  bool tryFilters = true;            // ...unless a trial decides: filtered when that is smaller
  int filteredCompressionLevel = 6;  // zlib 0..9, for those rows filtered
  int threads = 0;                   // the most threads that compress (see PngEncoding)
};

// Where an encoder's bytes go, as they come. write may throw; the encoder passes it on.
class PngByteSink {
 public:
  virtual ~PngByteSink() = default;
  virtual void write(const uint8_t* bytes, std::size_t count) = 0;
};

// A picture's rows, handed to an encoder one after the other, top to bottom. nextRow may throw;
// the encoder passes it on.
class PngRowSource {
 public:
  // A row as its pixels, or as a place a pixel in a table of colours (which may grow from row
  // to row, its entries never changing): packed from places, a row costs a table lookup a pixel.
  struct Row {
    const uint32_t* pixels = nullptr;
    const uint8_t* places = nullptr;
    const uint32_t* colours = nullptr;
    std::size_t colourCount = 0;
  };

  virtual ~PngRowSource() = default;
  // The next row's pixels (0x00BBGGRR, high byte ignored), valid until the next call.
  virtual const uint32_t* nextRow() = 0;
  // The next row in either form; by default its pixels.
  virtual Row nextRowInAnyForm() { return Row{nextRow()}; }
};

// How a picture is encoded: its layout, the zlib level, whether 8-bit rows are filtered, and
// the pieces its image data is compressed in (see PieceDeflate). The bytes depend on all of
// these but threads.
struct PngEncoding {
  PngLayout layout;
  int level = 4;
  bool filter = false;
  std::size_t pieceBytes = 0;  // 0: as the stream's size calls for
  int threads = 0;             // the most threads that compress pieces; 0: as many as pay
};

// Which rows of a picture of height rows the trial of filters looks at: a band from the middle
// (the top may be a band of guide dots).
struct TrialRows {
  int first;
  int count;
};
TrialRows pngTrialRows(int height);

// The encoding of a picture in layout, whose rows trialRows (see pngTrialRows) hold.
PngEncoding choosePngEncoding(PngLayout layout, const Picture& trialRows,
                              const PngWriteOptions& options = {});

// The encoding of picture, held whole: its layout, and the trial on its middle rows.
PngEncoding choosePngEncoding(const Picture& picture, const PngWriteOptions& options = {});

// The rows of a picture held whole.
class PngPictureRows final : public PngRowSource {
 public:
  explicit PngPictureRows(const Picture& picture) : picture_(picture) {}
  const uint32_t* nextRow() override {
    return &picture_.pixels[static_cast<std::size_t>(next_++) * picture_.width];
  }

 private:
  const Picture& picture_;
  int next_ = 0;
};

// The PNG file of a width x height picture whose rows come from rows, in encoding, into sink.
// Throws std::bad_alloc when memory runs out, and whatever rows or sink throw.
void encodePngRows(int width, int height, const PngEncoding& encoding, PngRowSource& rows,
                   PngByteSink& sink);

// The complete PNG file for picture (see choosePngLayout for the layout). The picture must have
// at least one pixel and sides libpng accepts. Throws std::bad_alloc when memory runs out.
std::vector<uint8_t> encodePng(const Picture& picture, const PngWriteOptions& options = {});

}  // namespace veldot::image
