// The Reveal tab: a stereogram opened or dropped, its depth found by the pipeline as veldot
// reveal finds it (its file's notes read), shown with what was dropped, and its command line.
import { busy, clearError, clearFieldErrors, showError } from './page_messages.mjs';
import { optionsIn } from './page_options.mjs';
import { defaultScale, showPixelExact } from './pixel_view.mjs';

const $ = (selector) => document.querySelector(selector);

// current: {source, name, notes, depth} of the stereogram open, depth null after an error;
// fields: the reveal options' fields, for messages on the field at fault.
export const revealed = { current: null, fields: [] };

let worker;

// The worker revealing runs on.
export function useRevealWorker(client) {
  worker = client;
}

// The picture in file, decoded by worker: refused by its header's size before decoding.
export async function decodeFile(client, file) {
  const bytes = await file.arrayBuffer();
  const { result } = await client.call('decode', [bytes, file.name], [bytes]);
  return result;
}

export async function openStereogram(file) {
  const done = busy($('#revealed-frame'), $('#reveal-status'), `reading ${file.name}…`);
  try {
    const source = await decodeFile(worker, file);
    revealed.current = { source, name: file.name, notes: source.notes };
    $('#stereogram-loaded').textContent = `Loaded: ${file.name}`;
    await revealNow();
  } catch (error) {
    showError(error);
  } finally {
    done();
  }
}

export async function revealNow() {
  if (!revealed.current) return;
  const { source, name, notes } = revealed.current;
  const stereogram = { ...source, pixels: source.pixels.slice() };
  const options = optionsIn($('#reveal'));
  const frame = $('#revealed-frame');
  const done = busy(frame, $('#reveal-status'), 'revealing…');
  try {
    const { result } = await worker.call(
      'reveal',
      [stereogram, options, notes],
      [stereogram.pixels.buffer],
    );
    revealed.current.depth = result;
    showPixelExact($('#revealed'), result, defaultScale());
    const strip = source.width - result.width;
    $('#reveal-status').textContent =
      `${result.width} × ${result.height} from ${source.width} × ${source.height}` +
      (strip > 0 ? `, its ${strip}-pixel key strip dropped` : ', every column kept') +
      result.notices.map((notice) => `. Note: ${notice}`).join('');
    frame.classList.remove('stale');
    clearFieldErrors($('#reveal'));
    clearError();
  } catch (error) {
    revealed.current.depth = null;
    frame.classList.add('stale');
    $('#reveal-status').textContent = 'not revealed: see the error';
    showError(error, $('#reveal'), revealed.fields);
  } finally {
    done();
  }
  $('#use-revealed').disabled = !revealed.current.depth;
  $('#download-revealed').disabled = !revealed.current.depth;
  const { result: line } = await worker.call('revealCommandLine', [
    options,
    { stereogramName: name },
  ]);
  $('#reveal-command').textContent = line;
}
