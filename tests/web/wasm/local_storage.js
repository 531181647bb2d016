// A stand-in for the page's localStorage under node: a map of strings, and a
// switch (Module.storageFull) that makes every write fail as a full quota does.
globalThis.localStorage = (function() {
  const items = new Map();
  return {
    getItem: (key) => (items.has(String(key)) ? items.get(String(key)) : null),
    setItem: (key, value) => {
      if (Module.storageFull) throw new Error('QuotaExceededError');
      items.set(String(key), String(value));
    },
    removeItem: (key) => { items.delete(String(key)); },
    clear: () => items.clear(),
    get length() { return items.size; },
    key: (i) => Array.from(items.keys())[i] ?? null,
  };
})();
