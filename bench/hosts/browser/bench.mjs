// The browser rows of the host benchmark, run by chromium_bench.js in
// headless Chromium: the package's browser entry timed on each text of
// /texts.json as node_bench.js times it in Node.js (wrap on the string,
// wrapBytes on its UTF-8 bytes; the median of the repetitions' batches of
// about 20 ms, the calls taking turns batch by batch), posted to /results
// as [{ call, text, bytes, width, ns }].
import { init, wrap, wrapBytes } from 'brenlow_native_tools';

const BATCH_MS = 20;

function batchSize(call) {
  const start = performance.now();
  let calls = 0;
  while (performance.now() - start < BATCH_MS) {
    call();
    ++calls;
  }
  return Math.max(1, calls);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

async function run() {
  await init();
  const { repetitions, texts } = await (await fetch('/texts.json')).json();
  const rows = [];
  for (const text of texts) {
    const data = new Uint8Array(await (await fetch(text.url)).arrayBuffer());
    const string = new TextDecoder('utf-8', { fatal: true }).decode(data);
    const calls = [
      ['wrap', () => wrap(string, text.width)],
      ['wrapBytes', () => wrapBytes(data, text.width)],
    ].map(([name, call]) => ({ name, call, batch: batchSize(call), times: [] }));
    for (let r = 0; r < repetitions; ++r) {
      for (const c of calls) {
        const start = performance.now();
        for (let i = 0; i < c.batch; ++i) c.call();
        c.times.push(((performance.now() - start) * 1e6) / c.batch);
      }
    }
    for (const c of calls) {
      rows.push({ call: c.name, text: text.name, bytes: data.length, width: text.width, ns: median(c.times) });
    }
  }
  return { rows };
}

let report;
try {
  report = await run();
} catch (error) {
  report = { failure: String(error?.stack ?? error) };
}
await fetch('/results', { method: 'POST', body: JSON.stringify(report) });
