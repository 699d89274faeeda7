// libjpeg reports errors (and here the warnings that mean damaged data) by longjmp out of the
// library. Each function below that arms setjmp creates no C++ object after arming it and reads
// none of the locals it changes after a jump, so a jump skips no destructor.
#include "jpeg_reader.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include "exif_description.h"
#include "input_failure.h"
#include "picture_size.h"
#include "whole_file_decoder.h"

namespace veldot::image {

namespace {

// The most scans a progressive file may have: every scan is a pass over all the picture's
// coefficients, so a small file of thousands of them takes minutes. Encoders write about ten
// (libjpeg's default script), a few dozen at the most; libjpeg-turbo advises a limit for files
// that cannot be trusted.
constexpr int kMaxScans = 100;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int code;
  bool tooManyScans;
};

// Called by libjpeg as it goes: ends the decoding (through the armed jump) at the scan beyond
// kMaxScans.
void watchScans(j_common_ptr info) {
  auto* jpeg = reinterpret_cast<j_decompress_ptr>(info);
  if (jpeg->input_scan_number <= kMaxScans) return;
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->tooManyScans = true;
  std::longjmp(errors->jump, 1);
}

[[noreturn]] void jumpOut(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->code = info->err->msg_code;
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings about the data (an early end, bad codes, missing markers) make a damaged picture
// look whole, so they fail the decode; those about header details do not.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  const int code = info->err->msg_code;
  if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC) return;
  jumpOut(info);
}

bool readHeader(jpeg_decompress_struct* jpeg, ErrorManager* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_read_header(jpeg, TRUE);
  return true;
}

bool startDecoding(jpeg_decompress_struct* jpeg, ErrorManager* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(jpeg);
  return true;
}

// Whether the scan's data ended before the rows left need it. libjpeg's arithmetic decoder reads
// zeros past the data's end without a warning, so a file cut short and ended with EOI would
// decode as whole, with garbage below the cut. A whole scan's decoder meets its end marker only
// within the last rows: ahead of the output by an iMCU row, and two more for the upsampler.
bool endedEarly(jpeg_decompress_struct* jpeg) {
  const auto ahead = static_cast<JDIMENSION>(3 * DCTSIZE * jpeg->max_v_samp_factor);
  return jpeg->arith_code && !jpeg_has_multiple_scans(jpeg) && jpeg->unread_marker == JPEG_EOI &&
         jpeg->output_height - jpeg->output_scanline > ahead;
}

// count scanlines of components samples each, widened into rows; false with cutShort set when
// the data ends early (see endedEarly).
bool readScanlines(jpeg_decompress_struct* jpeg, ErrorManager* errors, uint8_t* scanline,
                   Rgba16* rows, int count, bool& cutShort) {
  if (setjmp(errors->jump)) return false;
  const int width = static_cast<int>(jpeg->output_width);
  const bool grey = jpeg->output_components == 1;
  for (int y = 0; y < count; ++y) {
    JSAMPROW row = scanline;
    jpeg_read_scanlines(jpeg, &row, 1);  // a source in memory never suspends
    if (endedEarly(jpeg)) {
      cutShort = true;
      return false;
    }
    Rgba16* out = rows + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint8_t* in = scanline + (grey ? x : 3 * x);
      const auto r = static_cast<uint16_t>(in[0] * 257u);
      out[x] = grey ? Rgba16{r, r, r, 0xFFFF}
                    : Rgba16{r, static_cast<uint16_t>(in[1] * 257u),
                             static_cast<uint16_t>(in[2] * 257u), 0xFFFF};
    }
  }
  if (jpeg->output_scanline == jpeg->output_height) jpeg_finish_decompress(jpeg);
  return true;
}

// libjpeg's decompressor, destroyed with its owner however that owner's construction ends.
struct Decompressor {
  ErrorManager errors{};
  jpeg_decompress_struct jpeg{};
  jpeg_progress_mgr progress{};

  Decompressor() {
    jpeg.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOut;
    errors.base.emit_message = onMessage;
    jpeg_create_decompress(&jpeg);
    progress.progress_monitor = watchScans;
    jpeg.progress = &progress;
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&jpeg); }
};

class JpegRows final : public PictureDecoder {
 public:
  JpegRows(std::vector<uint8_t> bytes, const std::string& name)
      : bytes_(std::move(bytes)), name_(name) {
    jpeg_mem_src(&jpeg_, bytes_.data(), static_cast<unsigned long>(bytes_.size()));
    jpeg_save_markers(&jpeg_, JPEG_COM, 0xFFFF);
    jpeg_save_markers(&jpeg_, JPEG_APP0 + 1, 0xFFFF);  // EXIF
    if (!readHeader(&jpeg_, &errors_)) fail();
    keepNotes();
    const J_COLOR_SPACE space = jpeg_.jpeg_color_space;
    if (space == JCS_CMYK || space == JCS_YCCK) {
      failInputOutput(name_ + ": CMYK JPEG is not read; save it as grey or RGB");
    }
    jpeg_.out_color_space = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    checkPictureSize(name_, jpeg_.image_width, jpeg_.image_height);
    // Huffman coding spends at least one bit on each 8 x 8 block's DC term, so a file with
    // fewer bits than blocks cannot hold the picture it claims; known before anything is
    // allocated. Arithmetic coding has no such floor.
    const uint64_t blocks = (uint64_t{jpeg_.image_width} + 7) / 8 * ((jpeg_.image_height + 7) / 8);
    if (!jpeg_.arith_code && blocks > 8 * static_cast<uint64_t>(bytes_.size())) failTruncated();
    // A progressive picture is held whole as coefficients, two bytes a sample (components with
    // fewer samples take fewer: this is the most), before its first row comes out.
    if (jpeg_has_multiple_scans(&jpeg_)) {
      const uint64_t samples = blocks * 64 * static_cast<uint64_t>(jpeg_.num_components);
      checkMemoryBudget(name_, "decoding the progressive picture", bytes_.size() + 2 * samples);
    }
    // libjpeg's own count of what it holds stops it too, should the estimate fall short.
    const uint64_t left = memoryBudget() - std::min<uint64_t>(memoryBudget(), bytes_.size());
    jpeg_.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(left, LONG_MAX));
    if (!startDecoding(&jpeg_, &errors_)) fail();
    if (jpeg_.output_components != 1 && jpeg_.output_components != 3) {
      failInputOutput(name_ + ": unsupported JPEG layout");
    }
    scanline_.resize(static_cast<std::size_t>(jpeg_.output_width) * jpeg_.output_components);
  }

  const std::string& name() const override { return name_; }
  std::vector<PictureNote> notes() const override { return notes_; }
  std::optional<double> resolution() const override {
    // JFIF's density unit: 1 per inch, 2 per centimetre, 0 an aspect only.
    if (jpeg_.X_density == 0 || (jpeg_.density_unit != 1 && jpeg_.density_unit != 2)) return {};
    return jpeg_.density_unit == 1 ? jpeg_.X_density : jpeg_.X_density * 2.54;
  }
  int width() const override { return static_cast<int>(jpeg_.output_width); }
  int height() const override { return static_cast<int>(jpeg_.output_height); }
  void read(Rgba16* rows, int count) override {
    bool endedEarly = false;
    if (!readScanlines(&jpeg_, &errors_, scanline_.data(), rows, count, endedEarly)) {
      if (endedEarly) failTruncated();
      fail();
    }
  }

 private:
  // The comments, and the ImageDescription of the EXIF, before the picture's data.
  void keepNotes() {
    for (jpeg_saved_marker_ptr marker = jpeg_.marker_list; marker != nullptr;
         marker = marker->next) {
      const std::span<const uint8_t> data(marker->data, marker->data_length);
      if (marker->marker == JPEG_COM) {
        notes_.push_back(PictureNote{"Comment", std::string(data.begin(), data.end())});
      } else if (const std::optional<std::string> description = exifDescription(data)) {
        notes_.push_back(PictureNote{"ImageDescription", *description});
      }
    }
  }

  [[noreturn]] void failTruncated() const {
    failInputOutput(name_ + ": truncated JPEG: the file ends before the picture does");
  }
  [[noreturn]] void fail() const {
    if (errors_.tooManyScans) {
      failInputOutput(name_ + ": the JPEG has more than " + std::to_string(kMaxScans) +
                      " scans; veldot reads up to " + std::to_string(kMaxScans));
    }
    if (errors_.code == JWRN_JPEG_EOF) failTruncated();
    if (errors_.code == JERR_NO_BACKING_STORE || errors_.code == JERR_OUT_OF_MEMORY) {
      failInputOutput(name_ + ": decoding the JPEG takes more than --max-memory " +
                      std::to_string(memoryBudget() >> 20) +
                      " MiB; give a larger --max-memory to take it");
    }
    failInputOutput(name_ + ": corrupt JPEG (" + errors_.message + ")");
  }

  std::vector<uint8_t> bytes_;
  std::string name_;
  Decompressor decompressor_;
  ErrorManager& errors_ = decompressor_.errors;
  jpeg_decompress_struct& jpeg_ = decompressor_.jpeg;
  std::vector<uint8_t> scanline_;
  std::vector<PictureNote> notes_;
};

}  // namespace

bool looksLikeJpeg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::unique_ptr<PictureDecoder> openJpeg(std::unique_ptr<ByteSource> source) {
  const std::string name = source->name();
  return std::make_unique<JpegRows>(readRest(*source), name);
}

Image decodeJpeg(const std::vector<uint8_t>& bytes, const std::string& name) {
  JpegRows rows(bytes, name);
  Image image(rows.width(), rows.height());
  rows.read(image.pixels.data(), image.height);
  return image;
}

}  // namespace veldot::image
