/*
 * Walks the client area row by row through one static buffer that all the passes share. The write
 * pass alone puts out whatever colours the last read left there, or zeros before any read, so
 * passes must not run on two threads at once.
 */
#include "floor_pass.h"

namespace {

// As wide as the library's row arrays.
COLORREF floorRow[32768];

struct Area {
  int16_t width;
  int16_t height;
};

Area clientArea(HWND hwnd) {
  RECT rect{0, 0, 0, 0};
  GetClientRect(hwnd, &rect);
  return Area{rect.right, rect.bottom};
}

// An int16_t width is at most 32767, so x stays inside the 32768 entries.
void readRow(HDC hdc, int16_t width, int16_t y) {
  for (int16_t x = 0; x < width; ++x) floorRow[x] = GetPixel(hdc, x, y);
}

void writeRow(HDC hdc, int16_t width, int16_t y) {
  for (int16_t x = 0; x < width; ++x) static_cast<void>(SetPixel(hdc, x, y, floorRow[x]));
}

}  // namespace

int16_t benchFloorPass(HWND hwnd, HDC hdc) {
  const Area area = clientArea(hwnd);
  for (int16_t y = 0; y < area.height; ++y) {
    readRow(hdc, area.width, y);
    writeRow(hdc, area.width, y);
  }
  return area.height;
}

int16_t benchFloorReadPass(HWND hwnd, HDC hdc) {
  const Area area = clientArea(hwnd);
  for (int16_t y = 0; y < area.height; ++y) readRow(hdc, area.width, y);
  return area.height;
}

int16_t benchFloorWritePass(HWND hwnd, HDC hdc) {
  const Area area = clientArea(hwnd);
  for (int16_t y = 0; y < area.height; ++y) writeRow(hdc, area.width, y);
  return area.height;
}
