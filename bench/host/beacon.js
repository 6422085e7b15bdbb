/* global window, document, location */
// Loaded first by the benchmark's copy of index.html: reports when the page's first script runs,
// then how long the largest asset takes to fetch. Both browsers load the same file.
(() => {
  const api = (window.__KAVRIM_CONFIG__ && window.__KAVRIM_CONFIG__.apiUrl) || location.origin;
  fetch(api + '/__bench/first-script?t=' + Date.now()).catch(() => undefined);
  const largest = document.currentScript.dataset.largest;
  window.addEventListener('load', () =>
    setTimeout(async () => {
      const times = [];
      for (let i = 0; i < 7; i++) {
        const start = performance.now();
        const response = await fetch(largest, { cache: 'no-store' });
        await response.arrayBuffer();
        times.push(performance.now() - start);
      }
      fetch(api + '/__bench/asset?ms=' + times.map((t) => t.toFixed(2)).join(',')).catch(() => undefined);
    }, 8000),
  );
})();
