/* A host of the installed library, built through pkg-config and through find_package(veldot) by
 * scripts/test-package. A flat depth map (every pixel at the far plane, level 0) rendered by
 * DOIT2 repeats its random key strip with the strip's width as period along every row: what a
 * stereogram of a flat wall is, whatever dots the strip drew. */
#include <stdio.h>

#include "veldot.h"
#include "veldot_platform.h"

enum { kWidth = 240, kHeight = 30, kStrip = 60 };

int main(void) {
  HWND window = PlatformCreateWindow(kWidth, kHeight);
  if (window == NULL) {
    fprintf(stderr, "host: cannot create a %dx%d window\n", kWidth, kHeight);
    return 1;
  }
  HDC dc = PlatformWindowDC(window);
  const COLORREF dots[] = {0x00FFFFFF, 0x00000000};
  /* The window starts black: level 0 everywhere. */
  const COLORREF levels[] = {0x00000000, 0x00808080};
  const int painted = SETKEYRAND(window, dc, dots, kStrip, 2);
  const int rendered = DOIT2(window, dc, levels, kStrip, 2);
  const COLORREF* pixels = PlatformWindowPixels(window);
  int failures = 0;
  if (painted != kHeight || rendered != kHeight) {
    fprintf(stderr, "host: %d and %d rows, not %d\n", painted, rendered, kHeight);
    ++failures;
  }
  if (GETLEVELNUM(0x00808080, levels, 2) != 1) {
    fprintf(stderr, "host: GETLEVELNUM did not find level 1\n");
    ++failures;
  }
  int white = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const COLORREF pixel = pixels[y * kWidth + x];
      white += pixel == 0x00FFFFFF;
      if (x >= kStrip && pixel != pixels[y * kWidth + x - kStrip]) {
        fprintf(stderr, "host: row %d repeats not at column %d\n", y, x);
        ++failures;
        break;
      }
    }
  }
  /* Random dots: neither colour may be missing. */
  if (white == 0 || white == kWidth * kHeight) {
    fprintf(stderr, "host: the key strip has one colour only\n");
    ++failures;
  }
  PlatformDestroyWindow(window);
  if (failures == 0)
    printf("host: %dx%d stereogram of a flat wall repeats every %d pixels\n", kWidth, kHeight,
           kStrip);
  return failures == 0 ? 0 : 1;
}
