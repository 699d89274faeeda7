// The depth map being edited: a 16-bit picture as the pipeline takes it, painted with a round
// brush or stamped with text, every change undoable: a change keeps the tiles it touched as they
// were, not the whole map, so a small dab on a huge map costs a small copy. Pixels nobody paints
// keep the values they
// were loaded with, so an untouched file renders exactly as the command renders it. A painted
// pixel becomes opaque grey: its nearness is the three equal samples.

const kFar = 0;
const kNear = 65535;
const kUndoSteps = 40;
const kTileSide = 64; // pixels: a dab touches few tiles, and a map of 32767 x 32767 has 2^18

// A pixel's nearness as the pipeline reads it: Rec. 601 luma, transparent being far.
function nearnessAt(pixels, at) {
  const luma = Math.floor(
    (299 * pixels[at] + 587 * pixels[at + 1] + 114 * pixels[at + 2] + 500) / 1000,
  );
  return Math.floor((luma * pixels[at + 3] + 32767) / 65535);
}

function setNearness(pixels, at, value) {
  const v = Math.max(kFar, Math.min(kNear, Math.round(value)));
  pixels[at] = v;
  pixels[at + 1] = v;
  pixels[at + 2] = v;
  pixels[at + 3] = 65535;
}

export class DepthPainter {
  // picture: {name, width, height, pixels: Uint16Array}; the painter owns it from here on.
  constructor(picture) {
    this.picture = picture;
    this.edited = false; // whether it still is the file (or the demo scene) as loaded
    this.undoStack = [];
    this.redoStack = [];
    this.dirty = null; // [x0, y0, x1, y1] changed since takeDirty, for a partial redraw
  }

  get width() {
    return this.picture.width;
  }

  get height() {
    return this.picture.height;
  }

  // Call before a change (a stroke, a stamp): what it touches from here on is undone together.
  checkpoint() {
    this.undoStack.push({ tiles: new Map(), edited: this.edited });
    if (this.undoStack.length > kUndoSteps) this.undoStack.shift();
    this.redoStack = [];
  }

  // Puts picture in place of the map as one undoable step; the old map is kept whole for undo.
  replace(picture, edited) {
    this.undoStack.push({ picture: this.picture, edited: this.edited });
    if (this.undoStack.length > kUndoSteps) this.undoStack.shift();
    this.redoStack = [];
    this.picture = picture;
    this.edited = edited;
    this.#markDirty(0, 0, this.width - 1, this.height - 1);
  }

  get canUndo() {
    return this.undoStack.some((step) => step.tiles?.size !== 0);
  }

  get canRedo() {
    return this.redoStack.some((step) => step.tiles?.size !== 0);
  }

  // The bytes the undo and redo steps hold.
  historyBytes() {
    let bytes = 0;
    for (const step of [...this.undoStack, ...this.redoStack]) {
      if (step.picture) bytes += step.picture.pixels.byteLength;
      else for (const tile of step.tiles.values()) bytes += tile.byteLength;
    }
    return bytes;
  }

  undo() {
    return this.#swap(this.undoStack, this.redoStack);
  }

  redo() {
    return this.#swap(this.redoStack, this.undoStack);
  }

  // Steps back (or forward) by one: the state kept in the step goes in, and the state it
  // replaces goes to the other stack.
  #swap(from, to) {
    // A step that changed nothing (a click beside the map) is no step.
    while (from.length > 0 && from[from.length - 1].tiles?.size === 0) from.pop();
    const step = from.pop();
    if (step === undefined) return false;
    if (step.picture) {
      to.push({ picture: this.picture, edited: this.edited });
      this.picture = step.picture;
    } else {
      const now = new Map();
      for (const [tile, saved] of step.tiles) {
        now.set(tile, this.#readTile(tile));
        this.#writeTile(tile, saved);
      }
      to.push({ tiles: now, edited: this.edited });
    }
    this.edited = step.edited;
    this.#markDirty(0, 0, this.width - 1, this.height - 1);
    return true;
  }

  // Keeps, for the step being made, the tiles over pixels x0..x1, y0..y1 as they are before
  // they change.
  #touch(x0, y0, x1, y1) {
    this.#markDirty(x0, y0, x1, y1);
    const step = this.undoStack[this.undoStack.length - 1];
    if (!step || !step.tiles) return;
    const across = Math.ceil(this.width / kTileSide);
    for (let ty = Math.floor(y0 / kTileSide); ty <= Math.floor(y1 / kTileSide); ++ty) {
      for (let tx = Math.floor(x0 / kTileSide); tx <= Math.floor(x1 / kTileSide); ++tx) {
        const tile = ty * across + tx;
        if (!step.tiles.has(tile)) step.tiles.set(tile, this.#readTile(tile));
      }
    }
  }

  #markDirty(x0, y0, x1, y1) {
    const d = this.dirty;
    this.dirty = d
      ? [Math.min(d[0], x0), Math.min(d[1], y0), Math.max(d[2], x1), Math.max(d[3], y1)]
      : [x0, y0, x1, y1];
  }

  // [x, y, width, height] of what changed since the last call, or null; the whole map after an
  // undo, a redo or a replace.
  takeDirty() {
    const d = this.dirty;
    this.dirty = null;
    return d && [d[0], d[1], d[2] - d[0] + 1, d[3] - d[1] + 1];
  }

  #tileBounds(tile) {
    const across = Math.ceil(this.width / kTileSide);
    const x = (tile % across) * kTileSide;
    const y = Math.floor(tile / across) * kTileSide;
    return [x, y, Math.min(kTileSide, this.width - x), Math.min(kTileSide, this.height - y)];
  }

  #readTile(tile) {
    const [x, y, w, h] = this.#tileBounds(tile);
    const out = new Uint16Array(w * h * 4);
    for (let row = 0; row < h; ++row) {
      const at = ((y + row) * this.width + x) * 4;
      out.set(this.picture.pixels.subarray(at, at + w * 4), row * w * 4);
    }
    return out;
  }

  #writeTile(tile, samples) {
    const [x, y, w, h] = this.#tileBounds(tile);
    for (let row = 0; row < h; ++row) {
      this.picture.pixels.set(
        samples.subarray(row * w * 4, (row + 1) * w * 4),
        ((y + row) * this.width + x) * 4,
      );
    }
  }

  // One dab of the brush at (x, y). brush: {size (diameter, pixels), softness (0 hard .. 1 all
  // falloff), mode ('nearer' | 'farther' | 'flat' | 'eraser'), height (0..1, for flat),
  // strength (0..1 of the depth range a full-weight dab moves, for nearer and farther)}.
  dab(x, y, brush) {
    const radius = Math.max(0.5, brush.size / 2);
    const core = 1 - Math.min(1, Math.max(0, brush.softness));
    const pixels = this.picture.pixels;
    const x0 = Math.max(0, Math.floor(x - radius));
    const x1 = Math.min(this.width - 1, Math.ceil(x + radius));
    const y0 = Math.max(0, Math.floor(y - radius));
    const y1 = Math.min(this.height - 1, Math.ceil(y + radius));
    if (x0 > x1 || y0 > y1) return;
    this.#touch(x0, y0, x1, y1);
    for (let py = y0; py <= y1; ++py) {
      for (let px = x0; px <= x1; ++px) {
        const distance = Math.hypot(px + 0.5 - x, py + 0.5 - y) / radius;
        if (distance >= 1) continue;
        const weight = distance <= core ? 1 : (1 - distance) / (1 - core);
        const at = (py * this.width + px) * 4;
        const now = nearnessAt(pixels, at);
        let next;
        switch (brush.mode) {
          case 'nearer':
            next = now + weight * brush.strength * kNear;
            break;
          case 'farther':
            next = now - weight * brush.strength * kNear;
            break;
          case 'flat':
            next = now + weight * (brush.height * kNear - now);
            break;
          default: // eraser: back to the far plane
            next = now + weight * (kFar - now);
        }
        setNearness(pixels, at, next);
      }
    }
    this.edited = true;
  }

  // Dabs from (x0, y0) to (x1, y1), close enough together to paint a continuous line.
  stroke(x0, y0, x1, y1, brush) {
    const step = Math.max(1, brush.size / 6);
    const count = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) / step));
    for (let i = 1; i <= count; ++i) {
      this.dab(x0 + ((x1 - x0) * i) / count, y0 + ((y1 - y0) * i) / count, brush);
    }
  }

  // mask: an alpha coverage of the whole picture (Uint8ClampedArray of RGBA, as a canvas gives
  // text drawn on it); covered pixels rise or sink to height (0..1), edges blended.
  stamp(mask, height) {
    const pixels = this.picture.pixels;
    for (let i = 0; i < this.width * this.height; ++i) {
      const coverage = mask[i * 4 + 3] / 255;
      if (coverage === 0) continue;
      const x = i % this.width;
      const y = Math.floor(i / this.width);
      this.#touch(x, y, x, y);
      const at = i * 4;
      const now = nearnessAt(pixels, at);
      setNearness(pixels, at, now + coverage * (height * kNear - now));
    }
    this.edited = true;
  }

  // A map of width x height at the far plane, to paint from nothing.
  static blank(width, height) {
    const pixels = new Uint16Array(width * height * 4);
    for (let at = 3; at < pixels.length; at += 4) pixels[at] = 65535;
    return { name: 'depth.png', width, height, pixels };
  }

  // The part [x, y, width, height] of the picture (all of it by default) as grey RGBA 8-bit for
  // display: the top byte of each pixel's nearness.
  greyImage([x, y, width, height] = [0, 0, this.width, this.height]) {
    const pixels = this.picture.pixels;
    const out = new Uint8ClampedArray(width * height * 4);
    for (let row = 0; row < height; ++row) {
      for (let column = 0; column < width; ++column) {
        const v = nearnessAt(pixels, ((y + row) * this.width + x + column) * 4) >> 8;
        const at = (row * width + column) * 4;
        out[at] = v;
        out[at + 1] = v;
        out[at + 2] = v;
        out[at + 3] = 255;
      }
    }
    return out;
  }

  // A copy of the picture to hand to the worker.
  snapshot() {
    const { name, width, height } = this.picture;
    return { name, width, height, pixels: this.picture.pixels.slice() };
  }
}
