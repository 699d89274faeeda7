// The studio page: the depth map and its painting, the render options, the stereogram rendered
// again on every change (by the worker, the latest change winning), reveal, downloads and the
// command line that makes the same picture. Every picture comes from the pipeline in the worker.
import { DepthPainter } from './depth_painter.mjs';
import { meshOfModel, modelView } from './models.mjs';
import { busy, clearError, clearFieldErrors, showError } from './page_messages.mjs';
import {
  addMissingControls,
  onOptionsChange,
  optionsIn,
  setOptions,
  showResolved,
} from './page_options.mjs';
import { setUpPainting } from './painting.mjs';
import { builtInTile, builtInTileNames } from './pattern_tiles.mjs';
import { encodeGif, turntableView } from './turntable.mjs';
import { defaultScale, onPixelRatioChange, showPixelExact } from './pixel_view.mjs';
import { loadWork, storeWork } from './stored_work.mjs';
import { RenderPool } from './render_pool.mjs';
import {
  decodeFile,
  openStereogram,
  revealed,
  revealNow,
  useRevealWorker,
} from './reveal_panel.mjs';
import { fileWord, shellWord } from './veldot.mjs';
import { WorkerClient } from './worker_client.mjs';

const workerUrl = new URL('./render_worker.mjs', import.meta.url);
const worker = new WorkerClient(workerUrl);
// Renders run on this many threads where the page may share memory with them; beyond about
// eight the parts are too small to gain more than their start costs. ?threads=N asks for N (1:
// the one worker), for comparing.
const threads = Math.max(
  1,
  Number(new URLSearchParams(location.search).get('threads')) ||
    Math.min(8, navigator.hardwareConcurrency || 1),
);
const pool = RenderPool.possible && threads > 1 ? new RenderPool(workerUrl, threads) : null;
const $ = (selector) => document.querySelector(selector);

const state = {
  painter: null,
  pattern: null, // {name, picture} of the key strip's tile
  stereogram: null, // the last picture rendered, while it is current
  plan: null, // the settings it was rendered with, defaults resolved
  renders: 0,
  fields: { stereogram: [], reveal: [] },
  viewScale: 1, // device pixels per stereogram pixel
  unstored: false, // the map or options changed since they were last stored
};

let depthView;

// Method and depth divisor shape rdsgen's pictures only, hidden surfaces doit2's: for another
// renderer they are disabled, rather than shown with values that change nothing.
function updateRendererFields() {
  const chosen = $('#make [data-option="renderer"]').value || state.plan?.renderer || 'doit2';
  for (const control of $('#make').querySelectorAll('[data-for-renderer]')) {
    control.disabled = control.dataset.forRenderer !== chosen;
    control.title = control.disabled ? `for --renderer ${control.dataset.forRenderer} only` : '';
  }
}

// ---- Rendering, the latest request winning ------------------------------------------------------

let rendering = false;
let renderWanted = false;

function requestRender() {
  renderWanted = true;
  workChanged();
  if (!rendering) renderLoop();
}

async function renderLoop() {
  rendering = true;
  const canvas = $('#stereogram');
  const frame = $('#stereogram-frame');
  canvas.dataset.busy = '';
  while (renderWanted && state.painter) {
    renderWanted = false;
    updateRendererFields();
    const options = optionsIn($('#make'));
    const pattern = state.pattern ? state.pattern.picture : null;
    const done = busy(frame, $('#status'), 'rendering…');
    try {
      const { result, ms } = await renderNow(options, pattern).finally(done);
      state.stereogram = result;
      state.plan = result.plan;
      showPixelExact(canvas, result, state.viewScale);
      showResolved($('#make'), result.plan);
      const status = $('#status');
      status.textContent =
        `${result.width} × ${result.height}, rendered in ${ms.toFixed(0)} ms` +
        (pool ? ` on ${pool.workers.length} threads` : '');
      status.dataset.ms = ms.toFixed(1);
      canvas.dataset.renders = String(++state.renders);
      frame.classList.remove('stale');
      clearFieldErrors($('#make'));
      clearError();
    } catch (error) {
      // The picture shown is not what the options say any more: it is marked, and cannot be
      // downloaded as if it were.
      state.stereogram = null;
      frame.classList.add('stale');
      $('#status').textContent = 'not rendered: see the error';
      showError(error, $('#make'), state.fields.stereogram);
    }
    updateButtons();
    await showCommandLine(options);
  }
  rendering = false;
  delete canvas.dataset.busy;
}

// {result, ms} of rendering the map as it is now with options: on the pool's threads, the map
// shared with them, or on the one worker; ms from the request to the picture whole.
async function renderNow(options, pattern) {
  const { name, width, height, pixels } = state.painter.picture;
  if (pool) {
    const started = performance.now();
    const depth = { name, width, height, pixels: RenderPool.shared(pixels) };
    const result = await pool.render(depth, options, pattern);
    return { result, ms: performance.now() - started };
  }
  const depth = state.painter.snapshot();
  return worker.call('render', [depth, options, pattern], [depth.pixels.buffer]);
}

async function showCommandLine(options) {
  const madeBy = state.painter.edited ? null : state.painter.picture.madeBy;
  const names = {
    depthName: state.painter.edited || madeBy ? 'depth.png' : depthSource(),
    patternName: state.pattern ? state.pattern.name : null,
  };
  const { result } = await worker.call('commandLine', [options, names]);
  // A model's map is made by a command of its own first.
  $('#command').textContent = madeBy ? `${madeBy} && ${result}` : result;
}

function drawDepth() {
  const painter = state.painter;
  const canvas = $('#depth');
  let dirty = painter.takeDirty();
  if (canvas.width !== painter.width || canvas.height !== painter.height) {
    canvas.width = painter.width;
    canvas.height = painter.height;
    canvas.style.width = `${painter.width}px`;
    canvas.style.height = `${painter.height}px`;
    $('#depth-view').style.aspectRatio = `${painter.width} / ${painter.height}`;
    dirty = [0, 0, painter.width, painter.height];
    depthView.fit();
  }
  if (!dirty) return;
  const [x, y, width, height] = dirty;
  canvas
    .getContext('2d')
    .putImageData(new ImageData(painter.greyImage(dirty), width, height), x, y);
}

// The file the depth map came from; null for the demo scene and maps made here.
function depthSource() {
  return state.painter?.picture.source ?? null;
}

function updateButtons() {
  const painter = state.painter;
  $('#undo').disabled = !painter?.canUndo;
  $('#redo').disabled = !painter?.canRedo;
  $('#download-stereogram').disabled = state.stereogram === null;
  $('#download-depth').disabled = !painter;
  const source = depthSource();
  $('#depth-loaded').textContent = source
    ? `From ${source}${painter.edited ? ', painted' : ''}`
    : '';
}

// Puts picture in as the depth map. A map already there is replaced as an undoable step, and the
// page says so: nothing painted is lost to a click.
function useDepth(picture, depthName, edited = false) {
  // Where the map came from goes with it, so that undoing a replace brings its name back too.
  picture.source = depthName;
  const previous = state.painter;
  if (previous) {
    previous.replace(picture, edited);
    const wasPainted = previous.undoStack[previous.undoStack.length - 1].edited;
    $('#depth-status').textContent = wasPainted
      ? 'Replaced the painted map: Undo brings it back.'
      : '';
  } else {
    state.painter = new DepthPainter(picture);
    state.painter.edited = edited;
  }
  drawDepth();
  updateButtons();
  requestRender();
}

// ---- Keeping the work ---------------------------------------------------------------------------

let storeTimer = null;

// body's data-unstored marks changes not yet kept in the browser.
function setUnstored(unstored) {
  state.unstored = unstored;
  document.body.toggleAttribute('data-unstored', unstored);
}

function workChanged() {
  setUnstored(true);
  clearTimeout(storeTimer);
  storeTimer = setTimeout(storeNow, 800);
}

// Maps above this many pixels are not kept in the browser: each pause in painting would write
// hundreds of megabytes again. The leave-page prompt guards them instead.
const kMostStoredPixels = 4096 * 4096;

async function storeNow() {
  if (!state.painter) return;
  const pendingTimer = storeTimer;
  if (state.painter.width * state.painter.height > kMostStoredPixels) {
    $('#depth-status').textContent =
      'Too large to keep in the browser across a reload: download the depth PNG to keep it.';
    return;
  }
  const work = {
    picture: state.painter.picture,
    edited: state.painter.edited,
    depthName: depthSource(),
    pattern: state.pattern,
    options: optionsIn($('#make')),
  };
  try {
    await storeWork(work);
    // A change made while storing asks for another store, which marks it again.
    if (storeTimer === pendingTimer) setUnstored(false);
  } catch (error) {
    // Storage can be full or forbidden: the leave-page prompt then still guards the work.
    setUnstored(true);
    $('#depth-status').textContent = `Not kept in the browser: ${error.message}`;
  }
}

async function restoreWork() {
  try {
    const work = await loadWork();
    if (!work) return false;
    setOptions($('#make'), work.options || {});
    state.pattern = work.pattern || null;
    $('#pattern-clear').hidden = !state.pattern;
    $('#pattern-download').hidden = !state.pattern?.builtIn;
    $('#pattern-loaded').textContent = state.pattern ? `Pattern: ${state.pattern.name}` : '';
    useDepth(work.picture, work.depthName, work.edited);
    return true;
  } catch {
    return false;
  }
}

// ---- Files ------------------------------------------------------------------------------------

async function openDepth(file) {
  const done = busy($('#stereogram-frame'), $('#status'), `reading ${file.name}…`);
  try {
    useDepth(await decodeFile(worker, file), file.name);
  } catch (error) {
    showError(error);
  } finally {
    done();
  }
}

// The model last opened, {name, mesh}, drawn again when its view changes.
let model = null;

async function openModel(file) {
  const done = busy($('#stereogram-frame'), $('#status'), `reading ${file.name}…`);
  try {
    model = {
      name: file.name,
      mesh: await meshOfModel(new Uint8Array(await file.arrayBuffer()), file.name),
    };
    $('#turntable').disabled = false;
    await drawModel();
  } catch (error) {
    showError(error);
  } finally {
    done();
  }
}

// The model view's flags as typed, for the command line.
function modelFlags() {
  return [
    ['--size', $('#model-size').value],
    ['--rotate', $('#model-rotate').value],
    ['--perspective', $('#model-perspective').value],
  ]
    .filter(([, value]) => value.trim())
    .map(([flag, value]) => `${flag} ${shellWord(value.trim())}`);
}

// The model drawn as the view fields say, as the map: `veldot depth` with the same flags.
async function drawModel() {
  if (!model) return;
  try {
    const view = modelView(
      $('#model-size').value,
      $('#model-rotate').value,
      $('#model-perspective').value,
    );
    const { result } = await worker.call('modelDepth', [model.mesh, model.name, view]);
    result.madeBy = [
      'veldot depth',
      shellWord(fileWord(model.name)),
      '-o depth.png',
      ...modelFlags(),
    ].join(' ');
    useDepth(result, model.name);
  } catch (error) {
    showError(error, $('#model'), []);
  }
}

async function openPattern(file) {
  try {
    usePattern({ name: file.name, picture: await decodeFile(worker, file) });
  } catch (error) {
    showError(error);
  }
}

// pattern ({name, picture}) as the key strip's tile, or null for dots.
function usePattern(pattern) {
  state.pattern = pattern;
  $('#pattern-clear').hidden = !pattern;
  // A file the user has; a built-in tile is to be downloaded for the command line to find it.
  $('#pattern-download').hidden = !pattern?.builtIn;
  $('#pattern-loaded').textContent = pattern ? `Pattern: ${pattern.name}` : '';
  if (!pattern?.builtIn) $('#pattern-builtin').value = '';
  requestRender();
}

async function download(call, picture, name) {
  try {
    const { result } = await worker.call(call, [picture]);
    save(result, name, 'image/png');
  } catch (error) {
    showError(error);
  }
}

// Hands bytes to the browser as a download named name.
function save(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// The model turned once about the vertical axis as an animated GIF, with the veldot animate
// command that makes the same frames.
async function downloadTurntable() {
  if (!model) return;
  const done = busy($('#stereogram-frame'), $('#status'), 'rendering the turntable…');
  try {
    const view = modelView(
      $('#model-size').value,
      $('#model-rotate').value,
      $('#model-perspective').value,
    );
    const frameCount = Math.round(Number($('#turntable-frames').value)) || 12;
    const count = Math.max(2, Math.min(360, frameCount));
    const options = optionsIn($('#make'));
    const pattern = state.pattern ? state.pattern.picture : null;
    const frames = [];
    for (let index = 0; index < count; ++index) {
      const turned = turntableView(view, index, count);
      const { result: depth } = await worker.call('modelDepth', [model.mesh, model.name, turned]);
      const rendered = await worker.call(
        'render',
        [depth, options, pattern],
        [depth.pixels.buffer],
      );
      frames.push(rendered.result);
    }
    const { result: line } = await worker.call('commandLine', [
      options,
      { depthName: 'MODEL', patternName: state.pattern ? state.pattern.name : null },
    ]);
    const name = shellWord(fileWord(model.name));
    const start = `veldot animate ${name} --turntable ${count} -o turntable.gif`;
    $('#turntable-command').textContent = line.replace(
      /^veldot render MODEL -o stereogram\.png/,
      [start, ...modelFlags()].join(' '),
    );
    // The file last, its command line already beside the button.
    save(encodeGif(frames), 'turntable.gif', 'image/gif');
  } catch (error) {
    showError(error);
  } finally {
    done();
  }
}

// ---- Painting ---------------------------------------------------------------------------------

function changed() {
  drawDepth();
  updateButtons();
  requestRender();
}

function history(step) {
  if (state.painter && state.painter[step]()) {
    $('#depth-status').textContent = '';
    changed();
  }
}

// ---- Viewing ----------------------------------------------------------------------------------

function setViewScale(scale) {
  state.viewScale = Math.max(1, Math.min(8, scale));
  $('#view-scale').textContent = `${state.viewScale}×`;
  showPixelExact($('#stereogram'), null, state.viewScale);
}

function setUpViewing() {
  setViewScale(defaultScale());
  $('#view-zoom-in').addEventListener('click', () => setViewScale(state.viewScale + 1));
  $('#view-zoom-out').addEventListener('click', () => setViewScale(state.viewScale - 1));
  onPixelRatioChange(() => {
    showPixelExact($('#stereogram'), null, state.viewScale);
    showPixelExact($('#revealed'), null, defaultScale());
  });
  $('#fullscreen').addEventListener('click', () => $('#stereogram-frame').requestFullscreen());
}

// ---- The page ---------------------------------------------------------------------------------

function setUpTabs() {
  const tabs = [...document.querySelectorAll('.tab')];
  const select = (tab) => {
    for (const other of tabs) {
      const selected = other === tab;
      other.setAttribute('aria-selected', String(selected));
      other.tabIndex = selected ? 0 : -1;
      $(`#${other.dataset.tab}`).hidden = !selected;
    }
  };
  for (const tab of tabs) {
    tab.addEventListener('click', () => select(tab));
    tab.addEventListener('keydown', (event) => {
      const step = { ArrowRight: 1, ArrowLeft: -1 }[event.key];
      if (!step) return;
      const next = tabs[(tabs.indexOf(tab) + step + tabs.length) % tabs.length];
      select(next);
      next.focus();
    });
  }
}

function setUpFiles() {
  const picked = (input, open) =>
    input.addEventListener('change', () => {
      if (input.files[0]) open(input.files[0]);
      input.value = '';
    });
  picked($('#depth-file'), openDepth);
  picked($('#pattern-file'), openPattern);
  picked($('#model-file'), openModel);
  $('#turntable').addEventListener('click', downloadTurntable);
  $('#model').addEventListener('change', (event) => {
    if (event.target.type === 'text') drawModel();
  });
  picked($('#stereogram-file'), openStereogram);
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (!file) return;
    if ($('#reveal').hidden) openDepth(file);
    else openStereogram(file);
  });
  $('#pattern-clear').addEventListener('click', () => usePattern(null));
  for (const name of builtInTileNames) $('#pattern-builtin').append(new Option(name, name));
  $('#pattern-builtin').addEventListener('change', (event) => {
    const name = event.target.value;
    usePattern(name ? { name, picture: builtInTile(name), builtIn: true } : null);
  });
  // The tile as a file, for the command line's --pattern.
  $('#pattern-download').addEventListener('click', () => {
    if (state.pattern) download('encodeDepth', state.pattern.picture, state.pattern.name);
  });
  $('#download-stereogram').addEventListener('click', () => {
    if (state.stereogram) download('encodeStereogram', state.stereogram, 'stereogram.png');
  });
  $('#download-depth').addEventListener('click', () => {
    if (!state.painter) return;
    const { edited, picture } = state.painter;
    const name = edited || picture.madeBy || depthSource() === null ? 'depth.png' : depthSource();
    download('encodeDepth', state.painter.snapshot(), name.replace(/\.[^.]*$/, '') + '.png');
  });
  $('#download-revealed').addEventListener('click', () => {
    if (revealed.current?.depth) download('encodeRevealed', revealed.current.depth, 'depth.png');
  });
  $('#use-revealed').addEventListener('click', () => {
    const depth = revealed.current.depth;
    const pixels = Uint16Array.from(depth.pixels, (v) => v * 257);
    useDepth({ name: 'depth.png', width: depth.width, height: depth.height, pixels }, null, true);
    document.querySelector('.tab[data-tab="make"]').click();
  });
  $('#demo').addEventListener('click', async () => {
    useDepth((await worker.call('demo')).result, null);
  });
  $('#new-seed').addEventListener('click', () => {
    const seed = $('#make [data-option="seed"]');
    seed.value = String(Math.floor(Math.random() * 2 ** 31) + 1);
    seed.dispatchEvent(new Event('change', { bubbles: true }));
  });
  $('#blank').addEventListener('click', () => {
    const side = (input) => Math.max(1, Math.min(8192, Math.round(Number(input.value)) || 1));
    useDepth(DepthPainter.blank(side($('#blank-width')), side($('#blank-height'))), null, true);
  });
  // Leaving with changes not yet kept in the browser asks first.
  window.addEventListener('beforeunload', (event) => {
    if (!state.unstored || !state.painter?.edited) return;
    event.preventDefault();
    event.returnValue = ''; // what older browsers look for
  });
  window.addEventListener('pagehide', () => state.unstored && storeNow());
}

async function start() {
  useRevealWorker(worker);
  setUpTabs();
  setUpFiles();
  depthView = setUpPainting({ painter: () => state.painter, changed, history });
  setUpViewing();
  try {
    const { result: fields } = await worker.call('fields');
    state.fields = fields;
    revealed.fields = fields.reveal;
    addMissingControls($('#make'), $('#options'), fields.stereogram);
    addMissingControls($('#reveal'), $('#reveal-options'), fields.reveal);
    onOptionsChange($('#make'), requestRender);
    onOptionsChange($('#reveal'), revealNow);
    if (!(await restoreWork())) useDepth((await worker.call('demo')).result, null);
  } catch (error) {
    showError(error);
  }
}

start();
