// The stereogram rendered by a given number of workers, whatever its size.
#pragma once

#include "veldot_workers.h"

namespace veldot::workers {

// renderStereogram with exactly workers worker processes (2 or more; fewer when the picture has
// fewer bands), for drivers and tests that choose the count themselves.
void renderWithWorkers(const host::StereogramPlan& plan, host::DepthRows& depth,
                       host::PictureRows& out, int workers);

}  // namespace veldot::workers
