// Browser entry of brenlow_native_tools: the library's WebAssembly build,
// as an ES module that loads from <script type="module"> on any static
// server, with no bundler.
//
//   import { init, wrap, wrapBytes } from 'brenlow_native_tools';  // the "browser" condition
//   await init();
//   wrap('The quick brown fox jumps over the lazy dog', 10);
//
// init() fetches and compiles the module once (calling it again returns the
// same promise; after a failure, the next call tries again): the one with
// SIMD128 where the engine validates SIMD128, else the scalar one. Both sit
// beside this file in lib/wasm/, found through import.meta.url, so that
// bundlers take them as assets. wrap and wrapBytes then give the same lines
// and throw the same errors as in Node.js; wrapBytes returns Uint8Arrays,
// views of the data.
import { wasmLines } from './core.mjs';

// The smallest module that uses SIMD128: a function that returns
// i8x16.splat(0).
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b, // type: () -> v128
  0x03, 0x02, 0x01, 0x00, // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b, // i32.const 0, i8x16.splat, end
]);

let lines = null;
let starting = null;

function view(data, start, length) {
  return new Uint8Array(data.buffer, data.byteOffset + start, length);
}

async function load() {
  const url = WebAssembly.validate(SIMD_PROBE)
    ? new URL('./lib/wasm/brenlow_native_tools.wasm', import.meta.url)
    : new URL('./lib/wasm/brenlow_native_tools.scalar.wasm', import.meta.url);
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`brenlow_native_tools: cannot load ${url}: ${response.status} ${response.statusText}`);
  }
  // Compiled from the bytes, not the stream, so that a server that does
  // not say application/wasm serves as well.
  const module = await WebAssembly.compile(await response.arrayBuffer());
  // The encoder's call costs most of a microsecond in a browser: strings
  // shorter than about 500 code units are encoded quicker by a loop.
  lines = wasmLines(module, { view, shortText: 512 });
}

/**
 * Loads the WebAssembly module; wrap and wrapBytes may be called once the
 * promise is fulfilled. Calling it again returns the same promise.
 * @returns {Promise<void>}
 */
export function init() {
  if (starting === null) {
    starting = load().catch((error) => {
      starting = null;
      throw error;
    });
  }
  return starting;
}

function ready() {
  if (lines === null) {
    throw new Error('brenlow_native_tools: call init() and wait for it before wrap() or wrapBytes()');
  }
  return lines;
}

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes.
 * @param {string} text
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {string[]} slices of `text`
 */
export function wrap(text, width) {
  return ready().wrap(text, width);
}

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes.
 * @param {Uint8Array} data
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {Uint8Array[]} views of `data`, sharing its memory
 */
export function wrapBytes(data, width) {
  return ready().wrapBytes(data, width);
}

/** Which build wraps: always the WebAssembly one here. */
export const backend = 'wasm';
