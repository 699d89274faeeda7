// The studio page in Debian's Chromium, driven by Playwright, against the veldot command: a
// loaded file gives the command's pixels, painting changes the stereogram, the command line the
// page shows remakes its picture, downloads hold the same pixels, a bad file is one error line.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import {
  canvasPixels,
  launchChromium,
  rendersSoFar,
  shownStereogram,
  startServer,
} from './studio_browser.mjs';
import {
  cli,
  firstDifference,
  nativeRender,
  nearness,
  PNG,
  pngBytes,
  pngTextNotes,
  readRgb,
  rgbOf,
  scratchDir,
} from './studio_fixtures.mjs';

const { GifReader } = createRequire(new URL('../../web/package.json', import.meta.url))('omggif');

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

// The command's one-line message for args, without its "veldot render: " prefix.
function nativeMessage(args) {
  const run = spawnSync(cli, args, { cwd: dir, encoding: 'utf8' });
  assert.notEqual(run.status, 0, `veldot ${args.join(' ')} fails`);
  return run.stderr.trim().replace(/^veldot \w+: /, '');
}

// A PNG of width x height, all far: its data compressed from a stream of rows, so that a
// picture of hundreds of millions of pixels costs a few hundred kilobytes and no more memory.
async function flatPng(width, height) {
  const chunk = (type, data) => {
    const typed = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(typed.length + 8);
    out.writeUInt32BE(data.length, 0);
    typed.copy(out, 4);
    out.writeUInt32BE(zlib.crc32(typed), typed.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // 8-bit grey
  const row = Buffer.alloc(width + 1);
  const data = await new Promise((resolve, reject) => {
    const deflate = zlib.createDeflate({ level: 1 });
    const parts = [];
    deflate.on('data', (part) => parts.push(part));
    deflate.on('end', () => resolve(Buffer.concat(parts)));
    deflate.on('error', reject);
    let y = 0;
    const more = () => {
      while (y < height) {
        ++y;
        if (!deflate.write(row)) return deflate.once('drain', more);
      }
      deflate.end();
    };
    more();
  });
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', data),
    chunk('IEND', Buffer.alloc(0)),
  ]);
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
    browser = await launchChromium();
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
    // Guide dots are on from the start: they help a first look fuse.
    assert.equal(await page.textContent('#command'), 'veldot demo -o stereogram.png --guide-dots');
    assert.equal(
      firstDifference(asPicture(shown), nativeRender(['demo', '--guide-dots'], dir)),
      null,
    );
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
      'veldot render terraces.png -o stereogram.png --guide-dots',
    );
    assert.equal(
      firstDifference(asPicture(loaded), nativeRender(['render', depthFile, '--guide-dots'], dir)),
      null,
    );
  });

  test('painting and options change the stereogram; the command line and downloads remake it', async () => {
    await page.selectOption('[data-option="renderer"]', 'rdsgen');
    await page.fill('[data-option="stripWidth"]', '48');
    await page.fill('[data-option="dots"]', 'red,white,#00f');
    // The fields filled may have scrolled the painting surface away.
    await page.locator('#depth-view').scrollIntoViewIfNeeded();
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
    const downloadedFile = path.join(dir, 'downloaded.png');
    await stereogramDownload.saveAs(downloadedFile);
    assert.equal(
      firstDifference(asPicture(painted), readRgb(fs.readFileSync(downloadedFile))),
      null,
    );
    // The download carries the notes the command's file of the same picture does: that veldot
    // made it, and how.
    const notes = pngTextNotes(fs.readFileSync(path.join(dir, 'stereogram.png')));
    assert.deepEqual(
      notes.map(([keyword]) => keyword),
      ['Software', 'veldot'],
    );
    assert.deepEqual(pngTextNotes(fs.readFileSync(downloadedFile)), notes);

    // Undo goes back to the loaded file, and its pixels.
    const beforeUndo = painted.renders;
    await page.click('#undo');
    await page.selectOption('[data-option="renderer"]', '');
    await page.fill('[data-option="stripWidth"]', '');
    await page.fill('[data-option="dots"]', '');
    assert.equal(
      firstDifference(asPicture(await shownStereogram(page, beforeUndo)), asPicture(loaded)),
      null,
    );
  });

  test("bad files are the command's one-line messages, refused by their header before decoding", async () => {
    const truncated = fs.readFileSync(depthFile).subarray(0, 900);
    fs.writeFileSync(path.join(dir, 'cut.png'), truncated);
    // Over the command's pixel limit, and within it but more than the browser's memory holds.
    const huge = await flatPng(20500, 19600);
    const big = await flatPng(20000, 20000);
    fs.writeFileSync(path.join(dir, 'huge.png'), huge);
    for (const [name, buffer, message] of [
      ['notes.png', Buffer.from('not a picture\n'), /^notes\.png: not a PNG or Netpbm/],
      ['cut.png', truncated, nativeMessage(['render', 'cut.png', '-o', 'x.png'])],
      ['huge.png', huge, nativeMessage(['render', 'huge.png', '-o', 'x.png'])],
      [
        'big.png',
        big,
        /^big\.png is 20000x20000 = 400000000 pixels, more than .* the studio holds/,
      ],
    ]) {
      await page.evaluate(() => (document.querySelector('#error').hidden = true));
      await page.setInputFiles('#depth-file', { name, mimeType: 'image/png', buffer });
      await page.waitForSelector('#error:not([hidden])');
      const shown = await page.textContent('#error');
      if (typeof message === 'string') assert.equal(shown, message, name);
      else assert.match(shown, message, name);
    }
  });

  test('after an error the picture is stale and the message is on the field at fault', async () => {
    await shownStereogram(page, -1, { pixels: false });
    const before = await rendersSoFar(page);
    // Typed a key at a time: checked once the typing pauses, not at every key.
    await page.locator('#make [data-option="levels"]').pressSequentially('0', { delay: 20 });
    await page.waitForSelector('#stereogram-frame.stale');
    const message = await page.textContent('#error');
    assert.match(message, /--levels 0/);
    assert.equal(await page.textContent('.field-error'), message);
    assert.equal(await page.getAttribute('[data-option="levels"]', 'aria-invalid'), 'true');
    assert.equal(await page.isDisabled('#download-stereogram'), true);
    assert.match(await page.textContent('#status'), /not rendered/);

    await page.fill('[data-option="levels"]', '');
    await shownStereogram(page, before);
    assert.equal(await page.isHidden('#error'), true);
    assert.equal(await page.isDisabled('#download-stereogram'), false);
    assert.equal(await page.locator('#stereogram-frame.stale, .field-error').count(), 0);
  });

  test("reveal of the command's stereogram equals veldot reveal's, with its command line", async () => {
    execFileSync(
      cli,
      [
        'render',
        depthFile,
        '--strip-width',
        '48',
        '--levels',
        '12',
        '--guide-dots',
        '-o',
        'made.png',
      ],
      { cwd: dir },
    );
    execFileSync(cli, ['reveal', 'made.png', '-o', 'made-depth.png'], { cwd: dir });
    const native = readRgb(fs.readFileSync(path.join(dir, 'made-depth.png')));
    const made = readRgb(fs.readFileSync(path.join(dir, 'made.png')));
    await page.click('#tab-reveal');
    await page.setInputFiles('#stereogram-file', path.join(dir, 'made.png'));
    await page.waitForSelector('#download-revealed:not([disabled])');
    const shown = await canvasPixels(page, '#revealed');
    assert.equal(firstDifference(asPicture(shown), native), null);
    assert.equal(await page.textContent('#reveal-command'), 'veldot reveal made.png -o depth.png');
    assert.equal(
      await page.textContent('#reveal-status'),
      `${native.width} × ${native.height} from ${W + 48} × ${made.height}, its ${W + 48 - native.width}-pixel key strip dropped`,
    );
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-revealed'),
    ]);
    assert.equal(firstDifference(readRgb(fs.readFileSync(await download.path())), native), null);
    await page.click('#tab-make');
  });

  test('a large map shows the work under way until its stereogram is in', async () => {
    // Large enough to take a while however many threads render it.
    const big = path.join(dir, 'big-map.png');
    fs.writeFileSync(big, await flatPng(6000, 4000));
    const before = await rendersSoFar(page);
    await page.setInputFiles('#depth-file', big);
    await page.waitForSelector('#stereogram-frame[aria-busy="true"]');
    await shownStereogram(page, before, { pixels: false });
    assert.equal(await page.getAttribute('#stereogram-frame', 'aria-busy'), null);
    assert.match(await page.textContent('#status'), /^6\d{3} × 40\d\d, rendered in/);

    // Replacing it is one undo away from coming back.
    await page.click('#demo');
    await page.waitForFunction(() =>
      /^veldot demo/.test(document.querySelector('#command').textContent),
    );
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() =>
      /big-map\.png/.test(document.querySelector('#command').textContent),
    );
  });

  test('a reload keeps the painted map and the options', async () => {
    await page.click('#blank');
    await page.fill('#make [data-option="stripWidth"]', '64');
    // The fields filled may have scrolled the painting surface away.
    await page.locator('#depth-view').scrollIntoViewIfNeeded();
    const box = await page.locator('#depth').boundingBox();
    const before = await rendersSoFar(page);
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.5);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height * 0.4, { steps: 4 });
    await page.mouse.up();
    const painted = await shownStereogram(page, before);
    const line = await page.textContent('#command');
    assert.match(line, /^veldot render depth\.png .*--strip-width 64/);
    await page.waitForFunction(() => !document.body.hasAttribute('data-unstored'));
    await page.reload();
    const reloaded = await shownStereogram(page, 0);
    assert.equal(await page.textContent('#command'), line);
    assert.equal(firstDifference(asPicture(reloaded), asPicture(painted)), null);
  });

  test("a model's depth is veldot depth's, and its command line makes the same picture", async () => {
    // A binary STL (whose floats both readers take exactly): a pyramid on a slab.
    const faces = [];
    const quad = (a, b, c, d) => faces.push([a, b, c], [a, c, d]);
    const box = [-1, -0.6, -0.2, 1, 0.6, 0];
    const [x0, y0, z0, x1, y1, z1] = box;
    quad([x0, y0, z1], [x1, y0, z1], [x1, y1, z1], [x0, y1, z1]);
    quad([x0, y0, z0], [x0, y1, z0], [x1, y1, z0], [x1, y0, z0]);
    quad([x0, y0, z0], [x1, y0, z0], [x1, y0, z1], [x0, y0, z1]);
    quad([x0, y1, z0], [x0, y1, z1], [x1, y1, z1], [x1, y1, z0]);
    const apex = [0.1, 0, 0.9];
    const base = [
      [-0.5, -0.4, 0],
      [0.5, -0.4, 0],
      [0.5, 0.4, 0],
      [-0.5, 0.4, 0],
    ];
    for (let i = 0; i < 4; ++i) faces.push([base[i], base[(i + 1) % 4], apex]);
    const stl = Buffer.alloc(84 + faces.length * 50);
    stl.writeUInt32LE(faces.length, 80);
    faces.forEach((face, i) =>
      face.flat().forEach((v, k) => stl.writeFloatLE(v, 84 + i * 50 + 12 + k * 4)),
    );
    fs.writeFileSync(path.join(dir, 'pyramid.stl'), stl);

    await page.fill('#make [data-option="stripWidth"]', ''); // as the reload above left it
    await page.fill('#model-size', '320x200');
    await page.fill('#model-rotate', '20,-30,10');
    const before = await rendersSoFar(page);
    await page.setInputFiles('#model-file', path.join(dir, 'pyramid.stl'));
    const shown = await shownStereogram(page, before);
    const line = await page.textContent('#command');
    assert.match(
      line,
      /^veldot depth pyramid\.stl -o depth\.png --size 320x200 --rotate 20,-30,10 && veldot render depth\.png /,
    );
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-depth'),
    ]);
    execFileSync(
      cli,
      [
        'depth',
        'pyramid.stl',
        '-o',
        'native-depth.png',
        '--size',
        '320x200',
        '--rotate',
        '20,-30,10',
      ],
      { cwd: dir },
    );
    const samples = (file) => PNG.sync.read(fs.readFileSync(file), { skipRescale: true });
    const ours = samples(await download.path());
    const theirs = samples(path.join(dir, 'native-depth.png'));
    assert.deepEqual([ours.width, ours.height, ours.depth], [320, 200, 16]);
    assert.deepEqual(Array.from(ours.data), Array.from(theirs.data));

    // Its turntable: veldot animate's frames, exactly, in the GIF.
    await page.fill('#turntable-frames', '4');
    const [gifDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#turntable'),
    ]);
    assert.equal(
      await page.textContent('#turntable-command'),
      'veldot animate pyramid.stl --turntable 4 -o turntable.gif --size 320x200 --rotate 20,-30,10 --guide-dots',
    );
    const gif = new GifReader(fs.readFileSync(await gifDownload.path()));
    assert.equal(gif.numFrames(), 4);
    execFileSync(
      cli,
      ['animate', 'pyramid.stl', '--turntable', '4', '-o', 'turned/', '--size', '320x200'].concat([
        '--rotate',
        '20,-30,10',
        '--guide-dots',
      ]),
      { cwd: dir },
    );
    for (let frame = 0; frame < 4; ++frame) {
      const rgba = new Uint8Array(gif.width * gif.height * 4);
      gif.decodeAndBlitFrameRGBA(frame, rgba);
      const native = readRgb(fs.readFileSync(path.join(dir, 'turned', `frame0000${frame}.png`)));
      const ours = { width: gif.width, height: gif.height, rgb: rgbOf(rgba) };
      assert.equal(firstDifference(ours, native), null, `frame ${frame}`);
    }

    fs.rmSync(path.join(dir, 'stereogram.png'), { force: true });
    const env = { ...process.env, PATH: `${path.dirname(cli)}:${process.env.PATH}` };
    execFileSync('sh', ['-c', line], { cwd: dir, env, stdio: ['ignore', 'ignore', 'inherit'] });
    assert.equal(
      firstDifference(asPicture(shown), readRgb(fs.readFileSync(path.join(dir, 'stereogram.png')))),
      null,
    );
  });

  test("a built-in tile's download makes the command line's picture", async () => {
    await page.click('#blank'); // a flat map: the tile shows as it is
    let before = await rendersSoFar(page);
    await page.selectOption('#pattern-builtin', 'pebbles.png');
    const shown = await shownStereogram(page, before);
    const line = await page.textContent('#command');
    assert.match(line, /--pattern pebbles\.png$/);
    const [tileDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#pattern-download'),
    ]);
    assert.equal(tileDownload.suggestedFilename(), 'pebbles.png');
    await tileDownload.saveAs(path.join(dir, 'pebbles.png'));
    const [depthDownload] = await Promise.all([
      page.waitForEvent('download'),
      page.click('#download-depth'),
    ]);
    await depthDownload.saveAs(path.join(dir, 'depth.png'));
    assert.equal(firstDifference(asPicture(shown), runCommandLine(line)), null);
    before = await rendersSoFar(page);
    await page.click('#pattern-clear');
    await shownStereogram(page, before, { pixels: false });
    assert.doesNotMatch(await page.textContent('#command'), /--pattern/);
  });
});
