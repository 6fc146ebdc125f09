// Random texts of many scripts for the wasm tests: words of one script at a
// time, with now and then a word of another, between spaces, line feeds,
// punctuation and the other characters that the line breaker treats apart.
// Seeded, so that a failure can be run again.
'use strict';

// Code point ranges, inclusive.
const kScripts = {
  ascii: [[0x61, 0x7a], [0x41, 0x5a]],
  latin: [[0x61, 0x7a], [0xe0, 0xf6], [0x100, 0x17f]],
  vietnamese: [[0x61, 0x7a], [0x1ea0, 0x1ef9]],
  greek: [[0x3b1, 0x3c9], [0x391, 0x3a9]],
  cyrillic: [[0x410, 0x44f]],
  armenian: [[0x531, 0x556], [0x561, 0x586]],
  hebrew: [[0x5d0, 0x5ea], [0x5d0, 0x5ea], [0x5b0, 0x5bd]],
  arabic: [[0x621, 0x64a], [0x621, 0x64a], [0x64b, 0x652], [0x660, 0x669]],
  devanagari: [[0x905, 0x939], [0x905, 0x939], [0x93e, 0x94d], [0x958, 0x961]],
  thai: [[0xe01, 0xe2e], [0xe31, 0xe3a]],
  han: [[0x4e00, 0x9fff], [0x3001, 0x3002], [0x300c, 0x300d]],
  kana: [[0x3041, 0x3096], [0x30a1, 0x30fa], [0x30fc, 0x30fc]],
  hangul: [[0xac00, 0xd7a3]],
  astral: [[0x20000, 0x2a6df], [0x1d400, 0x1d4ff]],
  emoji: [[0x1f600, 0x1f64f], [0x1f466, 0x1f469], [0x1f3fb, 0x1f3ff], [0x200d, 0x200d],
          [0xfe0f, 0xfe0f], [0x1f1e6, 0x1f1ff]],
  marks: [[0x61, 0x7a], [0x300, 0x36f]],
  numbers: [[0x30, 0x39], [0x30, 0x39], [0x2c, 0x2c], [0x2e, 0x2e], [0x25, 0x25], [0x24, 0x24]],
};
const kNames = Object.keys(kScripts);

// What stands between words, by weight.
const kSeparators = [
  [' ', 40], ['  ', 3], ['\n', 4], ['\t', 1], ['\r\n', 1], ['\u00a0', 1], ['\u3000', 1],
  ['\u2028', 1], ['\u200b', 1], ['-', 2], ['\u00ad', 1], ['\u2014', 1], [', ', 5], ['. ', 5],
  ['; ', 1], ['! ', 1], ['? ', 1], [' (', 1], [') ', 1], [' "', 1], ['" ', 1], [' \u201c', 1],
  ['\u201d ', 1], [' \u00ab', 1], ['\u00bb ', 1], ['/', 1], ['', 2], ['\u0964 ', 1], ['\u3002', 1],
  ['\uff08', 1], ['\uff09', 1], ['      ', 1],
];
const kSeparatorWeight = kSeparators.reduce((sum, [, weight]) => sum + weight, 0);

// mulberry32: small, fast, and good enough to pick characters.
function random(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.below = (n) => Math.floor(next() * n);
  next.pick = (list) => list[next.below(list.length)];
  return next;
}

function word(rng, script) {
  const ranges = kScripts[script];
  let out = '';
  for (let n = 1 + rng.below(rng() < 0.1 ? 40 : 10); n > 0; --n) {
    const [first, last] = rng.pick(ranges);
    out += String.fromCodePoint(first + rng.below(last - first + 1));
  }
  return out;
}

function separator(rng) {
  let left = rng.below(kSeparatorWeight);
  for (const [text, weight] of kSeparators) {
    if ((left -= weight) < 0) return text;
  }
  return ' ';
}

// A text of about `bytes` UTF-8 bytes.
function text(rng, bytes) {
  let script = rng.pick(kNames);
  let out = '';
  while (Buffer.byteLength(out) < bytes) {
    if (rng() < 0.03) script = rng.pick(kNames);
    out += word(rng, rng() < 0.05 ? rng.pick(kNames) : script) + separator(rng);
  }
  return out;
}

module.exports = {random, text};
