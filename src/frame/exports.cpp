// The exported C interface: thin wrappers that serialise the call and hand it to the core. A
// call nested in another on the same thread returns at once (see CallLock) with a value a host
// can tell apart or that changes nothing: 0 rows, the black dot that needs no draw.
#include "frame/call_lock.h"
#include "frame/lifecycle.h"
#include "pattern/dot_colour.h"
#include "pattern/key_strip.h"
#include "pattern/level_lookup.h"
#include "render/chained_constraint.h"
#include "render/direct_shift.h"
#include "render/method_renderer.h"
#include "veldot.h"

using veldot::CallLock;

extern "C" {

VELDOT_API int16_t WEP(int16_t exitCode) {
  const CallLock lock;
  if (lock.nested()) return 1;  // what WEP returns on every path
  return veldot::exitProcedure(exitCode);
}

VELDOT_API COLORREF SDITHCOL(void) {
  const CallLock lock;
  if (lock.nested()) return 0;  // black, without a draw from the outer call's random source
  return veldot::randomDot();
}

VELDOT_API int16_t GETLEVELNUM(COLORREF color, const COLORREF* levelColors, int16_t levelCount) {
  return veldot::levelOf(color, levelColors, levelCount);  // stateless: needs no lock
}

VELDOT_API int16_t DOIT(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                        int16_t levelCount) {
  const CallLock lock;
  if (lock.nested()) return 0;  // no rows processed
  return veldot::renderDirectShift(hwnd, hdc, levelColors, stripWidth, levelCount);
}

VELDOT_API int16_t SETKEYRAND(HWND hwnd, HDC hdc, const COLORREF* dotColors, int16_t stripWidth,
                              int16_t dotColorCount) {
  const CallLock lock;
  if (lock.nested()) return 0;  // no rows processed
  return veldot::paintKeyStrip(hwnd, hdc, dotColors, stripWidth, dotColorCount);
}

VELDOT_API int16_t DOIT2(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                         int16_t levelCount) {
  const CallLock lock;
  if (lock.nested()) return 0;  // no rows processed
  return veldot::renderChainedConstraint(hwnd, hdc, levelColors, stripWidth, levelCount);
}

VELDOT_API int16_t RDSGEN(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                          int16_t levelCount, int16_t method, int16_t depthDivisor) {
  const CallLock lock;
  if (lock.nested()) return 0;  // no rows processed
  return veldot::renderMethods(hwnd, hdc, levelColors, stripWidth, levelCount, method,
                               depthDivisor);
}

}  // extern "C"
