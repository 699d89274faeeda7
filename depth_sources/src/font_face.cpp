/*
 * Opens a font file's first face with FreeType and holds library and face together until
 * destruction, turning each failure into an input Error that names the path.
 */
#include "font_face.h"

#include <sys/stat.h>

#include "veldot_depth_sources.h"

namespace veldot::depth {

FontFace::FontFace(const std::string& path) {
  if (FT_Init_FreeType(&library_) != 0) {
    throw Error(Error::Kind::Input, path + ": the font engine could not start");
  }
  // FreeType says only "cannot open resource" for a missing file; say which.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // No destructor runs after a constructor throws, so each check from here on releases what is
    // already open first.
    FT_Done_FreeType(library_);
    throw Error(Error::Kind::Input, path + ": no such font file");
  }
  if (!S_ISREG(status.st_mode)) {
    FT_Done_FreeType(library_);
    throw Error(Error::Kind::Input, path + ": not a font file (a font is a regular file)");
  }
  if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
    FT_Done_FreeType(library_);
    throw Error(Error::Kind::Input, path + ": not a font file FreeType reads");
  }
  if (!FT_IS_SCALABLE(face_)) {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
    throw Error(Error::Kind::Input, path + ": not a scalable (outline) font");
  }
}

FontFace::~FontFace() {
  // The face goes first, because closing the library also destroys the faces still open in it.
  FT_Done_Face(face_);
  FT_Done_FreeType(library_);
}

}  // namespace veldot::depth
