// Rendering on several threads: workers that each render a part of the stereogram's bands from a
// depth map they all share (a SharedArrayBuffer, which the browser allows a page served with the
// studio's isolation headers), put together here into the picture one render gives.
import { WorkerClient } from './worker_client.mjs';

export class RenderPool {
  // Whether the page may share memory with its workers; without it renders stay on one worker.
  static get possible() {
    return globalThis.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function';
  }

  constructor(url, size) {
    this.workers = Array.from({ length: size }, () => new WorkerClient(url));
  }

  // A copy of samples (a Uint16Array) in shared memory, for every worker to read.
  static shared(samples) {
    const copy = new Uint16Array(new SharedArrayBuffer(samples.byteLength));
    copy.set(samples);
    return copy;
  }

  // {width, height, pixels, plan, note} as the worker's render gives it; depth.pixels shared.
  async render(depth, options, pattern) {
    const parts = this.workers.length;
    const results = await Promise.all(
      this.workers.map((worker, part) =>
        worker.call('renderPart', [depth, options, pattern, part, parts]),
      ),
    );
    const { width, fullHeight, plan, note } = results[0].result;
    const pixels = new Uint8ClampedArray(width * fullHeight * 4);
    for (const { result } of results) pixels.set(result.pixels, result.top * width * 4);
    return { width, height: fullHeight, pixels, plan, note };
  }
}
