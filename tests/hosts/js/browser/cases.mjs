// Run by browser.test.js in headless Chromium: the package's browser entry
// wraps each input of /inputs.json (the case file, and calls that must be
// refused) through wrap and wrapBytes, and posts what each call gave, or
// threw, to /results.
import * as brenlow from 'brenlow_native_tools';
import { postResults } from '/support/page_report.mjs';
import { outcome } from './outcome.mjs';

async function run() {
  const early = outcome(() => brenlow.wrap('aa bb', 2));
  const first = brenlow.init();
  const again = brenlow.init();
  await first;
  const inputs = await (await fetch('/inputs.json')).json();
  const results = inputs.map(({ bytes, text, width }) => {
    const data = bytes === null ? null : new Uint8Array(bytes);
    const viewed = outcome(() => {
      const views = brenlow.wrapBytes(data ?? text, width);
      if (!views.every((view) => view instanceof Uint8Array && view.buffer === data.buffer)) {
        throw new Error('a line that is not a view of the data');
      }
      return views.map((view) => [...view]);
    });
    return { bytes: viewed, text: text === null ? null : outcome(() => brenlow.wrap(text, width)) };
  });
  return {
    exports: Object.keys(brenlow).sort(),
    backend: brenlow.backend,
    early,
    samePromise: first === again,
    results,
  };
}

await postResults(run);
