#include "picture_to_picture.h"

#include <memory>

#include "veldot_image.h"

namespace veldot::cli {

void pictureToPicture(
    const std::string& input, const OutputFlags& output, const std::string& command,
    const std::function<void(int width, int height)>& checkSize,
    const std::function<host::Picture(const host::Image&, const std::vector<image::PictureNote>&)>&
        make) {
  const std::unique_ptr<image::PictureFile> out = createOutput(output, command);
  const std::unique_ptr<image::OpenedPicture> rows = image::openPicture(input);
  checkSize(rows->width(), rows->height());
  // The picture whole, the picture made from it, their rows in the writer and what reveal and
  // apply work with: 20 to 22 bytes a pixel measured, 24 counted.
  constexpr uint64_t kHeldBytesPerPixel = 24;
  image::checkMemoryBudget(input == "-" ? "standard input" : input, "holding the picture whole",
                           kHeldBytesPerPixel * uint64_t(rows->width()) * rows->height());
  const host::Image picture = host::wholeImage(*rows);
  image::writePicture(*out, make(picture, rows->notes()));
}

}  // namespace veldot::cli
