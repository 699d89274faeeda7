// The studio page in Debian's Chromium, driven by Playwright, against the veldot command: a
// loaded file gives the command's pixels, painting changes the stereogram, the command line the
// page shows remakes its picture, downloads hold the same pixels, a bad file is one error line.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  cli,
  firstDifference,
  nativeRender,
  nearness,
  pngBytes,
  readRgb,
  rgbOf,
  scratchDir,
  serveScript,
  site,
} from './studio_fixtures.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

const dir = scratchDir();
const W = 320;
const H = 200;
// A 16-bit map whose low bytes matter: an 8-bit decode would render differently.
const depthFile = path.join(dir, 'terraces.png');
fs.writeFileSync(
  depthFile,
  pngBytes(W, H, { bitDepth: 16, colorType: 4 }, (x, y, c) =>
    c === 3 ? (y < 8 ? 0 : 65535) : Math.round(nearness(x, y, W, H) * 65535),
  ),
);

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [serveScript, site, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.on('error', reject);
    server.stdout.setEncoding('utf8');
    server.stdout.once('data', (line) => {
      const address = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (address) resolve({ server, address: address[0] });
      else reject(new Error(`the server said: ${line}`));
    });
  });
}

const rendersSoFar = (page) =>
  page.evaluate(() => Number(document.querySelector('#stereogram').dataset.renders || 0));

// The stereogram the page shows, once every render asked for after rendersBefore is done.
async function shownStereogram(page, rendersBefore, { pixels = true } = {}) {
  await page.waitForFunction((count) => {
    const canvas = document.querySelector('#stereogram');
    return Number(canvas.dataset.renders || 0) > count && !('busy' in canvas.dataset);
  }, rendersBefore);
  if (!pixels) return null;
  const shown = await page.evaluate(() => {
    const canvas = document.querySelector('#stereogram');
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000)
      text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return {
      width: canvas.width,
      height: canvas.height,
      base64: btoa(text),
      renders: Number(canvas.dataset.renders),
    };
  });
  return { ...shown, rgba: Buffer.from(shown.base64, 'base64') };
}

const asPicture = ({ width, height, rgba }) => ({ width, height, rgb: rgbOf(rgba) });

// The picture the command line the page shows makes, run as it stands by a shell in dir with the
// native veldot first on the PATH.
function runCommandLine(line) {
  assert.match(line, /^veldot render .* -o stereogram\.png/);
  const env = { ...process.env, PATH: `${path.dirname(cli)}:${process.env.PATH}` };
  fs.rmSync(path.join(dir, 'stereogram.png'), { force: true });
  execFileSync('sh', ['-c', line], { cwd: dir, env, stdio: ['ignore', 'ignore', 'inherit'] });
  return readRgb(fs.readFileSync(path.join(dir, 'stereogram.png')));
}

describe('the studio in Chromium', () => {
  let served;
  let browser;
  let page;

  before(async () => {
    assert.ok(fs.existsSync(cli), `the native command ${cli} is built (VELDOT_CLI)`);
    served = await startServer();
    const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], {
      encoding: 'utf8',
    }).trim();
    const args = [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // root has no sandbox
    browser = await chromium.launch({ executablePath, args, headless: true });
    page = await browser.newPage({ viewport: { width: 1400, height: 820 }, acceptDownloads: true });
    page.on('pageerror', (error) => assert.fail(`the page threw: ${error.message}`));
    await page.goto(served.address);
  });

  after(async () => {
    await browser?.close();
    served?.server.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('opens on the demo scene, rendered as veldot demo renders it', async (t) => {
    const shown = await shownStereogram(page, 0);
    assert.equal(await page.textContent('#command'), 'veldot demo -o stereogram.png');
    assert.equal(firstDifference(asPicture(shown), nativeRender(['demo'], dir)), null);
    // Re-rendering the unchanged map at the defaults, as painting does: the time is reported,
    // not asserted.
    const times = [];
    for (let i = 0; i < 6; ++i) {
      const before = await rendersSoFar(page);
      await page.fill('[data-option="levels"]', i % 2 ? '' : ' ');
      await shownStereogram(page, before, { pixels: false });
      times.push(Number(await page.getAttribute('#status', 'data-ms')));
    }
    t.diagnostic(
      `demo (640 x 400, defaults) rendered in Chromium in ${times.map((t) => t.toFixed(0)).join(', ')} ms`,
    );
  });

  let loaded;
  test("a loaded 16-bit file with alpha gives the command's pixels", async () => {
    const before = await rendersSoFar(page);
    await page.setInputFiles('#depth-file', depthFile);
    loaded = await shownStereogram(page, before);
    assert.equal(
      await page.textContent('#command'),
      'veldot render terraces.png -o stereogram.png',
    );
    assert.equal(
      firstDifference(asPicture(loaded), nativeRender(['render', depthFile], dir)),
      null,
    );
  });

  test('painting and options change the stereogram; the command line and downloads remake it', async () => {
    await page.selectOption('[data-option="renderer"]', 'rdsgen');
    await page.fill('[data-option="stripWidth"]', '48');
    await page.fill('[data-option="dots"]', 'red,white,#00f');
    await page.check('[data-option="guideDots"]');
    const box = await page.locator('#depth').boundingBox();
    const before = await rendersSoFar(page);
    await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.3);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.7, box.y + box.height * 0.6, { steps: 8 });
    await page.mouse.up();
    const painted = await shownStereogram(page, before);
    assert.notEqual(firstDifference(asPicture(painted), asPicture(loaded)), null);

    const line = await page.textContent('#command');
    assert.equal(
      line,
      "veldot render depth.png -o stereogram.png --renderer rdsgen --strip-width 48 --dots 'red,white,#00f' --guide-dots",
    );
    const [depthDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-depth'),
    ]);
    assert.equal(depthDownload.suggestedFilename(), 'depth.png');
    await depthDownload.saveAs(path.join(dir, 'depth.png'));
    assert.equal(firstDifference(asPicture(painted), runCommandLine(line)), null);

    const [stereogramDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-stereogram'),
    ]);
    const downloaded = readRgb(fs.readFileSync(await stereogramDownload.path()));
    assert.equal(firstDifference(asPicture(painted), downloaded), null);

    // Undo goes back to the loaded file, and its pixels.
    const beforeUndo = painted.renders;
    await page.click('#undo');
    await page.selectOption('[data-option="renderer"]', '');
    await page.fill('[data-option="stripWidth"]', '');
    await page.fill('[data-option="dots"]', '');
    await page.uncheck('[data-option="guideDots"]');
    assert.equal(
      firstDifference(asPicture(await shownStereogram(page, beforeUndo)), asPicture(loaded)),
      null,
    );
  });

  test('a bad file and a bad option each show one error line, and the page goes on', async () => {
    await page.setInputFiles('#depth-file', {
      name: 'notes.png',
      mimeType: 'image/png',
      buffer: Buffer.from('not a picture\n'),
    });
    await page.waitForSelector('#error:not([hidden])');
    assert.match(await page.textContent('#error'), /^notes\.png: not a PNG or Netpbm/);

    const before = await rendersSoFar(page);
    await page.fill('[data-option="levels"]', '0');
    await page.waitForFunction(() =>
      /--levels 0/.test(document.querySelector('#error').textContent),
    );
    await page.fill('[data-option="levels"]', '');
    await shownStereogram(page, before);
    assert.equal(await page.isHidden('#error'), true);

    // The README's picture of the page: the demo scene, with guide dots.
    if (process.env.VELDOT_STUDIO_SCREENSHOT) {
      const beforeDemo = await rendersSoFar(page);
      await page.click('#demo');
      await page.check('[data-option="guideDots"]');
      await shownStereogram(page, beforeDemo, { pixels: false });
      await page.screenshot({ path: process.env.VELDOT_STUDIO_SCREENSHOT });
    }
  });
});
