// The studio's worker: decoding, rendering, revealing and encoding run here, away from the page,
// which stays responsive however large the picture. Each message is {id, call, args}; the answer
// is {id, result, ms} or {id, error, kind}.
import { decodePicture, encodeDepthPng, encodeRgbPng, PictureError } from './pictures.mjs';
import { loadVeldot, VeldotError } from './veldot.mjs';

const veldot = loadVeldot();

const calls = {
  fields: (v) => ({ stereogram: v.stereogramFields, reveal: v.revealFields }),
  demo: (v) => v.demo(),
  decode: (v, bytes, name) => decodePicture(new Uint8Array(bytes), name),
  render: (v, depth, options, pattern) => v.render(depth, options, pattern),
  reveal: (v, stereogram, options) => v.reveal(stereogram, options),
  commandLine: (v, options, names) => v.commandLine(options, names),
  encodeStereogram: (v, picture) => encodeRgbPng(picture),
  encodeDepth: (v, picture) => encodeDepthPng(picture),
};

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
