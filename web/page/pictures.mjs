// Picture files in the studio: PNG (through pngjs, which keeps 16 bits and straight alpha) and
// Netpbm read into the pipeline's picture form, {width, height, pixels: Uint16Array of r, g, b, a
// in 0..65535}, with the same scaling the command's readers use (an 8-bit sample v becomes
// v * 257); PNG written for downloads. Files never go through a canvas: it would premultiply
// alpha and keep 8 bits.
import './vendor/pngjs.js';

const { PNG } = globalThis.png;
// pngjs parses its own Buffer (Node's, or the polyfill bundled for the browser): take its class
// from a picture it made.
const PngBuffer = new PNG({ width: 1, height: 1 }).data.constructor;

const kMaxSide = 32767;

export class PictureError extends Error {}

function pictureOf(width, height, name) {
  if (width < 1 || height < 1) throw new PictureError(`${name}: the picture has no pixels`);
  if (width > kMaxSide || height > kMaxSide) {
    throw new PictureError(
      `${name}: the picture is ${width}x${height} pixels; veldot takes sides up to ${kMaxSide}`,
    );
  }
  return { name, width, height, pixels: new Uint16Array(width * height * 4) };
}

function isPng(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  return bytes.length >= 8 && signature.every((value, i) => bytes[i] === value);
}

function isPnm(bytes) {
  return bytes.length >= 2 && bytes[0] === 0x50 && bytes[1] >= 0x31 && bytes[1] <= 0x36;
}

// Whether the chunks of a PNG run past the end of bytes before its last one: what the command
// calls truncated, whatever words the decoder found for it.
function endsEarly(bytes) {
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length =
      ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === 'IEND') return false;
    at += 12 + length;
  }
  return true;
}

function decodePng(bytes, name) {
  let decoded;
  try {
    decoded = PNG.sync.read(PngBuffer.from(bytes), { skipRescale: true });
  } catch (error) {
    if (endsEarly(bytes)) {
      throw new PictureError(`${name}: truncated PNG: the file ends before the picture does`);
    }
    throw new PictureError(`${name}: corrupt PNG (${error.message})`);
  }
  const picture = pictureOf(decoded.width, decoded.height, name);
  // Samples come at the file's depth (palette entries at 8 bits); bit replication up to 16 bits
  // is the same as multiplying by 65535 / (2^depth - 1).
  const depth = decoded.colorType === 3 ? 8 : decoded.depth;
  const scale = 65535 / (2 ** depth - 1);
  const samples = decoded.data;
  for (let i = 0; i < picture.pixels.length; ++i) picture.pixels[i] = samples[i] * scale;
  return picture;
}

// Netpbm's header: magic, width, height and (but for PBM) maxval, separated by whitespace and
// comments, then one whitespace byte before a binary raster.
function decodePnm(bytes, name) {
  const kind = bytes[1] - 0x30;
  let offset = 2;
  const fail = (what) => {
    if (what === 'too few samples') {
      throw new PictureError(`${name}: truncated PNM: the file ends before the picture does`);
    }
    throw new PictureError(`${name}: corrupt PNM: ${what}`);
  };
  const isSpace = (byte) => byte === 0x20 || (byte >= 0x09 && byte <= 0x0d);
  const skipSpaceAndComments = () => {
    while (offset < bytes.length) {
      if (isSpace(bytes[offset])) ++offset;
      else if (bytes[offset] === 0x23) {
        while (offset < bytes.length && bytes[offset] !== 0x0a && bytes[offset] !== 0x0d) ++offset;
      } else break;
    }
  };
  const number = (what) => {
    skipSpaceAndComments();
    let value = 0;
    const start = offset;
    while (offset < bytes.length && bytes[offset] >= 0x30 && bytes[offset] <= 0x39) {
      value = value * 10 + bytes[offset++] - 0x30;
      if (value > 0xffffffff) fail(`${what} too large`);
    }
    if (offset === start) fail(`no ${what}`);
    return value;
  };
  const bitmap = kind === 1 || kind === 4;
  const channels = kind === 3 || kind === 6 ? 3 : 1;
  const plain = kind <= 3;
  const width = number('width');
  const height = number('height');
  const maxval = bitmap ? 1 : number('maxval');
  if (maxval < 1 || maxval > 65535) fail(`maxval ${maxval} is outside 1..65535`);
  const picture = pictureOf(width, height, name);
  if (!plain) {
    while (offset < bytes.length && bytes[offset] === 0x23) {
      while (offset < bytes.length && bytes[offset] !== 0x0a && bytes[offset] !== 0x0d) ++offset;
    }
    ++offset;
  }
  const wide = maxval > 255;
  const scaled = (value) => {
    if (value > maxval) fail(`a sample above maxval ${maxval}`);
    return Math.floor((value * 65535 + Math.floor(maxval / 2)) / maxval);
  };
  const out = picture.pixels;
  for (let y = 0; y < height; ++y) {
    const rowStart = offset;
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * 4;
      if (bitmap) {
        let bit;
        if (plain) {
          skipSpaceAndComments();
          if (offset >= bytes.length) fail('too few samples');
          bit = bytes[offset++] === 0x31 ? 1 : 0;
        } else {
          const byte = rowStart + (x >> 3);
          if (byte >= bytes.length) fail('too few samples');
          bit = (bytes[byte] >> (7 - (x & 7))) & 1;
        }
        const level = bit ? 0 : 65535; // in PBM 1 is black
        out.set([level, level, level, 65535], at);
        continue;
      }
      const values = [];
      for (let c = 0; c < channels; ++c) {
        if (plain && maxval === 1) {
          // Samples of a 1-bit plain picture may run together, one digit each.
          skipSpaceAndComments();
          if (offset >= bytes.length) fail('too few samples');
          values.push(scaled(bytes[offset++] - 0x30));
        } else if (plain) values.push(scaled(number('sample')));
        else {
          if (offset + (wide ? 2 : 1) > bytes.length) fail('too few samples');
          values.push(scaled(wide ? (bytes[offset] << 8) | bytes[offset + 1] : bytes[offset]));
          offset += wide ? 2 : 1;
        }
      }
      const [r, g = r, b = r] = values;
      out.set([r, g, b, 65535], at);
    }
    if (bitmap && !plain) offset = rowStart + Math.ceil(width / 8);
  }
  return picture;
}

// {width, height} of the picture in bytes from its header alone, before any pixel is decoded, so
// that a picture too large to hold is refused at once; null when the header is not there.
export function pictureHeader(bytes, name) {
  if (isPng(bytes)) {
    if (bytes.length < 24) {
      throw new PictureError(`${name}: truncated PNG: the file ends before the picture does`);
    }
    const word = (at) =>
      ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
    return sidesChecked(word(16), word(20), name);
  }
  if (isPnm(bytes)) {
    // The header's numbers, read by the decoder's own parser on the header's bytes only.
    const text = String.fromCharCode(...bytes.subarray(0, Math.min(bytes.length, 512)));
    const numbers = text
      .replace(/#[^\n\r]*/g, ' ')
      .slice(2)
      .trim()
      .split(/\s+/);
    const [width, height] = numbers.map(Number);
    if (Number.isInteger(width) && Number.isInteger(height)) {
      return sidesChecked(width, height, name);
    }
  }
  return null;
}

function sidesChecked(width, height, name) {
  if (width > kMaxSide || height > kMaxSide) {
    throw new PictureError(
      `${name}: the picture is ${width}x${height} pixels; veldot takes sides up to ${kMaxSide}`,
    );
  }
  return { width, height };
}

// The picture in bytes, a PNG or a Netpbm file told from its first bytes, never its name.
export function decodePicture(bytes, name) {
  if (isPng(bytes)) return decodePng(bytes, name);
  if (isPnm(bytes)) return decodePnm(bytes, name);
  throw new PictureError(`${name}: not a PNG or Netpbm (PBM, PGM, PPM) picture`);
}

// A PNG of an RGBA 8-bit picture ({width, height, pixels: Uint8ClampedArray}), written as RGB:
// the stereogram's pixels exactly.
export function encodeRgbPng(picture) {
  const png = new PNG({ width: picture.width, height: picture.height });
  png.data = PngBuffer.from(
    picture.pixels.buffer,
    picture.pixels.byteOffset,
    picture.pixels.byteLength,
  );
  return new Uint8Array(PNG.sync.write(png, { colorType: 2 }));
}

// A PNG of a 16-bit picture in the smallest of grey or colour, with or without alpha, 8 or 16
// bits, that holds every sample exactly, so the command reads back the same pixels.
export function encodeDepthPng(picture) {
  const samples = picture.pixels;
  let grey = true;
  let opaque = true;
  let eightBit = true;
  for (let i = 0; i < samples.length; i += 4) {
    if (samples[i] !== samples[i + 1] || samples[i] !== samples[i + 2]) grey = false;
    if (samples[i + 3] !== 65535) opaque = false;
    for (let c = 0; c < 4; ++c) if (samples[i + c] % 257 !== 0) eightBit = false;
  }
  const colorType = (grey ? 0 : 2) | (opaque ? 0 : 4);
  const png = new PNG({ width: picture.width, height: picture.height, bitDepth: 16 });
  let data;
  if (eightBit) {
    data = new Uint8Array(samples.length);
    for (let i = 0; i < samples.length; ++i) data[i] = samples[i] / 257;
  } else {
    data = new Uint16Array(samples);
  }
  png.data = PngBuffer.from(data.buffer);
  const bytes = PNG.sync.write(png, {
    colorType,
    inputColorType: 6,
    bitDepth: eightBit ? 8 : 16,
    inputHasAlpha: true,
  });
  return new Uint8Array(bytes);
}
