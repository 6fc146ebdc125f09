'use strict';
// The package's browser entry in headless Chromium, served by a static
// server on 127.0.0.1 that the test starts itself: the case file wrapped by
// a page of the test's own (browser/cases.html), against the expected lines
// and against what Node.js gives, errors included; and the demo page
// (examples/web), which must show the lines of its example (the server
// adds a script to it that posts the page once shown), with a screenshot
// of it.
//
//   NODE_PATH=build/node-demo/node_modules node --test tests/hosts/js/browser.test.js
//
// Chromium is BRENLOW_CHROMIUM, else `chromium` on PATH. BRENLOW_SCREENSHOT
// names the PNG to write (default: one in a scratch folder, removed after).

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const { browse, serve } = require('../../support/chromium.js');
const { casesFile, readCases, utf8OrNull } = require('./cases.js');

const root = path.resolve(__dirname, '..', '..', '..');
const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
const binding = require('brenlow_native_tools');
const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-browser-'));
after(() => fs.rmSync(profiles, { recursive: true, force: true }));

// Each case of the file as the page gets it, and calls that must throw.
const cases = readCases(casesFile);
const longer = 'Ünïcödé 日本語 😀 '.repeat(4000);
const inputs = [
  ...cases.map((c) => ({ name: c.name, width: c.width, bytes: [...c.text], text: utf8OrNull(c.text) })),
  { name: 'lone surrogate', width: 10, bytes: null, text: 'a\ud800b' },
  { name: 'null character', width: 10, bytes: [0x61, 0, 0x62], text: 'a\0b' },
  { name: 'negative width', width: -1, bytes: [0x61], text: 'a' },
  { name: 'width too large', width: 2 ** 32, bytes: [0x61], text: 'a' },
  { name: 'width not whole', width: 1.5, bytes: [0x61], text: 'a' },
  { name: 'width not a number', width: '5', bytes: [0x61], text: 'a' },
  { name: 'longer text', width: 7, bytes: [...Buffer.from(longer)], text: longer },
];

let server;
// What the page that Chromium runs posts to /results, and when.
let results = null;
let posted;
let resultsPosted;
const awaitResults = () => {
  results = null;
  resultsPosted = new Promise((resolve) => (posted = resolve));
};
let outcome;
before(async () => {
  ({ outcome } = await import('./browser/outcome.mjs'));
  server = await serve(
    [
      ['/demo/node_modules/brenlow_native_tools/', packageDir],
      ['/demo/', path.join(root, 'examples', 'web')],
      ['/package/', packageDir],
      ['/test/', path.join(__dirname, 'browser')],
      ['/support/', path.join(root, 'tests', 'support')],
    ],
    {
      '/inputs.json': () => inputs,
      // The demo page as it is, with the script that posts it once shown.
      '/demo/index.html': () =>
        fs
          .readFileSync(path.join(root, 'examples', 'web', 'index.html'), 'utf8')
          .replace('</body>', '<script type="module" src="/test/demo_report.mjs"></script>\n</body>'),
      '/results': (request, body) => {
        results = JSON.parse(body.toString('utf8'));
        posted();
        return 'ok';
      },
    },
  );
});
after(() => server.close());

// Chromium on a page until it is idle, with `extra` flags.
const idle = (page, extra) =>
  browse(`${server.origin}${page}`, ['--virtual-time-budget=30000', ...extra], { profiles });

test('the browser entry wraps the case file as Node.js does', async () => {
  // Chromium runs the page until it has posted its results.
  awaitResults();
  await browse(`${server.origin}/test/cases.html`, [], { profiles, until: resultsPosted });
  assert.ok(results !== null, 'the page posted its results');
  assert.equal(results.failure, undefined, results.failure);
  assert.deepStrictEqual(results.exports, ['backend', 'init', 'wrap', 'wrapBytes']);
  assert.equal(results.backend, 'wasm');
  assert.equal(results.samePromise, true, 'init() twice gives the same promise');
  assert.match(results.early.error.message, /call init\(\) and wait for it/);
  assert.equal(results.results.length, inputs.length);
  let compared = 0;
  inputs.forEach((input, i) => {
    const got = results.results[i];
    const where = input.name;
    const data = input.bytes === null ? input.text : Buffer.from(input.bytes);
    const bytes = outcome(() => binding.wrapBytes(data, input.width).map((line) => [...line]));
    assert.deepStrictEqual(got.bytes, JSON.parse(JSON.stringify(bytes)), `${where} through wrapBytes`);
    if (input.text !== null) {
      assert.deepStrictEqual(got.text, JSON.parse(JSON.stringify(outcome(() => binding.wrap(input.text, input.width)))), `${where} through wrap`);
    }
    // The case file's own lines, where the text is well-formed and whole.
    const c = cases[i];
    if (c && c.expected !== null && !c.text.includes(0)) {
      assert.deepStrictEqual(got.bytes.lines, c.expected.map((line) => [...line]), where);
      ++compared;
    }
  });
  assert.ok(compared >= 30, `${compared} cases against their lines`);
});

// The example in the demo page's text box, and its width.
function demoExample() {
  const html = fs.readFileSync(path.join(root, 'examples', 'web', 'index.html'), 'utf8');
  const text = /<textarea id="text"[^>]*>([^<]*)<\/textarea>/.exec(html)[1];
  const width = Number(/<input id="width"[^>]*value="([0-9]+)"/.exec(html)[1]);
  return { text, width };
}

const unescapeHtml = (html) =>
  html.replace(/&(lt|gt|quot|#39|amp);/g, (_, name) => ({ lt: '<', gt: '>', quot: '"', '#39': "'", amp: '&' })[name]);

test('the demo page shows the lines of its example, and a screenshot of it', async () => {
  const { text, width } = demoExample();
  const want = binding.wrap(text, width);
  assert.ok(want.length >= 3, 'the example makes several lines');
  awaitResults();
  await browse(`${server.origin}/demo/index.html`, [], { profiles, until: resultsPosted });
  assert.equal(results?.failure, undefined, results?.failure);
  const dom = results.html;
  const shown = [...dom.matchAll(/<code class="line">«([^<]*)»<\/code>/g)].map((m) => unescapeHtml(m[1]));
  assert.deepStrictEqual(shown, want);
  const bytes = [...dom.matchAll(/<td class="number">([0-9]+)<\/td><td><code/g)];
  assert.equal(bytes.length, want.length);
  assert.match(dom, new RegExp(`${want.length} lines at width ${width}, from ${Buffer.byteLength(text)} bytes`));

  const screenshot = process.env.BRENLOW_SCREENSHOT || path.join(profiles, 'demo.png');
  fs.rmSync(screenshot, { force: true });
  await idle('/demo/index.html', [`--screenshot=${screenshot}`, '--window-size=1000,820', '--hide-scrollbars']);
  const png = fs.readFileSync(screenshot);
  assert.deepStrictEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepStrictEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1000, 820]);
});
