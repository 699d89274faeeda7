// What apply and reveal share: one picture read whole, another made from it and written.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output_flags.h"
#include "veldot_host.h"
#include "veldot_image.h"

namespace veldot::cli {

// Creates the output (so that a bad one is refused before anything is read), opens the picture
// at input, lets checkSize refuse it by its header's size (and the memory budget by what the
// command will hold for it), decodes it whole and writes what make
// returns for it and the notes it carried (read from the same bytes, so a stream's count too).
// Throws host::Error.
void pictureToPicture(
    const std::string& input, const OutputFlags& output, const std::string& command,
    const std::function<void(int width, int height)>& checkSize,
    const std::function<host::Picture(const host::Image&, const std::vector<image::PictureNote>&)>&
        make);

}  // namespace veldot::cli
