/*
 * Throws at the first check that fails, size first and then angles, and returns quietly when the
 * view passes.
 */
#include "view_check.h"

#include <cmath>

#include "picture_size.h"

namespace veldot::depth {

void checkModelView(const std::string& subject, const ModelView& view) {
  checkPictureSize(subject, view.width, view.height);
  if (!std::isfinite(view.rotateX) || !std::isfinite(view.rotateY) ||
      !std::isfinite(view.rotateZ)) {
    throw Error(Error::Kind::Usage, subject + ": a rotation angle is not a finite number");
  }
  // The negated range also refuses NaN, which fails both comparisons; an unset angle skips the
  // test.
  if (view.perspectiveDegrees && !(*view.perspectiveDegrees >= kMinPerspectiveDegrees &&
                                   *view.perspectiveDegrees <= kMaxPerspectiveDegrees)) {
    throw Error(Error::Kind::Usage, subject + ": the perspective angle must be 1 to 170 degrees");
  }
}

}  // namespace veldot::depth
