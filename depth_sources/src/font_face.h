// A font opened with FreeType, closed with it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace veldot::depth {

class FontFace {
 public:
  // Throws an input Error naming path when the file cannot be opened or is not a scalable font
  // FreeType reads.
  explicit FontFace(const std::string& path);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  FT_Face face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace veldot::depth
