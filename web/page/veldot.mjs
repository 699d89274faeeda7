// veldot in JavaScript: the pipeline's WebAssembly build, the same code the veldot command runs.
// Pictures are {width, height, pixels}: depth maps, tiles and stereograms to reveal with pixels a
// Uint16Array of r, g, b, a (0..65535, straight alpha); results with pixels a Uint8ClampedArray
// of RGBA, ready for a canvas. Options are plain objects of the command's options as typed
// ({stripWidth: '100', invert: true, ...}); a field left empty takes the command's default.
import createVeldotModule from './veldot_wasm.mjs';

// A problem the pipeline reports: kind is 'usage' (an option) or 'input' (a picture).
export class VeldotError extends Error {
  constructor(message, kind) {
    super(message);
    this.kind = kind;
  }
}

function checked(result) {
  if (result.error !== undefined) throw new VeldotError(result.error, result.kind);
  return result;
}

// The loaded module. moduleOptions go to Emscripten's factory (e.g. {wasmBinary} where the
// .wasm file cannot be fetched, as in Node).
export async function loadVeldot(moduleOptions = {}) {
  const wasm = await createVeldotModule(moduleOptions);
  const stereogramFields = wasm.stereogramFields();
  const revealFields = wasm.revealFields();
  return {
    // The options render takes, each {name, flag, kind: 'text' | 'switch'}.
    stereogramFields,
    revealFields,
    // The stereogram of depth, {width, height, pixels, plan, note}; plan holds every setting as
    // rendered, defaults resolved, and note says how it was made, for its file to carry.
    // pattern is the key strip's tile, or null for dots.
    render(depth, options = {}, pattern = null) {
      return checked(wasm.render(depth, options, pattern));
    },
    // Part part (0 .. parts - 1) of render's picture: {width, height, pixels, top, fullHeight,
    // plan}, height rows from row top of the fullHeight. Parts rendered apart, each from the
    // same arguments, and put together at their tops are render's picture exactly.
    renderPart(depth, options, pattern, part, parts) {
      return checked(wasm.renderPart(depth, options, pattern, part, parts));
    },
    // The depth picture a stereogram was rendered from, with notices (what its file's notes
    // changed, one line each): texts are the file's text notes, which may say how it was made;
    // madeByVeldot is whether its file says veldot made it (hasStereogramNote).
    reveal(stereogram, options = {}, { texts = [], madeByVeldot = false } = {}) {
      return checked(wasm.reveal(stereogram, options, texts, madeByVeldot));
    },
    // Throws the command's error when a picture of width x height, as its header says, has more
    // pixels than the command reads by default.
    checkPictureSize(name, width, height) {
      checked(wasm.checkPictureSize(name, width, height));
    },
    // The depth of a mesh ({positions, triangles}) seen as view says, as `veldot depth` draws
    // it: a picture of 16-bit grey samples.
    modelDepth(mesh, name, view) {
      return checked(wasm.modelDepth(mesh.positions, mesh.triangles, name, view));
    },
    // The built-in scene, as `veldot demo` renders it.
    demo() {
      return { name: 'demo', ...wasm.demo() };
    },
    // The `veldot render` (or, for the unchanged demo scene, `veldot demo`) command that makes
    // the same picture: depthName and patternName are the files the command reads.
    commandLine(options, { depthName = null, patternName = null, output = 'stereogram.png' } = {}) {
      const words =
        depthName === null ? ['veldot', 'demo'] : ['veldot', 'render', fileWord(depthName)];
      words.push('-o', output);
      pushOptions(words, stereogramFields, options);
      if (patternName !== null) words.push('--pattern', fileWord(patternName));
      return words.map(shellWord).join(' ');
    },
    // The `veldot reveal` command that reveals the same depth from the file stereogramName.
    revealCommandLine(options, { stereogramName, output = 'depth.png' }) {
      const words = ['veldot', 'reveal', fileWord(stereogramName), '-o', output];
      pushOptions(words, revealFields, options);
      return words.map(shellWord).join(' ');
    },
  };
}

// The flags of options that are set, each field's flag and its value as typed, or a switch's flag
// alone, pushed onto words.
function pushOptions(words, fields, options) {
  for (const field of fields) {
    const value = options[field.name];
    if (field.kind === 'switch') {
      if (value) words.push(field.flag);
    } else if (value !== undefined && value !== null && String(value).trim() !== '') {
      words.push(field.flag, String(value).trim());
    }
  }
}

// A file's name as a command's argument: one starting with '-' would be read as an option.
export function fileWord(name) {
  return name.startsWith('-') ? `./${name}` : name;
}

// word quoted for a POSIX shell when it holds anything but plain characters.
export function shellWord(word) {
  return /^[A-Za-z0-9_./,:=+-]+$/.test(word) ? word : `'${word.replaceAll("'", "'\\''")}'`;
}
