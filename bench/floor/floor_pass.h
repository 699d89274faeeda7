// The floor: what the cheapest possible renderer costs. Each pass asks for the client rectangle
// once and then, row by row, reads every pixel into a static row array and writes it back, one
// GetPixel and one SetPixel call per pixel, as the renderers do.
#pragma once

#include <cstdint>

#include "veldot_platform.h"

#define VELDOT_BENCH_FLOOR_API extern "C" __attribute__((visibility("default")))

// Reads and writes back every pixel; returns the number of rows.
VELDOT_BENCH_FLOOR_API int16_t benchFloorPass(HWND hwnd, HDC hdc);
// Only the reads, or only the writes (of the row array's colours), of the same pass.
VELDOT_BENCH_FLOOR_API int16_t benchFloorReadPass(HWND hwnd, HDC hdc);
VELDOT_BENCH_FLOOR_API int16_t benchFloorWritePass(HWND hwnd, HDC hdc);
