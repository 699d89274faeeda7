/* The platform layer that veldot runs on: client rectangles, single-pixel reads and writes,
 * the local-heap calls of module start-up, and a module loader. The library imports the first
 * five functions by name at load time, so a host may define its own versions of them (in an
 * executable linked with exported symbols) and they take the place of these.
 */
#ifndef VELDOT_PLATFORM_H
#define VELDOT_PLATFORM_H

#include <stdint.h>

#ifndef VELDOT_HANDLE_TYPES
#define VELDOT_HANDLE_TYPES
typedef uint32_t COLORREF;
typedef struct PlatformWindow* HWND;
typedef struct PlatformDeviceContext* HDC;
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  int16_t left, top, right, bottom;
} RECT;

/* What a read outside a window gives back. */
#define PLATFORM_INVALID_COLOR 0xFFFFFFFFu

/* ---- The calls the module imports ---- */

/* The window's client rectangle: left and top 0, right = width, bottom = height. A null window
 * leaves the rectangle as it was. */
void GetClientRect(HWND hwnd, RECT* rect);
/* The pixel's colour, or PLATFORM_INVALID_COLOR outside the window. */
COLORREF GetPixel(HDC hdc, int16_t x, int16_t y);
/* Writes the pixel and returns the colour written; outside the window the write is dropped and
 * PLATFORM_INVALID_COLOR is returned. */
COLORREF SetPixel(HDC hdc, int16_t x, int16_t y, COLORREF color);
/* Sets up a local heap of end - start bytes in a segment: nonzero on success. */
int16_t LocalInit(uint16_t segment, uint16_t start, uint16_t end);
/* Unlocks a segment (0xFFFF: the caller's data segment). Nothing to do on this platform. */
void UnlockSegment(uint16_t segment);

/* ---- Windows and device contexts for hosts ---- */

/* A window with a client area of width x height 32-bit pixels, all black. A width or height of 0
 * or below gives a window without pixels whose rectangle still reports the values given. Null
 * when the pixels cannot be allocated. */
HWND PlatformCreateWindow(int16_t width, int16_t height);
void PlatformDestroyWindow(HWND hwnd);
/* The window's pixels, row-major, width entries per row; null for a window without pixels. The
 * host may fill and read them in bulk between calls into the library. */
COLORREF* PlatformWindowPixels(HWND hwnd);
/* The device context that draws on the window's client area; owned by the window. */
HDC PlatformWindowDC(HWND hwnd);

/* A device context that forwards every read and write to the host. */
typedef COLORREF (*PlatformReadPixelFn)(void* context, int16_t x, int16_t y);
typedef COLORREF (*PlatformWritePixelFn)(void* context, int16_t x, int16_t y, COLORREF color);
HDC PlatformCreateCallbackDC(PlatformReadPixelFn read, PlatformWritePixelFn write, void* context);
void PlatformDestroyCallbackDC(HDC hdc);

/* ---- Module loader ---- */

typedef void (*PlatformProc)(void);

/* What a module exports for the loader, under the symbol PLATFORM_MODULE_HEADER_SYMBOL. */
typedef struct {
  uint16_t ordinal;
  const char* name;
  PlatformProc proc;
} PlatformModuleExport;

typedef struct {
  const char* moduleName;
  /* Local heap size handed to the start-up. */
  uint16_t heapSize;
  /* Runs once when the module is first loaded; 0 makes the load fail. */
  int16_t (*startup)(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                     const char* commandLine);
  /* Runs when the last reference to the module is released. */
  int16_t (*exitProcedure)(int16_t exitCode);
  uint16_t exportCount;
  const PlatformModuleExport* exports;
} PlatformModuleHeader;

#define PLATFORM_MODULE_HEADER_SYMBOL "platform_module_header"

typedef struct PlatformModule* HMODULE;

/* Loads the module at path; the first load of a module runs its start-up. Loading a module that
 * is already loaded takes one more reference to it. Null on failure (PlatformLoaderError says
 * why). */
HMODULE PlatformLoadModule(const char* path);
/* An export by name or by ordinal; null when the module has no such export. */
PlatformProc PlatformGetProcByName(HMODULE module, const char* name);
PlatformProc PlatformGetProcByOrdinal(HMODULE module, uint16_t ordinal);
/* The instance handle (also the data segment) that the start-up received. */
uint16_t PlatformModuleInstance(HMODULE module);
/* Releases one reference; the last one runs the exit procedure and unloads the module. Returns
 * the exit procedure's result, or 1 while other references remain. */
int16_t PlatformFreeModule(HMODULE module);
/* Why the last failed load failed, for this thread. */
const char* PlatformLoaderError(void);

#ifdef __cplusplus
}
#endif

#endif /* VELDOT_PLATFORM_H */
