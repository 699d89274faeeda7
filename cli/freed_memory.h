// How the command's process hands out memory.
#pragma once

namespace veldot::cli {

// Keeps the blocks the command frees (a decoded depth map, its levels, a window) for the blocks
// it asks for next, instead of giving them back to the system: a fresh process pays for every
// page it touches the first time, and on some machines that costs more than the work done on
// it. Call once, first thing.
void keepFreedMemory();

}  // namespace veldot::cli
