// The browser rows of the host benchmark, run by chromium_bench.js in
// headless Chromium: the package's browser entry timed on each text of
// /texts.json as node_bench.js times it in Node.js (wrap on the string,
// wrapBytes on its UTF-8 bytes; the median of the repetitions' batches of
// about 20 ms, the calls taking turns batch by batch), posted to /results
// as [{ call, text, bytes, width, ns }].
import { init, wrap, wrapBytes } from 'brenlow_native_tools';
import { postResults } from '/support/page_report.mjs';
import { timeCalls } from '/timing/timing.mjs';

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
    ];
    const medians = timeCalls(calls.map(([, call]) => call), repetitions);
    calls.forEach(([call], i) => {
      rows.push({ call, text: text.name, bytes: data.length, width: text.width, ns: medians[i] });
    });
  }
  return { rows };
}

await postResults(run);
