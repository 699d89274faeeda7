// Finding the key strip width a stereogram was rendered with, from the picture alone.
#pragma once

#include "default_settings.h"
#include "veldot_host.h"
#include "view_style.h"

namespace veldot::host {

// The strip width of stereogram, rendered with the settings given (their strip width is not
// read; the others take their defaults) for view. The strip width is level 0's separation. A
// wall-eyed stereogram's far plane is level 0, so it is the far plane's repeat distance: the
// longest separation the picture holds, whatever surface covers most of it (the picture must
// show some of its far plane). A
// cross-eyed one is rendered from the inverted depth, so its far plane is the nearest level:
// the command's default strip for the picture's width when its nearest level repeats there,
// else of the strips whose nearest level does, the one whose separations explain the picture
// best. 0 when the picture shows no repeat.
int findStripWidth(const Picture& stereogram, const GivenSettings& given, ViewStyle view);

}  // namespace veldot::host
