// The work in progress kept in the browser (IndexedDB), so that a reload or a closed tab loses
// nothing: the depth map, where it came from, the pattern tile and the options as typed.
const kDatabase = 'veldot-studio';
const kStore = 'work';
const kKey = 'current';

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(kDatabase, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(kStore);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function transaction(mode, work) {
  return openDatabase().then((database) =>
    new Promise((resolve, reject) => {
      const request = work(database.transaction(kStore, mode).objectStore(kStore));
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    }).finally(() => database.close()),
  );
}

// The work last stored, or undefined.
export function loadWork() {
  return transaction('readonly', (store) => store.get(kKey));
}

// Stores work (a structured-clonable object) in place of what was there.
export function storeWork(work) {
  return transaction('readwrite', (store) => store.put(work, kKey));
}
