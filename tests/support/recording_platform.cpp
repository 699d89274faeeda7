/*
 * Stands in for the platform by defining its C functions over test objects. A window or device
 * handle is a fake::Window pointer in disguise, cast back on entry, so pixel calls act on and log
 * to that window. The two kernel calls carry no window and record into one shared Kernel instead,
 * whose state lasts until a test resets it.
 */
#include "support/recording_platform.h"

namespace fake {

// A zero or negative size gives an empty pixel store, as a negative cast to size_t would be huge;
// rect and the stored size keep the arguments unchanged.
Window::Window(int16_t width, int16_t height, COLORREF fill)
    : rect{0, 0, width, height},
      width_(width),
      height_(height),
      pixels_(size_t(width > 0 ? width : 0) * size_t(height > 0 ? height : 0), fill) {}

std::vector<COLORREF> Window::row(int16_t y) const {
  auto begin = pixels_.begin() + static_cast<std::ptrdiff_t>(index(0, y));
  return std::vector<COLORREF>(begin, begin + width_);
}

void Window::setRow(int16_t y, const std::vector<COLORREF>& colors) {
  // Colours past the width are dropped, and a short list leaves the rest of the row as it was.
  for (size_t x = 0; x < colors.size() && x < size_t(width_); ++x) {
    pixels_[index(static_cast<int16_t>(x), y)] = colors[x];
  }
}

bool Window::inside(int16_t x, int16_t y) const {
  return x >= 0 && y >= 0 && x < width_ && y < height_;
}

std::vector<Call> Window::callsOf(CallKind kind) const {
  std::vector<Call> result;
  for (const Call& call : calls) {
    if (call.kind == kind) result.push_back(call);
  }
  return result;
}

std::vector<Call> withoutColours(std::vector<Call> calls) {
  for (Call& call : calls) call.color = 0;
  return calls;
}

Kernel& kernel() {
  static Kernel theKernel;
  return theKernel;
}

}  // namespace fake

using fake::Call;
using fake::CallKind;

extern "C" {

void GetClientRect(HWND hwnd, RECT* rect) {
  auto* window = reinterpret_cast<fake::Window*>(hwnd);
  if (window->logging) window->calls.push_back(Call{CallKind::ClientRect});
  *rect = window->rect;
}

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
  auto* window = reinterpret_cast<fake::Window*>(hdc);
  COLORREF color = PLATFORM_INVALID_COLOR;
  if (window->readOverride) {
    color = window->readOverride(x, y);
  } else if (window->inside(x, y)) {
    color = window->at(x, y);
  }
  // Logged once the colour is settled, so the entry holds what the caller receives,
  // PLATFORM_INVALID_COLOR included.
  if (window->logging) window->calls.push_back(Call{CallKind::GetPixel, x, y, color});
  return color;
}

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  auto* window = reinterpret_cast<fake::Window*>(hdc);
  if (window->logging) window->calls.push_back(Call{CallKind::SetPixel, x, y, color});
  // Runs ahead of the bounds check, so the hook also sees writes outside the window.
  if (window->onWrite) window->onWrite(x, y);
  if (!window->inside(x, y)) return PLATFORM_INVALID_COLOR;
  window->at(x, y) = color;
  return color;
}

int16_t LocalInit(uint16_t segment, uint16_t start, uint16_t end) {
  fake::kernel().localInitCalls.push_back({segment, start, end});
  if (fake::kernel().onCall) fake::kernel().onCall();
  // Read after the hook, which can therefore still change the answer.
  return fake::kernel().localInitResult;
}

void UnlockSegment(uint16_t segment) {
  fake::kernel().unlockCalls.push_back(segment);
  if (fake::kernel().onCall) fake::kernel().onCall();
}

}  // extern "C"
