// The studio on the screens people use: a phone's width with no sideways scroll and a stereogram
// that still shows wide, tablet and desktop windows with the whole stereogram and a painting
// surface larger than the map, and the stereogram pixel for pixel on a screen of two device
// pixels per CSS pixel. VELDOT_STUDIO_SCREENSHOTS names a folder for the docs' pictures.
import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels,
  launchChromium,
  rendersSoFar,
  shownStereogram,
  startServer,
} from './studio_browser.mjs';
import { PNG } from './studio_fixtures.mjs';

const screenshots = process.env.VELDOT_STUDIO_SCREENSHOTS;

describe('the studio on every screen', () => {
  let served;
  let browser;

  before(async () => {
    served = await startServer();
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    served?.server.kill();
  });

  // A page on a fresh context of contextOptions, its first stereogram in.
  async function openPage(contextOptions) {
    const context = await browser.newContext(contextOptions);
    const page = await context.newPage();
    page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
    await page.goto(served.address);
    await shownStereogram(page, 0, { pixels: false });
    return { context, page };
  }

  // What the layout gives: the page's scroll width, the stereogram frame's width and the
  // picture's own CSS width, the painted map's shown width.
  const layoutOf = (page) =>
    page.evaluate(() => {
      const width = (selector) => document.querySelector(selector).getBoundingClientRect().width;
      return {
        scrollWidth: document.documentElement.scrollWidth,
        frame: width('#stereogram-frame'),
        stereogram: width('#stereogram'),
        depth: width('#depth'),
      };
    });

  for (const { name, viewport, touch, shot } of [
    { name: 'phone', viewport: { width: 390, height: 844 }, touch: true, shot: 'studio-phone.png' },
    { name: 'tablet', viewport: { width: 768, height: 1024 }, touch: true },
    { name: 'tablet across', viewport: { width: 1024, height: 768 }, touch: true },
    { name: 'desktop', viewport: { width: 1280, height: 900 }, shot: 'studio-desktop.png' },
  ]) {
    test(`${name}, ${viewport.width} x ${viewport.height}`, async () => {
      const { context, page } = await openPage({ viewport, hasTouch: touch, isMobile: touch });
      const layout = await layoutOf(page);
      assert.ok(layout.scrollWidth <= viewport.width, `page ${layout.scrollWidth} px wide`);
      if (viewport.width < 700) {
        assert.ok(layout.frame >= 300, `stereogram frame ${layout.frame} px`);
      } else {
        // The whole stereogram shows, and the demo's 640-pixel map is painted larger than that.
        assert.ok(layout.frame >= layout.stereogram, JSON.stringify(layout));
        assert.ok(layout.depth >= 640, `the map shown ${layout.depth} px wide`);
      }
      if (screenshots && shot) {
        // The phone as it first shows, the desktop whole.
        await page.screenshot({ path: path.join(screenshots, shot), fullPage: !touch });
      }
      await context.close();
    });
  }

  test('at two device pixels per CSS pixel every stereogram pixel is two by two, unsmoothed', async () => {
    const { context, page } = await openPage({
      viewport: { width: 1400, height: 1300 },
      deviceScaleFactor: 2,
    });
    const picture = await canvasPixels(page, '#stereogram');
    // The screen as shown, device pixel for device pixel. The browser puts the picture's corner
    // on a device pixel next to where its layout box begins.
    const shot = PNG.sync.read(await page.screenshot());
    const box = await page.locator('#stereogram').boundingBox();
    assert.deepEqual([box.width * 2, box.height * 2], [picture.width * 2, picture.height * 2]);
    const differingAt = (left, top) => {
      let count = 0;
      for (let y = 0; y < picture.height * 2; ++y) {
        for (let x = 0; x < picture.width * 2; ++x) {
          const at = ((top + y) * shot.width + left + x) * 4;
          const from = ((y >> 1) * picture.width + (x >> 1)) * 4;
          for (let c = 0; c < 3; ++c) if (shot.data[at + c] !== picture.rgba[from + c]) ++count;
        }
      }
      return count;
    };
    const corners = [Math.floor, Math.ceil].flatMap((x) =>
      [Math.floor, Math.ceil].map((y) => [x(box.x * 2), y(box.y * 2)]),
    );
    const differing = Math.min(...corners.map(([left, top]) => differingAt(left, top)));
    assert.equal(differing, 0);
    // Larger steps are whole too: at 3x, three by three.
    const before = await rendersSoFar(page);
    await page.click('#view-zoom-in');
    assert.equal(await page.textContent('#view-scale'), '3×');
    assert.equal(await rendersSoFar(page), before, 'a view change does not render again');
    const bigger = await page.locator('#stereogram').boundingBox();
    assert.equal(bigger.width, (picture.width * 3) / 2);
    await context.close();
  });

  test('leaving with painting the browser cannot keep asks first', async () => {
    const { context, page } = await openPage({ viewport: { width: 1280, height: 900 } });
    // Too large to be kept across a reload: only the prompt guards it.
    await page.fill('#blank-width', '4100');
    await page.fill('#blank-height', '4100');
    let before = await rendersSoFar(page);
    await page.click('#blank');
    await shownStereogram(page, before, { pixels: false });
    await page.locator('#depth-view').scrollIntoViewIfNeeded();
    const box = await page.locator('#depth-view').boundingBox();
    before = await rendersSoFar(page);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await shownStereogram(page, before, { pixels: false });
    await page.waitForFunction(() => /Too large to keep/.test(document.body.textContent));
    const asked = new Promise((resolve) =>
      page.once('dialog', async (dialog) => {
        resolve(dialog.type());
        await dialog.dismiss();
      }),
    );
    await page.close({ runBeforeUnload: true });
    assert.equal(await asked, 'beforeunload');
    assert.equal(page.isClosed(), false, 'dismissed, the page stays');
    await page.close();
    await context.close();
  });
});
