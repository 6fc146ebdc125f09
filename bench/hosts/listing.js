'use strict';
// The command line of the JavaScript rows' programs, node_bench.js and
// chromium_bench.js: `PROGRAM [--repetitions N] TEXTS.tsv`, TEXTS.tsv as
// texts.py writes it (text<TAB>width<TAB>file).

const fs = require('node:fs');

// { repetitions, texts: [{ name, width, file }] }, or the usage and exit 2.
function readCommandLine(program) {
  const usage = () => {
    process.stderr.write(`usage: node ${program} [--repetitions N] TEXTS.tsv\n`);
    process.exit(2);
  };
  const args = process.argv.slice(2);
  let repetitions = 7;
  if (args.length === 3 && args[0] === '--repetitions') repetitions = Number(args[1]);
  else if (args.length !== 1) usage();
  if (!Number.isInteger(repetitions) || repetitions < 1 || repetitions > 1000) usage();
  const listing = args[args.length - 1];
  if (listing.startsWith('-')) usage();
  const texts = fs
    .readFileSync(listing, 'utf8')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const [name, width, file] = line.split('\t');
      return { name, width: Number(width), file };
    });
  return { repetitions, texts };
}

module.exports = { readCommandLine };
