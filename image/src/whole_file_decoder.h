// The decoder of a format whose library decodes a picture whole (WebP, GIF, TIFF) or whose
// samples need a pass over the whole picture (float depth): the file is read into memory and its
// header checked when it is opened, the picture decoded at the first read and then handed out a
// band of rows at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture_decoder.h"
#include "picture_types.h"
#include "veldot_image.h"

namespace veldot::image {

struct PictureSize {
  int width = 0;
  int height = 0;
  // What decoding the picture holds beside the file, the decoded picture included: checked
  // against the memory budget before anything is decoded.
  uint64_t decodeBytes = 0;
};

struct WholeFileFormat {
  // The picture's size from its header, checked (checkPictureSize); throws an input Error whose
  // message begins with name for a bad header.
  PictureSize (*header)(const std::vector<uint8_t>& bytes, const std::string& name);
  // The whole picture, of the header's size.
  Image (*decode)(const std::vector<uint8_t>& bytes, const std::string& name,
                  const ReadOptions& options);
  // The text notes the file holds (see PictureNote), or null for a format that holds none. Any
  // bytes that passed header are safe to hand it; a note it cannot read is left out.
  std::vector<PictureNote> (*notes)(const std::vector<uint8_t>& bytes) = nullptr;
};

class WholeFileDecoder final : public PictureDecoder {
 public:
  WholeFileDecoder(std::unique_ptr<ByteSource> source, const WholeFileFormat& format);

  const std::string& name() const override { return name_; }
  int width() const override { return size_.width; }
  int height() const override { return size_.height; }
  void read(Rgba16* rows, int count) override;
  std::vector<PictureNote> notes() const override { return notes_; }

  // How float samples become nearness; before the first read.
  void setReadOptions(const ReadOptions& options) { options_ = options; }

 private:
  std::string name_;
  std::vector<uint8_t> bytes_;  // the file, until it is decoded
  const WholeFileFormat& format_;
  PictureSize size_;
  std::vector<PictureNote> notes_;  // found when the file is opened
  ReadOptions options_;
  Image image_;
  int next_ = 0;  // the next row to hand out
};

// Every byte source has left. Throws the memory budget's input Error (checkMemoryBudget) for more
// than the budget: from the file's size where that is known, before any byte is read, else as the
// bytes arrive.
std::vector<uint8_t> readRest(ByteSource& source);

}  // namespace veldot::image
