// The studio page: the depth map and its painting, the render options, the stereogram rendered
// again on every change (by the worker, the latest change winning), reveal, downloads and the
// command line that makes the same picture. Every picture comes from the pipeline in the worker.
import { DepthPainter } from './depth_painter.mjs';
import { WorkerClient } from './worker_client.mjs';

const worker = new WorkerClient(new URL('./render_worker.mjs', import.meta.url));
const $ = (selector) => document.querySelector(selector);

const state = {
  painter: null,
  depthName: null, // the file the depth map came from; null for the demo scene
  pattern: null, // {name, picture} of the key strip's tile
  stereogram: null, // the last picture rendered
  revealed: null,
  renders: 0,
};

// ---- Errors: one line at the top of the page ---------------------------------------------------

function showError(error) {
  const line = $('#error');
  line.textContent = String(error.message || error).split('\n')[0];
  line.title = line.textContent;
  line.hidden = false;
}

function clearError() {
  $('#error').hidden = true;
}

// ---- Options, as typed ------------------------------------------------------------------------

function optionsIn(fieldset) {
  const options = {};
  for (const control of fieldset.querySelectorAll('[data-option]')) {
    options[control.dataset.option] = control.type === 'checkbox' ? control.checked : control.value;
  }
  return options;
}

// Options of the pipeline the page has no control for yet get a plain one, so a new option of
// the command shows here without a change to the page.
function addMissingControls(fieldset, fields) {
  for (const field of fields) {
    if (fieldset.querySelector(`[data-option="${field.name}"]`)) continue;
    const label = document.createElement('label');
    const control = document.createElement('input');
    control.dataset.option = field.name;
    control.type = field.kind === 'switch' ? 'checkbox' : 'text';
    label.className = field.kind === 'switch' ? 'check' : '';
    label.append(field.kind === 'switch' ? control : field.flag, ' ');
    label.append(field.kind === 'switch' ? field.flag : control);
    fieldset.append(label);
  }
}

// The values the plan resolved, shown in the fields left empty.
function showResolved(fieldset, plan) {
  for (const control of fieldset.querySelectorAll('[data-option]')) {
    const value = plan[control.dataset.option];
    if (value === undefined || control.type === 'checkbox') continue;
    if (control.tagName === 'SELECT') control.options[0].textContent = `default: ${value}`;
    else control.placeholder = String(value);
  }
}

// ---- Rendering, the latest request winning ------------------------------------------------------

let rendering = false;
let renderWanted = false;

function requestRender() {
  renderWanted = true;
  if (!rendering) renderLoop();
}

async function renderLoop() {
  rendering = true;
  $('#stereogram').dataset.busy = '';
  while (renderWanted && state.painter) {
    renderWanted = false;
    const options = optionsIn($('#options'));
    const depth = state.painter.snapshot();
    const pattern = state.pattern ? state.pattern.picture : null;
    try {
      const { result, ms } = await worker.call(
        'render',
        [depth, options, pattern],
        [depth.pixels.buffer],
      );
      state.stereogram = result;
      drawPicture($('#stereogram'), result);
      showResolved($('#options'), result.plan);
      const status = $('#status');
      status.textContent = `${result.width} × ${result.height}, rendered in ${ms.toFixed(0)} ms`;
      status.dataset.ms = ms.toFixed(1);
      $('#stereogram').dataset.renders = String(++state.renders);
      $('#stereogram').classList.remove('stale');
      clearError();
    } catch (error) {
      showError(error);
    }
    await showCommandLine(options);
  }
  rendering = false;
  delete $('#stereogram').dataset.busy;
}

async function showCommandLine(options) {
  const names = {
    depthName: state.painter.edited ? 'depth.png' : state.depthName,
    patternName: state.pattern ? state.pattern.name : null,
  };
  const { result } = await worker.call('commandLine', [options, names]);
  $('#command').textContent = result;
}

function drawPicture(canvas, picture) {
  canvas.width = picture.width;
  canvas.height = picture.height;
  canvas
    .getContext('2d')
    .putImageData(new ImageData(picture.pixels, picture.width, picture.height), 0, 0);
}

function drawDepth() {
  const painter = state.painter;
  drawPicture($('#depth'), {
    width: painter.width,
    height: painter.height,
    pixels: painter.greyImage(),
  });
}

function useDepth(picture, depthName, edited = false) {
  state.painter = new DepthPainter(picture);
  state.painter.edited = edited;
  state.depthName = depthName;
  drawDepth();
  requestRender();
}

// ---- Files ------------------------------------------------------------------------------------

async function decodeFile(file) {
  const bytes = await file.arrayBuffer();
  const { result } = await worker.call('decode', [bytes, file.name], [bytes]);
  return result;
}

async function openDepth(file) {
  try {
    useDepth(await decodeFile(file), file.name);
  } catch (error) {
    showError(error);
  }
}

async function openPattern(file) {
  try {
    state.pattern = { name: file.name, picture: await decodeFile(file) };
    $('#pattern-clear').hidden = false;
    requestRender();
  } catch (error) {
    showError(error);
  }
}

async function openStereogram(file) {
  try {
    state.revealed = { source: await decodeFile(file) };
    await revealNow();
  } catch (error) {
    showError(error);
  }
}

async function revealNow() {
  if (!state.revealed) return;
  const source = state.revealed.source;
  const stereogram = { ...source, pixels: source.pixels.slice() };
  try {
    const { result } = await worker.call(
      'reveal',
      [stereogram, optionsIn($('#reveal-options'))],
      [stereogram.pixels.buffer],
    );
    state.revealed.depth = result;
    drawPicture($('#revealed'), result);
    $('#use-revealed').disabled = false;
    clearError();
  } catch (error) {
    showError(error);
  }
}

async function download(call, picture, name) {
  try {
    const { result } = await worker.call(call, [picture]);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([result], { type: 'image/png' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  } catch (error) {
    showError(error);
  }
}

// ---- Painting ---------------------------------------------------------------------------------

function brush() {
  return {
    mode: $('#tool').value,
    size: Number($('#size').value),
    softness: Number($('#softness').value) / 100,
    strength: Number($('#strength').value) / 100,
    height: Number($('#height').value) / 100,
  };
}

function pictureCoordinates(event) {
  const canvas = $('#depth');
  const box = canvas.getBoundingClientRect();
  return [
    ((event.clientX - box.left) * canvas.width) / box.width,
    ((event.clientY - box.top) * canvas.height) / box.height,
  ];
}

function stampText(x, y) {
  const painter = state.painter;
  const canvas = new OffscreenCanvas(painter.width, painter.height);
  const context = canvas.getContext('2d');
  context.font = `bold ${Math.max(8, brush().size)}px sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText($('#text').value, x, y);
  painter.checkpoint();
  painter.stamp(context.getImageData(0, 0, painter.width, painter.height).data, brush().height);
}

function changed() {
  drawDepth();
  requestRender();
}

function setUpPainting() {
  const canvas = $('#depth');
  let last = null;
  canvas.addEventListener('pointerdown', (event) => {
    if (!state.painter) return;
    const [x, y] = pictureCoordinates(event);
    if (brush().mode === 'text') {
      stampText(x, y);
    } else {
      canvas.setPointerCapture(event.pointerId);
      state.painter.checkpoint();
      state.painter.dab(x, y, brush());
      last = [x, y];
    }
    changed();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (last === null) return;
    const [x, y] = pictureCoordinates(event);
    state.painter.stroke(last[0], last[1], x, y, brush());
    last = [x, y];
    changed();
  });
  const end = () => {
    last = null;
  };
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
  const history = (step) => {
    if (state.painter && state.painter[step]()) changed();
  };
  $('#undo').addEventListener('click', () => history('undo'));
  $('#redo').addEventListener('click', () => history('redo'));
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'z') return;
    if (event.target.matches('input[type="text"]')) return;
    event.preventDefault();
    history(event.shiftKey ? 'redo' : 'undo');
  });
}

// ---- The page ---------------------------------------------------------------------------------

function setUpTabs() {
  for (const tab of document.querySelectorAll('.tab')) {
    tab.addEventListener('click', () => {
      for (const other of document.querySelectorAll('.tab')) {
        other.setAttribute('aria-selected', String(other === tab));
        $(`#${other.dataset.tab}`).hidden = other !== tab;
      }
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
  $('#pattern-clear').addEventListener('click', () => {
    state.pattern = null;
    $('#pattern-clear').hidden = true;
    requestRender();
  });
  $('#download-stereogram').addEventListener('click', () => {
    if (state.stereogram) download('encodeStereogram', state.stereogram, 'stereogram.png');
  });
  $('#download-depth').addEventListener('click', () => {
    if (!state.painter) return;
    const name = state.painter.edited || state.depthName === null ? 'depth.png' : state.depthName;
    download('encodeDepth', state.painter.snapshot(), name.replace(/\.[^.]*$/, '') + '.png');
  });
  $('#use-revealed').addEventListener('click', () => {
    const depth = state.revealed.depth;
    const pixels = Uint16Array.from(depth.pixels, (v) => v * 257);
    useDepth({ name: 'depth.png', width: depth.width, height: depth.height, pixels }, null, true);
    document.querySelector('.tab[data-tab="make"]').click();
  });
}

async function start() {
  setUpTabs();
  setUpFiles();
  setUpPainting();
  try {
    const { result: fields } = await worker.call('fields');
    addMissingControls($('#options'), fields.stereogram);
    addMissingControls($('#reveal-options'), fields.reveal);
    $('#options').addEventListener('input', requestRender);
    $('#reveal-options').addEventListener('input', revealNow);
    $('#demo').addEventListener('click', async () => {
      useDepth((await worker.call('demo')).result, null);
    });
    useDepth((await worker.call('demo')).result, null);
  } catch (error) {
    showError(error);
  }
}

start();
