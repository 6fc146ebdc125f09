'use strict';
// Node.js binding for brenlow_native_tools: split UTF-8 text into lines of
// bounded byte length, through the koffi FFI package.
//
// The package carries the native library for each platform it supports, in
// lib/<platform>-<arch>/ (lib/linux-x64/libbrenlow_native_tools.so,
// lib/win32-x64/brenlow_native_tools.dll). It is loaded on the first call,
// from the first of these places that applies:
//   1. this package's lib/<process.platform>-<process.arch>/ folder;
//   2. the file named by the environment variable BRENLOW_NATIVE_TOOLS_LIBRARY
//      (an error if nothing loads from it);
//   3. the system loader, by file name (LD_LIBRARY_PATH, PATH and the like).
//
// Nothing is dropped without a word. The library reads its text up to the
// first NUL, so a text or data holding one throws a TypeError (code
// ERR_INVALID_ARG_VALUE, as Node's own APIs do) instead of being cut there.
// wrap() throws a RangeError for a string holding a lone surrogate, which has
// no UTF-8 form. wrapBytes() throws a TypeError with code
// ERR_ENCODING_INVALID_ENCODED_DATA, as TextDecoder's fatal mode does, for
// data that is not well-formed UTF-8; its `offset` is the byte where the
// first ill-formed sequence starts. The record the library returns is always
// released.
//
// Every line the library returns is an unchanged piece of the text, and the
// lines come in order, so the lines handed back are pieces of the caller's
// own text: wrap() slices the string, wrapBytes() returns Buffers over the
// data's memory (views, not copies). Where the package has the addon
// lib/<platform>-<arch>/brenlow_lines.node (linux-x64), that is the library
// itself, built from its sources into an N-API module: one call encodes the
// string (or copies the data), finds the lines and hands back where each
// lies, with no record to read back. Elsewhere, or with the environment
// variable BRENLOW_NATIVE_TOOLS_KOFFI=1, the library is called through koffi
// and the lines it returns are decoded one by one and found in the data
// here, with the same results and the same errors.

// Buffer from its module: the global one is a getter, read on each use.
const { Buffer } = require('node:buffer');
const fs = require('node:fs');
const path = require('node:path');
const koffi = require('koffi');
const { version } = require('./package.json');

const LIBRARY_ENV = 'BRENLOW_NATIVE_TOOLS_LIBRARY';
const KOFFI_ENV = 'BRENLOW_NATIVE_TOOLS_KOFFI';
const FILE_NAME = {
  win32: 'brenlow_native_tools.dll',
  darwin: 'libbrenlow_native_tools.dylib',
}[process.platform] ?? 'libbrenlow_native_tools.so';
const PLATFORM_DIR = path.join(__dirname, 'lib', `${process.platform}-${process.arch}`);
const PACKAGED = path.join(PLATFORM_DIR, FILE_NAME);
const ADDON = path.join(PLATFORM_DIR, 'brenlow_lines.node');
const WIDTH_MAX = 2 ** 32 - 1;

// lines at offset 0, count at 8, capacity at 12; 16 bytes, alignment 8.
const WrappedLines = koffi.struct({
  lines: 'char **',
  count: 'uint32_t',
  capacity: 'uint32_t',
});
const COUNT_OFFSET = koffi.offsetof(WrappedLines, 'count');
const LINES_OFFSET = koffi.offsetof(WrappedLines, 'lines');
const POINTER_SIZE = koffi.sizeof('void *');

let library = null;

function open() {
  if (fs.existsSync(PACKAGED)) return koffi.load(PACKAGED);
  const configured = process.env[LIBRARY_ENV];
  if (configured) {
    try {
      return koffi.load(configured);
    } catch (error) {
      throw new Error(`cannot load ${configured} named by ${LIBRARY_ENV}: ${error.message}`, {
        cause: error,
      });
    }
  }
  try {
    return koffi.load(FILE_NAME);
  } catch (error) {
    throw new Error(
      `cannot find ${FILE_NAME}: this package has none for ${process.platform}-${process.arch} ` +
        `in ${path.dirname(PACKAGED)}; set ${LIBRARY_ENV} to its path, or install it where ` +
        `the system loader looks (${error.message})`,
      { cause: error },
    );
  }
}

function load() {
  if (library === null) {
    const lib = open();
    // The record as a plain pointer: koffi checks a typed one on each call.
    library = {
      wrap: lib.func('wrap', 'void *', ['const uint8_t *', 'uint32_t']),
      wrapFree: lib.func('wrap_free', 'void', ['void *']),
    };
  }
  return library;
}

// The addon, or null where the package has none or koffi is asked for.
const native = process.env[KOFFI_ENV] !== '1' && fs.existsSync(ADDON) ? require(ADDON) : null;
// Which way the lines are found: 'addon' or 'koffi'.
const backend = native === null ? 'koffi' : 'addon';

function checkWidth(width) {
  if (typeof width !== 'number') {
    throw new TypeError(`width must be a number, not ${typeof width}`);
  }
  if (!Number.isInteger(width) || width < 0 || width > WIDTH_MAX) {
    throw new RangeError(`width must be a whole number from 0 to ${WIDTH_MAX}, got ${width}`);
  }
}

function nullInside(what, at) {
  const error = new TypeError(`${what} must not hold a null character (found at ${at})`);
  error.code = 'ERR_INVALID_ARG_VALUE';
  return error;
}

// The offset of the first ill-formed sequence in `bytes`, or -1: a lead byte
// must be followed by the continuation bytes it announces, in the ranges
// that rule out overlong forms, surrogates and code points above U+10FFFF.
function firstIllFormed(bytes) {
  for (let i = 0; i < bytes.length; ) {
    const lead = bytes[i];
    let more, low = 0x80, high = 0xbf;
    if (lead < 0x80) more = 0;
    else if (lead >= 0xc2 && lead <= 0xdf) more = 1;
    else if (lead >= 0xe0 && lead <= 0xef) {
      more = 2;
      if (lead === 0xe0) low = 0xa0;
      if (lead === 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      more = 3;
      if (lead === 0xf0) low = 0x90;
      if (lead === 0xf4) high = 0x8f;
    } else return i;
    for (let k = 1; k <= more; ++k, low = 0x80, high = 0xbf) {
      const next = bytes[i + k];
      if (next === undefined || next < low || next > high) return i;
    }
    i += 1 + more;
  }
  return -1;
}

function tooManyLines() {
  return new RangeError(`the text makes more than ${WIDTH_MAX} lines, the most a record holds`);
}

// Why the library returned no record for `terminated` (the bytes and a NUL).
function refused(terminated) {
  return illFormed(terminated.subarray(0, terminated.length - 1)) ?? tooManyLines();
}

// The error for `bytes` that are not well-formed UTF-8, or null.
function illFormed(bytes) {
  const offset = firstIllFormed(bytes);
  if (offset < 0) return null;
  const error = new TypeError(
    `The encoded data was not valid for encoding utf-8: ill-formed sequence at byte ${offset}`,
  );
  error.code = 'ERR_ENCODING_INVALID_ENCODED_DATA';
  error.offset = offset;
  return error;
}

// The text's bytes go to the library through one buffer, kept between calls
// up to POOL_KEEP bytes, and the lines' places from the addon through one
// array (two numbers a line), kept up to PLACES_KEEP numbers.
const POOL_KEEP = 16 << 20;
const PLACES_KEEP = 1 << 20;
let pool = Buffer.allocUnsafeSlow(1 << 16);
let places = new Float64Array(1 << 9);

function scratch(size) {
  if (size <= pool.length) return pool;
  const buffer = Buffer.allocUnsafeSlow(size);
  if (size <= POOL_KEEP) pool = buffer;
  return buffer;
}

// Calls wrap on terminated[0..length] (a NUL at `length`) and hands the
// record to `read(record)`, which must not keep it; always releases it.
function call(lib, terminated, length, width, read) {
  const record = lib.wrap(terminated, width);
  if (record === null) throw refused(terminated.subarray(0, length + 1));
  try {
    return read(record);
  } finally {
    lib.wrapFree(record);
  }
}

// What the addon's wrap or wrapBytes returned: the number of lines, their
// places in `places`; or a larger array of exactly their places, which is
// kept for the next calls unless it is too large; or a refusal, below 0.
// The places are left in `placed`.
const NUL = -1;
const ILL_FORMED = -2;
const TOO_MANY_LINES = -3;
let placed = places;
function linesOf(result) {
  if (typeof result === 'number') {
    placed = places;
    return result;
  }
  placed = result;
  if (result.length <= PLACES_KEEP) places = result;
  return result.length / 2;
}

// Each line decoded from UTF-8 up to its NUL: the way without the addon.
// One slot at a time: decoding the whole array with a count keeps memory
// each call.
function decodeLines(record) {
  const count = koffi.decode(record, COUNT_OFFSET, 'uint32_t');
  if (count === 0) return []; // lines must not be read then
  const lines = koffi.decode(record, LINES_OFFSET, 'void *');
  const result = new Array(count);
  for (let i = 0; i < count; ++i) {
    const line = koffi.decode(lines, i * POINTER_SIZE, 'const char *');
    if (line === null) throw new Error(`the library returned a null pointer for line ${i}`);
    result[i] = line;
  }
  return result;
}

const REPLACEMENT = Buffer.from('\ufffd', 'utf8');

// Unicode 13.0 White_Space, all of it below U+10000.
const WHITE_SPACE = /^[\t-\r \x85\xa0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000]$/u;

// Views of `data` for the encoded lines, found as the addon finds them: from
// the end of the line before, white space is skipped until the line's bytes
// match; an empty line has no place.
function viewsOf(data, encoded) {
  const result = new Array(encoded.length);
  let at = 0;
  for (let i = 0; i < encoded.length; ++i) {
    const line = encoded[i];
    while (line.length > 0 && data.compare(line, 0, line.length, at, at + line.length) !== 0) {
      const lead = data[at];
      const step = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
      if (at >= data.length || !WHITE_SPACE.test(data.toString('utf8', at, at + step))) {
        throw new Error(`line ${i} of the record is not in the text`);
      }
      at += step;
    }
    result[i] = Buffer.from(data.buffer, data.byteOffset + at, line.length);
    at += line.length;
  }
  return result;
}

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes.
 * @param {string} text
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {string[]}
 */
function wrap(text, width) {
  if (typeof text !== 'string') throw new TypeError(`text must be a string, not ${typeof text}`);
  checkWidth(width);
  if (native !== null) {
    const count = linesOf(native.wrap(text, width, places));
    if (count < 0) throw count === TOO_MANY_LINES ? tooManyLines() : unencodable(text);
    const at = placed;
    placed = places; // not to keep a large one alive
    const result = new Array(count);
    for (let i = 0; i < count; ++i) result[i] = text.slice(at[2 * i], at[2 * i + 1]);
    return result;
  }
  // At most three bytes a UTF-16 code unit, and the NUL.
  const buffer = scratch(3 * text.length + 1);
  const length = buffer.write(text, 0, 'utf8');
  buffer[length] = 0;
  // Buffer.write gives a lone surrogate the bytes of U+FFFD, so only a
  // text with those bytes can hold one.
  const written = Buffer.from(buffer.buffer, buffer.byteOffset, length);
  if (written.indexOf(0) >= 0 || (written.indexOf(REPLACEMENT) >= 0 && !text.isWellFormed())) {
    throw unencodable(text);
  }
  return call(load(), buffer, length, width, decodeLines);
}

// Why `text` has no UTF-8 form that the library can read: a null character,
// said first, or a lone surrogate.
function unencodable(text) {
  const nul = text.indexOf('\0');
  if (nul >= 0) return nullInside('text', `index ${nul}`);
  return new RangeError('text holds a lone surrogate, which has no UTF-8 form');
}

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes.
 * @param {Uint8Array} data a Buffer or any Uint8Array
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {Buffer[]} views of `data`, sharing its memory
 */
function wrapBytes(data, width) {
  if (!(data instanceof Uint8Array)) throw new TypeError('data must be a Buffer or Uint8Array');
  checkWidth(width);
  if (native !== null) {
    const count = linesOf(native.wrapBytes(data, width, places));
    if (count < 0) {
      if (count === NUL) throw nullInside('data', `byte ${data.indexOf(0)}`);
      throw count === ILL_FORMED ? illFormed(data) : tooManyLines();
    }
    const at = placed;
    placed = places; // not to keep a large one alive
    // Buffer.from(arrayBuffer, ...) makes a view at a third of the cost of
    // subarray, which looks up the constructor of its species.
    const { buffer: memory, byteOffset } = data;
    const result = new Array(count);
    for (let i = 0; i < count; ++i) {
      const start = at[2 * i];
      result[i] = Buffer.from(memory, byteOffset + start, at[2 * i + 1] - start);
    }
    return result;
  }
  const nul = data.indexOf(0);
  if (nul >= 0) throw nullInside('data', `byte ${nul}`);
  const lib = load();
  const length = data.length;
  const buffer = scratch(length + 1);
  buffer.set(data);
  buffer[length] = 0;
  const whole = Buffer.from(data.buffer, data.byteOffset, length);
  return call(lib, buffer, length, width, (record) =>
    // The lines are pieces of well-formed UTF-8, so they encode back to
    // exactly the bytes the library returned.
    viewsOf(whole, decodeLines(record).map((line) => Buffer.from(line, 'utf8'))),
  );
}

module.exports = { wrap, wrapBytes, WrappedLines, LIBRARY_ENV, KOFFI_ENV, backend, version };
