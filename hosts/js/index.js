'use strict';
// Node.js entry of brenlow_native_tools: split UTF-8 text into lines of
// bounded byte length.
//
// The package wraps with one of two builds of the library, chosen when it
// is loaded:
//   native  its N-API addon, lib/<platform>-<arch>/brenlow_lines.node, where
//           the package carries one for this platform (linux-x64);
//   wasm    its WebAssembly build, lib/wasm/, which runs everywhere: the
//           module with SIMD128 where the engine validates it, else the
//           scalar one. It is compiled synchronously, so the package is
//           ready once require() or import returns.
// The environment variable BRENLOW_NATIVE_TOOLS_BACKEND, set to `native` or
// `wasm`, takes that one; naming one the package lacks is an error.
//
// Both give the same lines and throw the same errors. Nothing is dropped
// without a word: the library's text ends at a NUL, so a text or data holding
// one throws a TypeError (code ERR_INVALID_ARG_VALUE, as Node's own APIs do)
// instead of being cut there. wrap() throws a RangeError for a string
// holding a lone surrogate, which has no UTF-8 form. wrapBytes() throws a
// TypeError with code ERR_ENCODING_INVALID_ENCODED_DATA, as TextDecoder's
// fatal mode does, for data that is not well-formed UTF-8; its `offset` is
// the byte where the first ill-formed sequence starts.
//
// Every line the library returns is an unchanged piece of the text, and the
// lines come in order, so the lines handed back are pieces of the caller's
// own text: wrap() slices the string, wrapBytes() returns Buffers over the
// data's memory (views, not copies). Each build hands back where the lines
// lie, in UTF-16 code units of the string for wrap(), found in one pass.

// Buffer from its module: the global one is a getter, read on each use.
const { Buffer } = require('node:buffer');
const fs = require('node:fs');
const path = require('node:path');
const core = require('./lib/core.cjs');
const { version } = require('./package.json');

const BACKEND_ENV = 'BRENLOW_NATIVE_TOOLS_BACKEND';
const ADDON = path.join(__dirname, 'lib', `${process.platform}-${process.arch}`, 'brenlow_lines.node');
const WASM = path.join(__dirname, 'lib', 'wasm', 'brenlow_native_tools.wasm');
const WASM_SCALAR = path.join(__dirname, 'lib', 'wasm', 'brenlow_native_tools.scalar.wasm');

// A line of wrapBytes: Buffer.from(arrayBuffer, ...) makes a view at a
// third of the cost of subarray, which looks up the constructor of its
// species.
function view(data, start, length) {
  return Buffer.from(data.buffer, data.byteOffset + start, length);
}

// Whether the bytes at `at` in `buffer` hold U+FFFD, which the encoder makes
// of a lone surrogate: Buffer's search runs at memory speed, several times
// quicker than the string's own check.
const REPLACEMENT = Buffer.from('\ufffd', 'utf8');
function mayHoldReplacement(buffer, at, length) {
  return Buffer.from(buffer, at, length).indexOf(REPLACEMENT) >= 0;
}

// The WebAssembly module this engine runs: with SIMD128 where it validates.
function wasmModule() {
  const simd = fs.readFileSync(WASM);
  return new WebAssembly.Module(WebAssembly.validate(simd) ? simd : fs.readFileSync(WASM_SCALAR));
}

// wrap and wrapBytes through the addon. It hands back the number of lines,
// their places in `places` (start and end, two numbers a line); or a larger
// array of exactly their places, which is kept for the next calls unless it
// is too large; or a refusal, below 0.
function nativeLines(addon) {
  const PLACES_KEEP = 1 << 20;
  const NUL = -1;
  const ILL_FORMED = -2;
  const TOO_MANY_LINES = -3;
  let places = new Float64Array(1 << 9);

  // The places of the lines that `result` announces, and their number.
  function placesOf(result) {
    if (typeof result === 'number') return [places, result];
    if (result.length <= PLACES_KEEP) places = result;
    return [result, result.length / 2];
  }

  function wrap(text, width) {
    core.checkText(text);
    core.checkWidth(width);
    const result = addon.wrap(text, width, places);
    if (typeof result === 'number' && result < 0) {
      throw result === TOO_MANY_LINES ? core.tooManyLines() : core.unencodable(text);
    }
    const [at, count] = placesOf(result);
    const lines = new Array(count);
    for (let i = 0; i < count; ++i) lines[i] = text.slice(at[2 * i], at[2 * i + 1]);
    return lines;
  }

  function wrapBytes(data, width) {
    core.checkData(data);
    core.checkWidth(width);
    const result = addon.wrapBytes(data, width, places);
    if (typeof result === 'number' && result < 0) {
      if (result === NUL) throw core.nullInside('data', `byte ${data.indexOf(0)}`);
      throw result === ILL_FORMED ? core.illFormed(data) : core.tooManyLines();
    }
    const [at, count] = placesOf(result);
    const lines = new Array(count);
    for (let i = 0; i < count; ++i) lines[i] = view(data, at[2 * i], at[2 * i + 1] - at[2 * i]);
    return lines;
  }

  return { wrap, wrapBytes };
}

function choose() {
  const asked = process.env[BACKEND_ENV] || undefined;
  if (asked !== undefined && asked !== 'native' && asked !== 'wasm') {
    throw new Error(`${BACKEND_ENV} must be 'native' or 'wasm', not '${asked}'`);
  }
  if (asked !== 'wasm' && fs.existsSync(ADDON)) {
    return ['native', nativeLines(require(ADDON))];
  }
  if (asked === 'native') {
    throw new Error(
      `${BACKEND_ENV}=native, but this package has no native addon for ` +
        `${process.platform}-${process.arch} (${ADDON}); leave it unset to use the WebAssembly build`,
    );
  }
  // Node's encoder call is quick: the loop pays only on very short strings.
  return ['wasm', core.wasmLines(wasmModule(), { view, mayHoldReplacement, shortText: 32 })];
}

// Which build wraps: 'native' or 'wasm'.
const [backend, lines] = choose();

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes.
 * @param {string} text
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {string[]} slices of `text`
 */
function wrap(text, width) {
  return lines.wrap(text, width);
}

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes.
 * @param {Uint8Array} data a Buffer or any Uint8Array
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {Buffer[]} views of `data`, sharing its memory
 */
function wrapBytes(data, width) {
  return lines.wrapBytes(data, width);
}

module.exports = { wrap, wrapBytes, backend, version, BACKEND_ENV };
