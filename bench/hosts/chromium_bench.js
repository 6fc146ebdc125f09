'use strict';
// The Chromium rows of the host benchmark (run.sh runs it with the npm
// package resolvable through NODE_PATH): the package's browser entry in
// headless Chromium, on each text of TEXTS.tsv (texts.py writes it:
// text<TAB>width<TAB>file), served from 127.0.0.1; one TSV row a call and
// text, as node_bench.js writes them:
//
//   chromium<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns
//
//   node bench/hosts/chromium_bench.js [--repetitions N] TEXTS.tsv
//
// The page (browser/bench.mjs) times the calls as node_bench.js does, with
// performance.now(). Chromium is BRENLOW_CHROMIUM, else `chromium` on PATH.

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { browse, serve } = require('../../tests/support/chromium.js');
const { readCommandLine } = require('./listing.js');

async function main() {
  const { repetitions, texts } = readCommandLine('chromium_bench.js');
  const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
  const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-bench-'));
  let report;
  let posted;
  const done = new Promise((resolve) => (posted = resolve));
  const server = await serve(
    [
      ['/package/', packageDir],
      ['/bench/', path.join(__dirname, 'browser')],
      ['/timing/', __dirname],
      ['/support/', path.join(__dirname, '..', '..', 'tests', 'support')],
    ],
    {
      '/texts.json': () => ({
        repetitions,
        texts: texts.map((text, i) => ({ name: text.name, width: text.width, url: `/text/${i}` })),
      }),
      ...Object.fromEntries(texts.map((text, i) => [`/text/${i}`, () => fs.readFileSync(text.file, 'utf8')])),
      '/results': (request, body) => {
        report = JSON.parse(body.toString('utf8'));
        posted();
        return 'ok';
      },
    },
  );
  try {
    await browse(`${server.origin}/bench/bench.html`, [], { profiles, until: done, timeout: 600_000 });
  } finally {
    server.close();
    fs.rmSync(profiles, { recursive: true, force: true });
  }
  if (!report) throw new Error('the page posted nothing');
  if (report.failure) throw new Error(`the page failed: ${report.failure}`);
  for (const row of report.rows) {
    process.stdout.write(`chromium\t${row.call}\t${row.text}\t${row.bytes}\t${row.width}\t${Math.round(row.ns)}\n`);
  }
}

main().catch((error) => {
  process.stderr.write(`chromium_bench.js: ${error.message}\n`);
  process.exit(1);
});
