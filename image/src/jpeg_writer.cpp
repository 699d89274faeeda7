// libjpeg reports errors by longjmp, and the output file by exceptions, which must not cross
// libjpeg's C frames: the destination keeps the exception and ends the encode with a libjpeg
// error, and the function that armed setjmp throws it again. Functions that arm setjmp create
// no C++ object after arming it.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "input_failure.h"
#include "output_file.h"
#include "picture_types.h"
#include "picture_writers.h"

namespace veldot::image {

namespace {

// base has to stay the first member: libjpeg only knows the jpeg_error_mgr pointer in err, and
// jumpOut casts it back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Stands in for libjpeg's error_exit, which must not return. The message is formatted before the
// jump, while the error's code and parameters are at hand, and fail() reads it later. The jump
// lands in the function that armed setjmp last, which must still be running; hence each wrapper
// below arms its own.
[[noreturn]] void jumpOut(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Drops warnings and trace messages, which libjpeg would otherwise print on standard error.
void ignoreMessage(j_common_ptr, int) {}

// As in ErrorManager, base comes first so that the callbacks can cast jpeg->dest back to the whole
// struct.
struct Destination {
  jpeg_destination_mgr base;
  OutputFile* file;
  std::vector<uint8_t> buffer;
  std::exception_ptr failure;

  bool flush(std::size_t count) {
    try {
      file->write(buffer.data(), count);
      return true;
    } catch (...) {
      failure = std::current_exception();
      return false;
    }
  }
};

void startDestination(j_compress_ptr jpeg) {
  auto* destination = reinterpret_cast<Destination*>(jpeg->dest);
  destination->base.next_output_byte = destination->buffer.data();
  destination->base.free_in_buffer = destination->buffer.size();
}

// libjpeg calls this when the buffer is full. The whole buffer goes out whatever free_in_buffer
// says, since libjpeg does not keep that field current at this call.
boolean emptyDestination(j_compress_ptr jpeg) {
  auto* destination = reinterpret_cast<Destination*>(jpeg->dest);
  if (!destination->flush(destination->buffer.size())) ERREXIT(jpeg, JERR_FILE_WRITE);
  startDestination(jpeg);
  return TRUE;
}

// Writes the part of the buffer in use: with 65536 bytes of buffer and 60000 still free, 5536 go
// out.
void finishDestination(j_compress_ptr jpeg) {
  auto* destination = reinterpret_cast<Destination*>(jpeg->dest);
  const std::size_t used = destination->buffer.size() - destination->base.free_in_buffer;
  if (!destination->flush(used)) ERREXIT(jpeg, JERR_FILE_WRITE);
}

// dotsPerInch 0 leaves JFIF's density an aspect of 1:1, without a unit.
bool start(jpeg_compress_struct* jpeg, ErrorManager* errors, int width, int height, int quality,
           uint16_t dotsPerInch) {
  // setjmp gives 0 when armed, and 1 when jumpOut comes back here.
  if (setjmp(errors->jump)) return false;
  jpeg->image_width = static_cast<JDIMENSION>(width);
  jpeg->image_height = static_cast<JDIMENSION>(height);
  jpeg->input_components = 3;
  jpeg->in_color_space = JCS_RGB;
  // Needs in_color_space set, and resets density and sampling factors, so the changes to those
  // come after it.
  jpeg_set_defaults(jpeg);
  jpeg_set_quality(jpeg, quality, TRUE);
  if (dotsPerInch > 0) {
    jpeg->density_unit = 1;  // dots per inch
    jpeg->X_density = dotsPerInch;
    jpeg->Y_density = dotsPerInch;
  }
  // Every pixel keeps its own colour: chroma averaged over 2 x 2 pixels blurs dots.
  for (int c = 0; c < jpeg->num_components; ++c) {
    jpeg->comp_info[c].h_samp_factor = 1;
    jpeg->comp_info[c].v_samp_factor = 1;
  }
  // Writes the first markers, so every parameter must be final by now.
  jpeg_start_compress(jpeg, TRUE);
  return true;
}

// A JPEG comment: a marker segment's length field counts itself, two bytes, within 65535.
constexpr std::size_t kMaxCommentBytes = 65533;

// Valid only between start() and the first scanline, the one stretch where libjpeg accepts extra
// markers.
bool writeComment(jpeg_compress_struct* jpeg, ErrorManager* errors, const std::string* text) {
  if (setjmp(errors->jump)) return false;
  jpeg_write_marker(jpeg, JPEG_COM, reinterpret_cast<const JOCTET*>(text->data()),
                    static_cast<unsigned int>(text->size()));
  return true;
}

bool writeScanline(jpeg_compress_struct* jpeg, ErrorManager* errors, uint8_t* scanline) {
  if (setjmp(errors->jump)) return false;
  JSAMPROW row = scanline;
  jpeg_write_scanlines(jpeg, &row, 1);
  return true;
}

bool finish(jpeg_compress_struct* jpeg, ErrorManager* errors) {
  if (setjmp(errors->jump)) return false;
  jpeg_finish_compress(jpeg);
  return true;
}

// Encodes rows as they arrive. describe() and recordResolution() only store values that begin()
// uses, so they must precede it; then write() takes the rows from top to bottom, and commit() ends
// the JPEG and puts the file in place.
class JpegFile final : public PictureFile {
 public:
  JpegFile(const std::string& path, int quality) : file_(path), quality_(quality) {
    jpeg_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = jumpOut;
    errors_.base.emit_message = ignoreMessage;
    // Errors are reported through err, so that is set first; the call clears the rest of the
    // struct, so dest is set after it.
    jpeg_create_compress(&jpeg_);
    destination_.base.init_destination = startDestination;
    destination_.base.empty_output_buffer = emptyDestination;
    destination_.base.term_destination = finishDestination;
    destination_.file = &file_;
    destination_.buffer.resize(1 << 16);
    jpeg_.dest = &destination_.base;
  }
  // jpeg_ and destination_ hold pointers to other members, which a copy would leave aimed at the
  // first object.
  JpegFile(const JpegFile&) = delete;
  JpegFile& operator=(const JpegFile&) = delete;
  ~JpegFile() override { jpeg_destroy_compress(&jpeg_); }

  OutputFormat format() const override { return OutputFormat::kJpeg; }
  void describe(const std::string& description) override {
    // A description too long for one marker is dropped whole, not cut; begin() then writes no
    // comment.
    comment_ = description.size() <= kMaxCommentBytes ? description : "";
  }

  void begin(int width, int height) override {
    width_ = width;
    scanline_.resize(static_cast<std::size_t>(width) * 3);
    if (!start(&jpeg_, &errors_, width, height, quality_, dotsPerInch_)) fail();
    if (!comment_.empty() && !writeComment(&jpeg_, &errors_, &comment_)) fail();
  }

  void recordResolution(double dotsPerInch) override {
    // Clamped before narrowing: 0.3 rounds to 0 and becomes 1, as 0 would mean no density, and
    // 70000 becomes 65535 instead of wrapping.
    dotsPerInch_ = static_cast<uint16_t>(std::clamp(std::lround(dotsPerInch), 1L, 65535L));
  }

  void write(const uint32_t* rows, int count) override {
    // Rows are packed without padding, so the next one starts width_ pixels on.
    for (int y = 0; y < count; ++y, rows += width_) {
      for (int x = 0; x < width_; ++x) {
        uint8_t* out = &scanline_[static_cast<std::size_t>(x) * 3];
        out[0] = static_cast<uint8_t>(redOf(rows[x]));
        out[1] = static_cast<uint8_t>(greenOf(rows[x]));
        out[2] = static_cast<uint8_t>(blueOf(rows[x]));
      }
      if (!writeScanline(&jpeg_, &errors_, scanline_.data())) fail();
    }
  }

  void commit() override {
    // Sends the last buffered bytes to file_, so it must succeed before the file is placed.
    // libjpeg reports an error here if fewer rows came than begin() announced.
    if (!finish(&jpeg_, &errors_)) fail();
    file_.commit();
  }

 private:
  [[noreturn]] void fail() {
    // The file's own exception comes first: it tells the cause, where errors_.message holds just
    // the general write error raised in its wake.
    if (destination_.failure) std::rethrow_exception(destination_.failure);
    failInputOutput("cannot write " + file_.path() + ": JPEG encoder: " + errors_.message);
  }

  OutputFile file_;
  int quality_;
  std::string comment_;
  uint16_t dotsPerInch_ = 0;  // JFIF's density: whole dots per inch, 0 for none
  int width_ = 0;
  ErrorManager errors_{};
  Destination destination_{};
  jpeg_compress_struct jpeg_{};
  std::vector<uint8_t> scanline_;
};

}  // namespace

std::unique_ptr<PictureFile> createJpegFile(const std::string& path, int quality) {
  return std::make_unique<JpegFile>(path, quality);
}

}  // namespace veldot::image
