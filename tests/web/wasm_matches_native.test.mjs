// The studio's pipeline, compiled to WebAssembly, against the veldot command: the same file and
// the same options give the same pixels, for every renderer, 8 and 16 bits, alpha and a pattern.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  cli,
  firstDifference,
  nativeRender,
  nearness,
  pgmBytes,
  pngBytes,
  readRgb,
  rgbOf,
  scratchDir,
  site,
} from './studio_fixtures.mjs';

const dir = scratchDir();
const W = 180;
const H = 96;
const level = (x, y) => nearness(x, y, W, H);

// Depth files of every kind the page reads; the 16-bit ones hold steps finer than 8 bits.
const maps = {
  'grey8.png': pngBytes(W, H, { bitDepth: 8, colorType: 0 }, (x, y, c) =>
    c === 3 ? 255 : Math.round(level(x, y) * 255),
  ),
  'grey16.png': pngBytes(W, H, { bitDepth: 16, colorType: 0 }, (x, y, c) =>
    c === 3 ? 65535 : Math.round(level(x, y) * 65535),
  ),
  // Colour whose luma is the depth, and alpha that makes the left third far whatever its colour.
  'alpha.png': pngBytes(W, H, { bitDepth: 8, colorType: 6 }, (x, y, c) =>
    c === 3 ? (x < W / 3 ? Math.round((x / W) * 3 * 255) : 255) : [255, 96, 32][c] * level(x, y),
  ),
  'ramp.pgm': pgmBytes(W, H, (x, y) => Math.round(((x + y * W) / (W * H)) * 65535)),
};
const tile = pngBytes(24, 30, { bitDepth: 8, colorType: 2 }, (x, y, c) =>
  c === 3 ? 255 : ((x * 37 + y * 91) * (c + 3)) & 255,
);
for (const [name, bytes] of Object.entries(maps)) fs.writeFileSync(path.join(dir, name), bytes);
fs.writeFileSync(path.join(dir, 'tile.png'), tile);

// Each case: the command's flags and the page's options for the same settings, side by side.
const cases = [
  { map: 'grey8.png', flags: [], options: {} },
  { map: 'grey16.png', flags: [], options: {} },
  {
    map: 'grey16.png',
    flags: ['--renderer', 'doit', '--strip-width', '40', '--levels', '21'],
    options: { renderer: 'doit', stripWidth: '40', levels: '21' },
  },
  {
    map: 'grey16.png',
    flags: ['--renderer', 'doit2', '--oversample', '1', '--invert'],
    options: { renderer: 'doit2', oversample: '1', invert: true },
  },
  {
    map: 'grey8.png',
    flags: ['--hidden-surface', 'off', '--oversample', '2'],
    options: { hiddenSurface: 'off', oversample: '2' },
  },
  { map: 'alpha.png', flags: ['--method', '1'], options: { method: '1' } },
  {
    map: 'alpha.png',
    flags: ['--method', '2', '--depth-divisor', '2', '--view', 'cross'],
    options: { method: '2', depthDivisor: '2', view: 'cross' },
  },
  {
    map: 'ramp.pgm',
    flags: [
      '--renderer',
      'rdsgen',
      '--method',
      '3',
      '--dots',
      'red,#0f0,blue,white',
      '--guide-dots',
    ],
    options: { renderer: 'rdsgen', method: '3', dots: 'red,#0f0,blue,white', guideDots: true },
  },
  // Sized for a print: lengths and fractions the pipeline parses itself.
  {
    map: 'grey16.png',
    flags: ['--dpi', '100', '--eye-separation', '6.5cm', '--depth-of-field', '0.3', '--seed', '7'],
    options: { dpi: '100', eyeSeparation: '6.5cm', depthOfField: '0.3', seed: '7' },
  },
  {
    map: 'grey8.png',
    flags: ['--pattern', 'tile.png', '--strip-width', '30'],
    options: { stripWidth: '30' },
    pattern: true,
  },
];

describe('the WebAssembly pipeline renders as the command does', () => {
  let veldot;
  let decodePicture;
  before(async () => {
    assert.ok(fs.existsSync(cli), `the native command ${cli} is built (VELDOT_CLI)`);
    ({ decodePicture } = await import(path.join(site, 'pictures.mjs')));
    const { loadVeldot } = await import(path.join(site, 'veldot.mjs'));
    veldot = await loadVeldot({ wasmBinary: fs.readFileSync(path.join(site, 'veldot_wasm.wasm')) });
  });
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  for (const { map, flags, options, pattern } of cases) {
    test(`${map} ${flags.join(' ') || '(defaults)'}`, () => {
      const depth = decodePicture(maps[map], map);
      const tilePicture = pattern ? decodePicture(tile, 'tile.png') : null;
      const rendered = veldot.render(depth, options, tilePicture);
      const native = nativeRender(['render', map, ...flags], dir);
      assert.equal(firstDifference({ ...rendered, rgb: rgbOf(rendered.pixels) }, native), null);
    });
  }

  // The page renders on several threads, each worker a part of the bands: the parts put
  // together are the command's picture, however many, with guide dots, pattern and oversampling.
  test('parts rendered apart and put together', () => {
    for (const [index, parts] of [
      [1, 3],
      [4, 8],
      [6, 5],
      [9, 40],
    ]) {
      const { map, flags, options, pattern } = cases[index];
      const depth = decodePicture(maps[map], map);
      const tilePicture = pattern ? decodePicture(tile, 'tile.png') : null;
      const withDots = { ...options, guideDots: true };
      const pieces = Array.from({ length: parts }, (_, part) =>
        veldot.renderPart(depth, withDots, tilePicture, part, parts),
      );
      const { width, fullHeight: height } = pieces[0];
      const whole = { width, height, rgb: new Uint8Array(width * height * 3) };
      for (const piece of pieces) whole.rgb.set(rgbOf(piece.pixels), piece.top * width * 3);
      const native = nativeRender(['render', map, ...flags, '--guide-dots'], dir);
      assert.equal(firstDifference(whole, native), null, `${map} ${flags.join(' ')} in ${parts}`);
    }
  });

  // The command writes the smallest layout: the demo's stereogram is a 4-bit palette, and
  // black and white only (--oversample 1) is 1-bit grey. Both are depth maps here.
  test("the command's own palette and 1-bit PNGs as depth maps", () => {
    for (const [name, flags] of [
      ['palette.png', []],
      ['bits.png', ['--oversample', '1']],
    ]) {
      execFileSync(cli, ['demo', ...flags, '-o', path.join(dir, name)]);
      const depth = decodePicture(fs.readFileSync(path.join(dir, name)), name);
      const rendered = veldot.render(depth, { stripWidth: '60' });
      const native = nativeRender(['render', name, '--strip-width', '60'], dir);
      assert.equal(
        firstDifference({ ...rendered, rgb: rgbOf(rendered.pixels) }, native),
        null,
        name,
      );
    }
  });

  test('the demo scene', () => {
    const rendered = veldot.render(veldot.demo(), { levels: '9' });
    const native = nativeRender(['demo', '--levels', '9'], dir);
    assert.equal(firstDifference({ ...rendered, rgb: rgbOf(rendered.pixels) }, native), null);
  });

  test('the command line takes names a shell or the command would misread', () => {
    fs.copyFileSync(path.join(dir, 'grey8.png'), path.join(dir, '-x.png'));
    fs.copyFileSync(path.join(dir, 'tile.png'), path.join(dir, "it's a tile.png"));
    const line = veldot.commandLine(
      { stripWidth: '30' },
      { depthName: '-x.png', patternName: "it's a tile.png", output: 'named.png' },
    );
    assert.equal(
      line,
      "veldot render ./-x.png -o named.png --strip-width 30 --pattern 'it'\\''s a tile.png'",
    );
    const env = { ...process.env, PATH: `${path.dirname(cli)}:${process.env.PATH}` };
    execFileSync('sh', ['-c', line], { cwd: dir, env });
    const direct = nativeRender(
      ['render', 'grey8.png', '--strip-width', '30', '--pattern', 'tile.png'],
      dir,
    );
    assert.equal(
      firstDifference(readRgb(fs.readFileSync(path.join(dir, 'named.png'))), direct),
      null,
    );
  });

  test("options outside the limits are the command's one-line usage errors", () => {
    const depth = decodePicture(maps['grey8.png'], 'grey8.png');
    for (const [options, words] of [
      [{ levels: '0' }, /--levels/],
      [{ renderer: 'doit3' }, /doit3/],
      [{ stripWidth: '40000' }, /--strip-width 40000/],
      [{ oversample: '9' }, /--oversample/],
      [{ dots: 'black,nocolour' }, /nocolour/],
    ]) {
      assert.throws(
        () => veldot.render(depth, options),
        (error) => {
          assert.match(error.message, words);
          assert.doesNotMatch(error.message, /\n/);
          return true;
        },
      );
    }
  });
});
