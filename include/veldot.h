/* veldot: single-image random-dot stereograms, rendered in place into a host's window.
 *
 * Every export is a plain synchronous call over plain values. None checks its arguments:
 * the limits given below are the caller's to respect; beyond them a call still ends and
 * touches nothing outside the library's own arrays, but its picture is unspecified.
 *
 * All library state (the row arrays and the random source) is one instance shared by every
 * caller in the process, from load to unload, so calls must not overlap. Calls from several
 * threads are serialised: each waits for the one running to end. A call made from inside
 * another on the same thread (a pixel callback of a callback device context that calls an
 * export) cannot wait for it, and would overwrite the rows and the random state the outer call
 * is part-way through; it returns at once instead, touching neither its window nor the library's
 * state: DOIT, DOIT2, RDSGEN and SETKEYRAND return 0 (no rows processed), SDITHCOL returns
 * black (0) without a draw, WEP returns 1. GETLEVELNUM keeps no state and answers as usual.
 */
#ifndef VELDOT_H
#define VELDOT_H

#include <stdint.h>

#ifndef VELDOT_HANDLE_TYPES
#define VELDOT_HANDLE_TYPES
/* A colour as 0x00BBGGRR; compared by all 32 bits. */
typedef uint32_t COLORREF;
/* Opaque handles owned by the platform layer underneath the library. */
typedef struct PlatformWindow* HWND;
typedef struct PlatformDeviceContext* HDC;
#endif

#if defined(VELDOT_BUILDING_MODULE)
#define VELDOT_API __attribute__((visibility("default")))
#else
#define VELDOT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed ordinals of the exports, for hosts that look them up by number. */
enum {
  VELDOT_ORDINAL_WEP = 1,
  VELDOT_ORDINAL_SDITHCOL = 2,
  VELDOT_ORDINAL_GETLEVELNUM = 3,
  VELDOT_ORDINAL_DOIT = 4,
  VELDOT_ORDINAL_SETKEYRAND = 5,
  VELDOT_ORDINAL_DOIT2 = 6,
  VELDOT_ORDINAL_RDSGEN = 7,
  VELDOT_ORDINAL_EXPORTEDSTUB = 8
};

/* Exit procedure, called by the loader at unload. Always returns 1. */
VELDOT_API int16_t WEP(int16_t exitCode);

/* One draw from the shared random source: white 0x00FFFFFF or black 0. Never reseeds. */
VELDOT_API COLORREF SDITHCOL(void);

/* Index of the first of the first levelCount entries equal to color, or 0 when none is
 * (or levelCount <= 0, in which case the table is not read). */
VELDOT_API int16_t GETLEVELNUM(COLORREF color, const COLORREF* levelColors, int16_t levelCount);

/* Direct-shift renderer: each depth pixel repeats the pixel stripWidth - level to its left.
 * Key strip never written. Limits: 0 < stripWidth, every level below stripWidth.
 * Returns the client area's height (number of rows). */
VELDOT_API int16_t DOIT(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                        int16_t levelCount);

/* Paints columns 0..stripWidth-1 of every row with colours picked at random (reseeded at every
 * call, so reproducible) from dotColors. A negative dotColorCount reads |dotColorCount| entries
 * and paints what its magnitude paints; 0 paints nothing and reads no entry. Returns the client
 * area's height. */
VELDOT_API int16_t SETKEYRAND(HWND hwnd, HDC hdc, const COLORREF* dotColors, int16_t stripWidth,
                              int16_t dotColorCount);

/* Chained-constraint renderer: links every pair of pixels stripWidth - level apart and resolves
 * the chains right to left. Limits: 0 <= stripWidth, levelCount <= stripWidth + 1.
 * Returns the client area's height. */
VELDOT_API int16_t DOIT2(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                         int16_t levelCount);

/* Method renderer: method 1 scaled shift, 2 symmetric separation, 3 hidden-surface removal;
 * any other method repaints the rows from the library's last row. Limits: depthDivisor >= 1,
 * levelCount >= 1, 0 <= stripWidth; methods 2 and 3:
 * 2 * max(stripWidth, 1) * depthDivisor * levelCount <= 32767; method 3 also
 * 16 * depthDivisor * levelCount <= 32767. Returns the client area's height. */
VELDOT_API int16_t RDSGEN(HWND hwnd, HDC hdc, const COLORREF* levelColors, int16_t stripWidth,
                          int16_t levelCount, int16_t method, int16_t depthDivisor);

/* Does nothing; returns 0. */
VELDOT_API int16_t ___EXPORTEDSTUB(void);

#ifdef __cplusplus
}
#endif

#endif /* VELDOT_H */
