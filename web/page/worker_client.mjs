// The page's side of the render worker: each call a promise of its answer.
export class WorkerClient {
  constructor(url) {
    this.worker = new Worker(url, { type: 'module' });
    this.pending = new Map();
    this.nextId = 1;
    this.worker.onmessage = ({ data }) => {
      const call = this.pending.get(data.id);
      this.pending.delete(data.id);
      if (data.error !== undefined) {
        const error = new Error(data.error);
        error.kind = data.kind;
        call.reject(error);
      } else {
        call.resolve({ result: data.result, ms: data.ms });
      }
    };
    this.worker.onerror = (event) => {
      for (const call of this.pending.values())
        call.reject(new Error(event.message || 'the worker failed'));
      this.pending.clear();
    };
  }

  // {result, ms} of the worker's call with args; transfer lists buffers handed over.
  call(call, args = [], transfer = []) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.worker.postMessage({ id, call, args }, transfer);
    });
  }
}
