// A model's turntable as an animated GIF: the frames `veldot animate MODEL --turntable N` renders
// (frame i turned 360 * i / N degrees about the vertical axis beyond Rotate's y angle), each
// written whole with a palette of its own, exact as long as a frame has at most 256 colours, as
// the command writes them. The encoder is omggif's, loaded by the page as a plain script.

// The command's default frame rate: 12 a second, a GIF's delay counted in hundredths.
const kDelay = Math.round(100 / 12);

// The view of frame index of count, from the model's view.
export function turntableView(view, index, count) {
  return { ...view, rotateY: view.rotateY + (360 * index) / count };
}

// The GIF of frames ({width, height, pixels: RGBA bytes} each, of one size), looping for ever.
export function encodeGif(frames) {
  const { width, height } = frames[0];
  const buffer = new Uint8Array(1024 + frames.length * (width * height * 2 + 2048));
  const writer = new globalThis.GifWriter(buffer, width, height, { loop: 0 });
  for (const [number, frame] of frames.entries()) {
    const colours = new Map();
    const indices = new Uint8Array(width * height);
    const rgba = new Uint32Array(frame.pixels.buffer, frame.pixels.byteOffset, width * height);
    for (let i = 0; i < rgba.length; ++i) {
      const colour = rgba[i] & 0xffffff; // little-endian: r in the low byte
      let index = colours.get(colour);
      if (index === undefined) {
        if (colours.size === 256) {
          throw new Error(
            `frame ${number} has more than 256 colours, more than a GIF frame holds exactly: ` +
              'use dots of fewer colours, or the command (veldot animate), which maps them',
          );
        }
        index = colours.size;
        colours.set(colour, index);
      }
      indices[i] = index;
    }
    // omggif takes palettes of a power of two entries, 0xRRGGBB each.
    let size = 2;
    while (size < colours.size) size *= 2;
    const palette = new Array(size).fill(0);
    for (const [colour, index] of colours) {
      palette[index] = ((colour & 0xff) << 16) | (colour & 0xff00) | (colour >>> 16);
    }
    writer.addFrame(0, 0, width, height, indices, { palette, delay: kDelay });
  }
  return buffer.slice(0, writer.end());
}
