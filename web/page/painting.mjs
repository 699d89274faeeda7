// Painting the depth map: the brush's settings, strokes and dabs from the pointer (a second
// finger or the middle button left to the view for zooming and panning), text stamps, the
// zoom buttons and undo and redo from the buttons and the keyboard.
import { DepthView } from './depth_view.mjs';

const $ = (selector) => document.querySelector(selector);

function brush() {
  return {
    mode: $('#tool').value,
    size: Number($('#size').value),
    softness: Number($('#softness').value) / 100,
    strength: Number($('#strength').value) / 100,
    height: Number($('#height').value) / 100,
  };
}

function stampText(painter, x, y) {
  const canvas = new OffscreenCanvas(painter.width, painter.height);
  const context = canvas.getContext('2d');
  context.font = `bold ${Number($('#text-size').value)}px sans-serif`;
  context.textAlign = 'center';
  context.textBaseline = 'middle';
  context.fillText($('#text').value, x, y);
  painter.checkpoint();
  painter.stamp(context.getImageData(0, 0, painter.width, painter.height).data, brush().height);
}

// Sets up painting on the depth view: page.painter() is the map's painter (or null),
// page.changed() is called after each change, page.history('undo' | 'redo') steps. Returns the
// view, for fitting the map again when its size changes.
export function setUpPainting(page) {
  const canvas = $('#depth');
  const view = $('#depth-view');
  const depthView = new DepthView(view, canvas, $('#brush-outline'));
  let last = null;
  view.addEventListener('pointerdown', (event) => {
    if (!page.painter() || event.button !== 0 || depthView.gesturing) {
      last = null; // a second finger: the stroke becomes a pinch
      return;
    }
    canvas.focus({ preventScroll: true });
    const [x, y] = depthView.toMap(event);
    if (brush().mode === 'text') {
      stampText(page.painter(), x, y);
    } else {
      view.setPointerCapture(event.pointerId);
      page.painter().checkpoint();
      page.painter().dab(x, y, brush());
      last = [x, y];
    }
    page.changed();
  });
  view.addEventListener('pointermove', (event) => {
    const mode = brush().mode;
    depthView.showOutline(
      event.pointerType === 'touch' ? null : event,
      mode === 'text' ? 0 : brush().size,
    );
    if (last === null || depthView.gesturing) return;
    const [x, y] = depthView.toMap(event);
    page.painter().stroke(last[0], last[1], x, y, brush());
    last = [x, y];
    page.changed();
  });
  const end = () => {
    last = null;
  };
  view.addEventListener('pointerup', end);
  view.addEventListener('pointercancel', end);
  $('#depth-zoom-in').addEventListener('click', () => depthView.zoomBy(1.25));
  $('#depth-zoom-out').addEventListener('click', () => depthView.zoomBy(0.8));
  $('#depth-fit').addEventListener('click', () => depthView.fit());
  $('#undo').addEventListener('click', () => page.history('undo'));
  $('#redo').addEventListener('click', () => page.history('redo'));
  document.addEventListener('keydown', (event) => {
    if (!(event.ctrlKey || event.metaKey)) return;
    const key = event.key.toLowerCase();
    if (key !== 'z' && key !== 'y') return;
    // Text fields keep their own undo.
    if (event.target.matches('input[type="text"], input[type="number"]')) return;
    event.preventDefault();
    page.history(key === 'y' || event.shiftKey ? 'redo' : 'undo');
  });
  for (const slider of document.querySelectorAll('.slider input')) {
    const output = slider.nextElementSibling;
    const show = () => (output.textContent = slider.value);
    slider.addEventListener('input', show);
    show();
  }
  return depthView;
}
