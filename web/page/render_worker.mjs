// The studio's worker: decoding, rendering, revealing and encoding run here, away from the page,
// which stays responsive however large the picture. Each message is {id, call, args}; the answer
// is {id, result, ms} or {id, error, kind}.
import {
  decodePicture,
  encodeDepthPng,
  encodeRgbPng,
  PictureError,
  pictureHeader,
} from './pictures.mjs';
import { hasStereogramNote, textNotes, withStereogramNote } from './stereogram_note.mjs';
import { loadVeldot, VeldotError } from './veldot.mjs';

const veldot = loadVeldot();

const calls = {
  fields: (v) => ({ stereogram: v.stereogramFields, reveal: v.revealFields }),
  demo: (v) => v.demo(),
  modelDepth: (v, mesh, name, view) => v.modelDepth(mesh, name, view),
  decode: (v, bytes, name) => decodeChecked(v, new Uint8Array(bytes), name),
  render: (v, depth, options, pattern) => v.render(depth, options, pattern),
  renderPart: (v, depth, options, pattern, part, parts) =>
    v.renderPart(depth, options, pattern, part, parts),
  reveal: (v, stereogram, options, notes) => v.reveal(stereogram, options, notes),
  commandLine: (v, options, names) => v.commandLine(options, names),
  revealCommandLine: (v, options, names) => v.revealCommandLine(options, names),
  encodeStereogram: (v, picture) => withStereogramNote(encodeRgbPng(picture), picture.note),
  encodeRevealed: (v, picture) => encodeRgbPng(picture),
  encodeDepth: (v, picture) => encodeDepthPng(picture),
};

// The most pixels a picture opened in the studio may have: held as 16-bit samples on the page
// and again in the pipeline's memory, which WebAssembly caps at 2 GiB, an 8192 x 8192 map still
// renders; a larger one is the command's work, which streams it.
const kStudioMaxPixels = 8192 * 8192;

// The picture in bytes, refused by its header's size as the command refuses it before a pixel
// is decoded; notes are what its text notes say of how it was made.
function decodeChecked(v, bytes, name) {
  const header = pictureHeader(bytes, name);
  if (header) {
    v.checkPictureSize(name, header.width, header.height);
    const pixels = header.width * header.height;
    if (pixels > kStudioMaxPixels) {
      throw new PictureError(
        `${name} is ${header.width}x${header.height} = ${pixels} pixels, more than the ` +
          `${kStudioMaxPixels} the studio holds in the browser's memory; the command renders ` +
          `it: veldot render ${name}`,
      );
    }
  }
  const picture = decodePicture(bytes, name);
  return { ...picture, notes: { texts: textNotes(bytes), madeByVeldot: hasStereogramNote(bytes) } };
}

// The buffers of a result, handed over rather than copied.
function transferablesOf(result) {
  if (result instanceof Uint8Array) return [result.buffer];
  return result && result.pixels ? [result.pixels.buffer] : [];
}

self.onmessage = async ({ data: { id, call, args } }) => {
  try {
    const v = await veldot;
    const started = performance.now();
    const result = calls[call](v, ...args);
    const ms = performance.now() - started;
    self.postMessage({ id, result, ms }, transferablesOf(result));
  } catch (error) {
    const known = error instanceof VeldotError || error instanceof PictureError;
    self.postMessage({
      id,
      error: known ? error.message : `internal error: ${error.message || error}`,
      kind: error.kind || 'input',
    });
  }
};
