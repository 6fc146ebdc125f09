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

const fs = require('node:fs');
const path = require('node:path');
const koffi = require('koffi');
const { version } = require('./package.json');

const LIBRARY_ENV = 'BRENLOW_NATIVE_TOOLS_LIBRARY';
const FILE_NAME = {
  win32: 'brenlow_native_tools.dll',
  darwin: 'libbrenlow_native_tools.dylib',
}[process.platform] ?? 'libbrenlow_native_tools.so';
const PACKAGED = path.join(__dirname, 'lib', `${process.platform}-${process.arch}`, FILE_NAME);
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
    const record = koffi.pointer(WrappedLines);
    library = {
      wrap: lib.func('wrap', record, ['const uint8_t *', 'uint32_t']),
      wrapFree: lib.func('wrap_free', 'void', [record]),
    };
  }
  return library;
}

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

// Why the library returned no record for `terminated` (the bytes and a NUL).
function refused(terminated) {
  const offset = firstIllFormed(terminated.subarray(0, terminated.length - 1));
  if (offset < 0) {
    return new RangeError(`the text makes more than ${WIDTH_MAX} lines, the most a record holds`);
  }
  const error = new TypeError(
    `The encoded data was not valid for encoding utf-8: ill-formed sequence at byte ${offset}`,
  );
  error.code = 'ERR_ENCODING_INVALID_ENCODED_DATA';
  error.offset = offset;
  return error;
}

function call(terminated, width) {
  const lib = load();
  const record = lib.wrap(terminated, width);
  if (record === null) throw refused(terminated);
  try {
    const count = koffi.decode(record, COUNT_OFFSET, 'uint32_t');
    if (count === 0) return []; // lines must not be read then
    const lines = koffi.decode(record, LINES_OFFSET, 'void *');
    // Each line as a string, decoded from UTF-8 up to its NUL. One slot at
    // a time: decoding the whole array with a count keeps memory each call.
    const result = new Array(count);
    for (let i = 0; i < count; ++i) {
      const line = koffi.decode(lines, i * POINTER_SIZE, 'const char *');
      if (line === null) throw new Error(`the library returned a null pointer for line ${i}`);
      result[i] = line;
    }
    return result;
  } finally {
    lib.wrapFree(record);
  }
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
  const nul = text.indexOf('\0');
  if (nul >= 0) throw nullInside('text', `index ${nul}`);
  if (!text.isWellFormed()) {
    throw new RangeError('text holds a lone surrogate, which has no UTF-8 form');
  }
  return call(Buffer.from(text + '\0', 'utf8'), width);
}

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes.
 * @param {Uint8Array} data a Buffer or any Uint8Array
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {Buffer[]}
 */
function wrapBytes(data, width) {
  if (!(data instanceof Uint8Array)) throw new TypeError('data must be a Buffer or Uint8Array');
  checkWidth(width);
  const nul = data.indexOf(0);
  if (nul >= 0) throw nullInside('data', `byte ${nul}`);
  const terminated = Buffer.alloc(data.length + 1);
  terminated.set(data);
  // The lines are pieces of well-formed UTF-8, so they encode back to
  // exactly the bytes the library returned.
  return call(terminated, width).map((line) => Buffer.from(line, 'utf8'));
}

module.exports = { wrap, wrapBytes, WrappedLines, LIBRARY_ENV, version };
