/*
 * Answers the library's window calls from the FuzzWindow whose address serves as both handles, and
 * passes each pixel call through one shared CallWatch before answering it. begin() sets the limits
 * for a call, onRead() and onWrite() abort at the first pixel that breaks them, and end() checks
 * the total. Outside a begin() and end() pair the limits are all zero, so any pixel call aborts.
 */
#include "fuzz_platform.h"

#include "check.h"
#include "frame/work_meter.h"

namespace fuzz {

CallWatch& callWatch() {
  static CallWatch watch;
  return watch;
}

void CallWatch::begin(const Limits& limits) {
  limits_ = limits;
  stepsAtBegin_ = veldot::workSteps();
  reads_ = writes_ = 0;
  row_ = 0;
  // A fresh serial keeps the previous call's writes from counting as this one's: a call that
  // starts in row 0 does not change row_, so onPixel() would not raise the serial.
  ++rowSerial_;
}

void CallWatch::end() {
  // Catches steps counted after the last pixel call, which onPixel() cannot see.
  FUZZ_CHECK(work() <= limits_.bound, "work %llu above the bound %llu (%llu reads, %llu writes)",
             static_cast<unsigned long long>(work()),
             static_cast<unsigned long long>(limits_.bound),
             static_cast<unsigned long long>(reads_), static_cast<unsigned long long>(writes_));
  limits_ = Limits{};
}

uint64_t CallWatch::work() const {
  return reads_ + writes_ + (veldot::workSteps() - stepsAtBegin_);
}

void CallWatch::onPixel(int16_t x, int16_t y) {
  FUZZ_CHECK(y >= 0 && y < limits_.rows, "pixel (%d, %d) outside rows 0..%d", x, y,
             limits_.rows - 1);
  FUZZ_CHECK(x >= 0 && x < limits_.columns, "pixel (%d, %d) outside columns 0..%d", x, y,
             limits_.columns - 1);
  // Rows may only move forward, since writtenIn_ remembers one row per column and could not spot a
  // repeat in a row revisited later.
  FUZZ_CHECK(y >= row_, "row %d touched after row %d", y, row_);
  if (y != row_) {
    row_ = y;
    ++rowSerial_;
  }
  // Checked as it goes, so a loop that keeps touching pixels is stopped at its bound.
  FUZZ_CHECK(work() < limits_.bound, "work passes the bound %llu in row %d",
             static_cast<unsigned long long>(limits_.bound), y);
}

void CallWatch::onRead(int16_t x, int16_t y) {
  ++reads_;
  onPixel(x, y);
}

void CallWatch::onWrite(int16_t x, int16_t y) {
  ++writes_;
  onPixel(x, y);
  FUZZ_CHECK(x >= limits_.writeFrom && x < limits_.writeTo, "wrote (%d, %d) outside columns %d..%d",
             x, y, limits_.writeFrom, limits_.writeTo - 1);
  FUZZ_CHECK(writtenIn_[x] != rowSerial_, "pixel (%d, %d) written twice", x, y);
  writtenIn_[x] = rowSerial_;
}

}  // namespace fuzz

namespace {

fuzz::FuzzWindow& windowOf(HDC hdc) {
  return *reinterpret_cast<fuzz::FuzzWindow*>(hdc);
}

bool insideRect(const RECT& rect, int16_t x, int16_t y) {
  return x >= 0 && y >= 0 && x < rect.right && y < rect.bottom;
}

}  // namespace

extern "C" {

void GetClientRect(HWND hwnd, RECT* rect) {
  auto& window = *reinterpret_cast<fuzz::FuzzWindow*>(hwnd);
  if (window.setsRect) *rect = window.rect;
}

COLORREF GetPixel(HDC hdc, int16_t x, int16_t y) {
  fuzz::callWatch().onRead(x, y);
  const fuzz::FuzzWindow& window = windowOf(hdc);
  // The watch admits strip columns beyond the window; they read as no colour.
  return insideRect(window.rect, x, y) ? window.scene->at(x, y) : PLATFORM_INVALID_COLOR;
}

COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color) {
  fuzz::callWatch().onWrite(x, y);
  return insideRect(windowOf(hdc).rect, x, y) ? color : PLATFORM_INVALID_COLOR;
}

int16_t LocalInit(uint16_t /*segment*/, uint16_t start, uint16_t end) {
  return end > start ? 1 : 0;
}

void UnlockSegment(uint16_t /*segment*/) {}

}  // extern "C"
