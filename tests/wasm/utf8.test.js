// The wasm32 module's UTF-8 check, which the SIMD128 module makes 16 bytes
// at a time: `wrap` must refuse exactly the texts whose bytes before their
// first NUL are not well-formed, as the fatal TextDecoder finds them. Each
// boundary of the table of well-formed sequences and each malformed or
// truncated sequence, at every place of a group of four blocks, in texts
// that start at many alignments, with the NUL right after or further on;
// then random bytes.
//
//   node tests/wasm/utf8.test.js MODULE.wasm
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');

const {load} = require('./module.js');
const {random} = require('./texts.js');

const instance = load(process.argv[2]);
const decoder = new TextDecoder('utf-8', {fatal: true});

function wellFormed(bytes) {
  const nul = bytes.indexOf(0);
  try {
    decoder.decode(nul < 0 ? bytes : bytes.subarray(0, nul));
    return true;
  } catch {
    return false;
  }
}

// `wrap` on `bytes` placed `shift` bytes past a 64-byte boundary, a NUL
// after them: whether it gave a record.
function accepted(bytes, shift) {
  const {brenlow_alloc: alloc, brenlow_free: release, wrap, wrap_free: wrapFree} =
      instance.exports;
  const block = alloc(bytes.length + shift + 64);
  const start = block + (-block & 63) + shift;
  const memory = instance.bytes();
  memory.set(bytes, start);
  memory[start + bytes.length] = 0;
  const record = wrap(start, 0xffffffff);
  wrapFree(record);
  release(block);
  return record !== 0;
}

const hex = (bytes) => Buffer.from(bytes).toString('hex');

// The boundaries of each row of the table of well-formed sequences, and
// what lies just outside them; truncated sequences; stray bytes.
const kPieces = [
  [0x7f], [0xc2, 0x80], [0xdf, 0xbf], [0xe0, 0xa0, 0x80], [0xe0, 0xbf, 0xbf], [0xe1, 0x80, 0x80],
  [0xec, 0xbf, 0xbf], [0xed, 0x80, 0x80], [0xed, 0x9f, 0xbf], [0xee, 0x80, 0x80],
  [0xef, 0xbf, 0xbf], [0xf0, 0x90, 0x80, 0x80], [0xf0, 0xbf, 0xbf, 0xbf],
  [0xf1, 0x80, 0x80, 0x80], [0xf3, 0xbf, 0xbf, 0xbf], [0xf4, 0x80, 0x80, 0x80],
  [0xf4, 0x8f, 0xbf, 0xbf],
  // Malformed: stray continuations, overlong forms, surrogates, too large,
  // bytes that never occur, truncated sequences.
  [0x80], [0xbf], [0xc0, 0x80], [0xc1, 0xbf], [0xe0, 0x80, 0x80], [0xe0, 0x9f, 0xbf],
  [0xed, 0xa0, 0x80], [0xed, 0xbf, 0xbf], [0xf0, 0x80, 0x80, 0x80], [0xf0, 0x8f, 0xbf, 0xbf],
  [0xf4, 0x90, 0x80, 0x80], [0xf5, 0x80, 0x80, 0x80], [0xff], [0xfe], [0xc2], [0xe1, 0x80],
  [0xf1, 0x80, 0x80], [0xc2, 0x41], [0xe1, 0x80, 0x41], [0xf1, 0x80, 0x80, 0x41],
  [0xc2, 0x80, 0x80], [0xe1, 0x80, 0x80, 0x80],
];

test('the pieces hold both well-formed and malformed sequences', () => {
  const formed = kPieces.filter((piece) => wellFormed(Buffer.from(piece))).length;
  assert.equal(formed, 17);
});

test('each piece at every place of a group of blocks, at alignments, NUL near and far', () => {
  const fillers = [Buffer.from('a'.repeat(100)), Buffer.from('é'.repeat(50)),
                   Buffer.from('語'.repeat(33))];
  for (const piece of kPieces) {
    for (const filler of fillers) {
      for (let at = 0; at <= 80; ++at) {
        for (const tail of [0, 17, 70]) {
          // Filler bytes cut anywhere, then the piece, then whole filler.
          const text = Buffer.concat([filler.subarray(0, at), Buffer.from(piece),
                                      filler.subarray(0, tail)]);
          // Texts start at every place of a group, a few at a time.
          for (let shift = at % 4; shift < 64; shift += 4) {
            const want = wellFormed(text);
            if (accepted(text, shift) !== want) {
              assert.fail(`${hex(text)} at ${shift} past a boundary: ` +
                          `${want ? 'refused' : 'accepted'}`);
            }
          }
        }
      }
    }
  }
});

test('the NUL ends the text even before malformed bytes', () => {
  for (let at = 0; at < 40; ++at) {
    const text = Buffer.concat([Buffer.from('x'.repeat(at)), Buffer.from([0, 0xff, 0x80])]);
    assert.ok(accepted(text, at % 16), `NUL at ${at}`);
  }
});

test('random bytes', () => {
  const rng = random(99);
  const kBytes = [0x00, 0x20, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2,
                  0xdf, 0xe0, 0xe1, 0xed, 0xef, 0xf0, 0xf1, 0xf4, 0xf5, 0xff];
  let formed = 0;
  for (let n = 0; n < 20000; ++n) {
    const parts = [];
    for (let length = rng.below(80); length > 0; --length) {
      const r = rng();
      if (r < 0.5) parts.push(...rng.pick(kPieces.slice(0, 17)));
      else if (r < 0.985) parts.push(0x61);
      else if (r < 0.999) parts.push(rng.pick(kBytes.slice(1)));
      else parts.push(0);
    }
    const text = Buffer.from(parts);
    const shift = rng.below(64);
    const want = wellFormed(text);
    if (accepted(text, shift) !== want)
      assert.fail(`${hex(text)} at ${shift} past a boundary: ${want ? 'refused' : 'accepted'}`);
    formed += want ? 1 : 0;
  }
  assert.ok(formed > 5000 && formed < 15000, `${formed} of 20000 well-formed`);
});
