/*
 * Reduces 16-bit channels to their high bytes, so 0xFFFF becomes 255, and leaves the alpha out.
 */
#include "veldot_host.h"

namespace veldot::host {

Picture eightBitPicture(const Image& image) {
  Picture picture(image.width, image.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgba16& pixel = image.pixels[i];
    picture.pixels[i] = rgb(pixel.r >> 8, pixel.g >> 8, pixel.b >> 8);
  }
  return picture;
}

}  // namespace veldot::host
