// What the studio's tests share: where the built site and the native command are, depth maps
// made for the tests, and the native command's pictures decoded by pngjs.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(new URL('../..', import.meta.url).pathname);
const require = createRequire(path.join(root, 'web/package.json'));
export const { PNG } = require('pngjs');

export const site = path.resolve(
  process.env.VELDOT_STUDIO_SITE || path.join(root, 'build-web/web/site'),
);
export const cli = path.resolve(process.env.VELDOT_CLI || path.join(root, 'build/cli/veldot'));
export const serveScript = path.join(root, 'web/serve.py');

export function scratchDir() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'veldot-studio-'));
}

// A PNG of width x height whose sample (channel c of pixel x, y) is sample(x, y, c), at 8 or 16
// bits, in pngjs's colour type (0 grey, 2 RGB, 4 grey + alpha, 6 RGBA).
export function pngBytes(width, height, { bitDepth, colorType }, sample) {
  const png = new PNG({ width, height, bitDepth });
  const samples =
    bitDepth === 16 ? new Uint16Array(width * height * 4) : new Uint8Array(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      for (let c = 0; c < 4; ++c) samples[(y * width + x) * 4 + c] = sample(x, y, c);
    }
  }
  png.data = Buffer.from(samples.buffer);
  return PNG.sync.write(png, { colorType, inputColorType: 6, bitDepth, inputHasAlpha: true });
}

// A binary PGM with maxval 65535.
export function pgmBytes(width, height, sample) {
  const header = Buffer.from(`P5\n# made for the studio's tests\n${width} ${height}\n65535\n`);
  const raster = Buffer.alloc(width * height * 2);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) raster.writeUInt16BE(sample(x, y), (y * width + x) * 2);
  }
  return Buffer.concat([header, raster]);
}

// Terraces, a dome and a ramp: every renderer has depth edges and slopes to show.
export function nearness(x, y, width, height) {
  const dx = (x - width * 0.3) / (width * 0.2);
  const dy = (y - height * 0.5) / (height * 0.35);
  const dome = Math.max(0, 1 - dx * dx - dy * dy);
  const terrace =
    x > width * 0.6 && y > height * 0.2 && y < height * 0.8 ? (x > width * 0.75 ? 0.8 : 0.5) : 0;
  return Math.min(1, Math.max(dome, terrace, (y / height) * 0.2));
}

// The native command's stereogram of args, RGB per pixel.
export function nativeRender(args, cwd) {
  const out = path.join(cwd, `native-${process.hrtime.bigint()}.png`);
  execFileSync(cli, [...args, '-o', out], { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
  return readRgb(fs.readFileSync(out));
}

// The RGB of every pixel of a PNG, as libpng-independent pngjs decodes it.
export function readRgb(bytes) {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, rgb: rgbOf(png.data) };
}

// The RGB of RGBA 8-bit samples.
export function rgbOf(rgba) {
  const rgb = new Uint8Array((rgba.length / 4) * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// Where two pictures first differ, or null when they are the same: a short word for an assert.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return `sizes ${a.width}x${a.height} and ${b.width}x${b.height}`;
  }
  for (let i = 0; i < a.rgb.length; ++i) {
    if (a.rgb[i] !== b.rgb[i]) {
      const pixel = Math.floor(i / 3);
      return `pixel (${pixel % a.width}, ${Math.floor(pixel / a.width)}) of ${a.width}x${a.height}`;
    }
  }
  return null;
}

// [keyword, text] of each tEXt chunk of a PNG, in file order: the notes it carries.
export function pngTextNotes(bytes) {
  const notes = [];
  for (let at = 8; at + 8 <= bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'tEXt') {
      const data = bytes.subarray(at + 8, at + 8 + length);
      const zero = data.indexOf(0);
      notes.push([data.toString('latin1', 0, zero), data.toString('latin1', zero + 1)]);
    }
    at += 12 + length;
  }
  return notes;
}
