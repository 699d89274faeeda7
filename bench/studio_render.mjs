// bench/studio-render's measuring: a depth map loaded into the page, then rendered again a
// number of times by a change that leaves the picture as it is; the page reports each render's
// time from the request to the whole picture.
import fs from 'node:fs';
import path from 'node:path';

import {
  launchChromium,
  rendersSoFar,
  shownStereogram,
  startServer,
} from '../tests/web/studio_browser.mjs';
import { nearness, pngBytes, scratchDir } from '../tests/web/studio_fixtures.mjs';

const kRenders = 15;
const dir = scratchDir();
const served = await startServer();
const browser = await launchChromium();
try {
  for (const [width, height] of [
    [640, 400],
    [1920, 1080],
  ]) {
    const file = path.join(dir, `map-${width}x${height}.png`);
    fs.writeFileSync(
      file,
      pngBytes(width, height, { bitDepth: 8, colorType: 0 }, (x, y, c) =>
        c === 3 ? 255 : Math.round(nearness(x, y, width, height) * 255),
      ),
    );
    for (const threads of (process.env.THREADS || '0,1').split(',').map(Number)) {
      const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
      const page = await context.newPage();
      await page.goto(served.address + (threads ? `?threads=${threads}` : ''));
      await shownStereogram(page, 0, { pixels: false });
      let before = await rendersSoFar(page);
      await page.setInputFiles('#depth-file', file);
      await shownStereogram(page, before, { pixels: false });
      const times = [];
      for (let i = 0; i < kRenders; ++i) {
        before = await rendersSoFar(page);
        await page.check('[data-option="invert"]', { force: true });
        await page.uncheck('[data-option="invert"]', { force: true });
        await shownStereogram(page, before, { pixels: false });
        times.push(Number(await page.getAttribute('#status', 'data-ms')));
      }
      times.sort((a, b) => a - b);
      const status = await page.textContent('#status');
      const on = / on (\d+) threads/.exec(status)?.[1] ?? '1';
      console.log(
        `${width} x ${height}, defaults, ${on} thread(s): median ${times[kRenders >> 1].toFixed(1)} ms, fastest ${times[0].toFixed(1)} ms`,
      );
      await context.close();
    }
  }
} finally {
  await browser.close();
  served.server.kill();
  fs.rmSync(dir, { recursive: true, force: true });
}
