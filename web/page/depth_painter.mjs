// The depth map being edited: a 16-bit picture as the pipeline takes it, painted with a round
// brush or stamped with text, every change undoable. Pixels nobody paints keep the values they
// were loaded with, so an untouched file renders exactly as the command renders it. A painted
// pixel becomes opaque grey: its nearness is the three equal samples.

const kFar = 0;
const kNear = 65535;
const kUndoSteps = 40;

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
  }

  get width() {
    return this.picture.width;
  }

  get height() {
    return this.picture.height;
  }

  // Call before a change: the state it can be undone to.
  checkpoint() {
    this.undoStack.push({ pixels: this.picture.pixels.slice(), edited: this.edited });
    if (this.undoStack.length > kUndoSteps) this.undoStack.shift();
    this.redoStack = [];
  }

  undo() {
    return this.#swap(this.undoStack, this.redoStack);
  }

  redo() {
    return this.#swap(this.redoStack, this.undoStack);
  }

  #swap(from, to) {
    const state = from.pop();
    if (state === undefined) return false;
    to.push({ pixels: this.picture.pixels, edited: this.edited });
    this.picture.pixels = state.pixels;
    this.edited = state.edited;
    return true;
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
      const at = i * 4;
      const now = nearnessAt(pixels, at);
      setNearness(pixels, at, now + coverage * (height * kNear - now));
    }
    this.edited = true;
  }

  // The picture as grey RGBA 8-bit for display: the top byte of each pixel's nearness.
  greyImage() {
    const pixels = this.picture.pixels;
    const out = new Uint8ClampedArray(this.width * this.height * 4);
    for (let at = 0; at < out.length; at += 4) {
      const v = nearnessAt(pixels, at) >> 8;
      out[at] = v;
      out[at + 1] = v;
      out[at + 2] = v;
      out[at + 3] = 255;
    }
    return out;
  }

  // A copy of the picture to hand to the worker.
  snapshot() {
    const { name, width, height } = this.picture;
    return { name, width, height, pixels: this.picture.pixels.slice() };
  }
}
