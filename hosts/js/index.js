'use strict';
// Node.js binding for brenlow_native_tools: split UTF-8 text into lines of
// bounded byte length, through the koffi FFI package.
//
// The shared library is loaded on the first call, from the first of these
// places that applies:
//   1. next to this file: libbrenlow_native_tools.so (Linux),
//      libbrenlow_native_tools.dylib (macOS) or brenlow_native_tools.dll
//      (Windows);
//   2. the file named by the environment variable BRENLOW_NATIVE_TOOLS_LIBRARY
//      (an error if nothing loads from it);
//   3. the system loader, by file name (LD_LIBRARY_PATH, PATH and the like).
//
// wrap() encodes the text as UTF-8 and throws a RangeError for a string
// holding a lone surrogate, which has no UTF-8 form, before calling the
// library. The library reads the text up to its first NUL, so
// wrap('ab\0cd', 10) wraps 'ab'. The record the library returns is always
// released, also when a line fails to decode.

const fs = require('node:fs');
const path = require('node:path');
const koffi = require('koffi');

const LIBRARY_ENV = 'BRENLOW_NATIVE_TOOLS_LIBRARY';
const FILE_NAME = {
  win32: 'brenlow_native_tools.dll',
  darwin: 'libbrenlow_native_tools.dylib',
}[process.platform] ?? 'libbrenlow_native_tools.so';
const WIDTH_MAX = 2 ** 32 - 1;

// lines at offset 0, count at 8, capacity at 12; 16 bytes, alignment 8.
const WrappedLines = koffi.struct({
  lines: 'char **',
  count: 'uint32_t',
  capacity: 'uint32_t',
});
const COUNT_OFFSET = koffi.offsetof(WrappedLines, 'count');
const LINES_OFFSET = koffi.offsetof(WrappedLines, 'lines');

// Keeps U+FEFF at the start of a line: it is text here, not a byte order mark.
const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

let library = null;

function open() {
  const beside = path.join(__dirname, FILE_NAME);
  if (fs.existsSync(beside)) return koffi.load(beside);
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
      `cannot find ${FILE_NAME}: put it next to ${__filename}, set ${LIBRARY_ENV} to its path, ` +
        `or install it where the system loader looks (${error.message})`,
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

function call(terminated, width, convert) {
  const lib = load();
  const record = lib.wrap(terminated, width);
  if (record === null) return null;
  try {
    const count = koffi.decode(record, COUNT_OFFSET, 'uint32_t');
    if (count === 0) return []; // lines must not be read then
    const lines = koffi.decode(record, LINES_OFFSET, 'void *');
    return koffi.decode(lines, 'void *', count).map((line, i) => {
      if (line === null) throw new Error(`the library returned a null pointer for line ${i}`);
      return convert(koffi.decode(line, 'uint8_t', -1)); // up to the line's NUL
    });
  } finally {
    lib.wrapFree(record);
  }
}

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes.
 * @param {string} text
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {string[] | null} null only if the library rejects the text
 */
function wrap(text, width) {
  if (typeof text !== 'string') throw new TypeError(`text must be a string, not ${typeof text}`);
  checkWidth(width);
  if (!text.isWellFormed()) {
    throw new RangeError('text holds a lone surrogate, which has no UTF-8 form');
  }
  return call(Buffer.from(text + '\0', 'utf8'), width, (bytes) => strictUtf8.decode(bytes));
}

/**
 * Splits UTF-8 `data`, read up to its first NUL, into lines of at most
 * `width` bytes.
 * @param {Uint8Array} data a Buffer or any Uint8Array
 * @param {number} width whole number from 0 to 2**32 - 1
 * @returns {Buffer[] | null} null when the data is not well-formed UTF-8
 */
function wrapBytes(data, width) {
  if (!(data instanceof Uint8Array)) throw new TypeError('data must be a Buffer or Uint8Array');
  checkWidth(width);
  const terminated = Buffer.alloc(data.length + 1);
  terminated.set(data);
  return call(terminated, width, (bytes) =>
    Buffer.from(bytes.buffer, bytes.byteOffset, bytes.byteLength),
  );
}

module.exports = { wrap, wrapBytes, WrappedLines, LIBRARY_ENV };
