// The studio's painter keeps only what a change touched for undo: on a large map many small dabs
// cost a fraction of one copy of it, and undoing all of them, or replacing the map, gives back
// exactly what was there.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { site } from './studio_fixtures.mjs';

const { DepthPainter } = await import(path.join(site, 'depth_painter.mjs'));

// A map whose every pixel differs from its neighbours, so a misplaced tile shows.
function patterned(width, height) {
  const pixels = new Uint16Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const v = (i * 2654435761) >>> 16;
    pixels.set([v, v, v, i % 7 === 0 ? 32768 : 65535], i * 4);
  }
  return { name: 'map.png', width, height, pixels };
}

const brush = { mode: 'nearer', size: 24, softness: 0.5, strength: 0.3, height: 0.5 };

test('40 small dabs on a 6000 x 4000 map undo from their tiles, exactly', (t) => {
  const width = 6000;
  const height = 4000;
  const original = patterned(width, height);
  const painter = new DepthPainter({ ...original, pixels: original.pixels.slice() });
  for (let i = 0; i < 40; ++i) {
    painter.checkpoint();
    // Along the edges too, where tiles are cut short.
    painter.dab(((i * 977) % width) + (i % 3 ? 0 : width - 5), (i * 613) % height, brush);
  }
  const painted = painter.picture.pixels.slice();
  const copies = painter.historyBytes() / original.pixels.byteLength;
  t.diagnostic(`undo of 40 dabs holds ${(copies * 100).toFixed(3)}% of one copy of the map`);
  assert.ok(copies < 0.05, `${copies} copies`);

  while (painter.undo());
  assert.deepEqual(painter.picture.pixels, original.pixels);
  assert.equal(painter.edited, false);
  while (painter.redo());
  assert.deepEqual(painter.picture.pixels, painted);
});

test('a replaced map comes back with undo, and the replacement with redo', () => {
  const first = patterned(70, 50);
  const painter = new DepthPainter({ ...first, pixels: first.pixels.slice() });
  painter.checkpoint();
  painter.stroke(0, 0, 69, 49, brush);
  const painted = painter.picture.pixels.slice();
  const blank = DepthPainter.blank(30, 20);
  painter.replace(blank, false);
  assert.equal(painter.width, 30);
  // A dab beside the map changes nothing, and is no step to undo.
  painter.checkpoint();
  painter.dab(-100, -100, brush);
  assert.ok(painter.undo());
  assert.deepEqual([painter.width, painter.edited], [70, true]);
  assert.deepEqual(painter.picture.pixels, painted);
  assert.ok(painter.undo());
  assert.deepEqual(painter.picture.pixels, first.pixels);
  assert.ok(!painter.canUndo);
  assert.ok(painter.redo() && painter.redo());
  assert.equal(painter.picture, blank);
});
