/*
 * Maps viewing styles to their names and back, the lookup comparing against the same names that
 * the first function gives.
 */
#include "view_style.h"

namespace veldot::host {

std::string viewStyleName(ViewStyle view) {
  return view == ViewStyle::kCross ? "cross" : "wall";
}

std::optional<ViewStyle> viewStyleNamed(const std::string& name) {
  for (ViewStyle view : {ViewStyle::kWall, ViewStyle::kCross}) {
    if (viewStyleName(view) == name) return view;
  }
  return std::nullopt;
}

}  // namespace veldot::host
