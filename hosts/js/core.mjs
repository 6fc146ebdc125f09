// What the package's two entries share: the checks of the arguments, the
// errors, and the calls of the library's WebAssembly build. The Node.js
// entry (index.js) takes it as lib/core.cjs, which prepack.sh writes from
// this file; the browser entry (web.mjs) imports this file itself. It uses
// nothing of Node.js.
//
// The WebAssembly module exports the library's wrap and wrap_free, and
// brenlow_alloc and brenlow_free for the block that holds the text in its
// memory. The lines `wrap` returns are pieces of the text, cut and trimmed
// but never changed, and in order: each is found in the text, where the
// last one ended or after the white space trimmed there, and comes back as
// a slice of the caller's string or a view of the caller's bytes. Nothing
// is decoded or copied per line.

const WIDTH_MAX = 2 ** 32 - 1;

function checkWidth(width) {
  if (typeof width !== 'number') {
    throw new TypeError(`width must be a number, not ${typeof width}`);
  }
  if (!Number.isInteger(width) || width < 0 || width > WIDTH_MAX) {
    throw new RangeError(`width must be a whole number from 0 to ${WIDTH_MAX}, got ${width}`);
  }
}

function checkText(text) {
  if (typeof text !== 'string') throw new TypeError(`text must be a string, not ${typeof text}`);
}

function checkData(data) {
  if (!(data instanceof Uint8Array)) throw new TypeError('data must be a Buffer or Uint8Array');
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

function tooManyLines() {
  return new RangeError(`the text makes more than ${WIDTH_MAX} lines, the most a record holds`);
}

// `message` is the library's own notice, "memory allocation of N bytes
// failed"; the code is the one Node.js gives a failed allocation.
function outOfMemory(message, cause) {
  const error = new Error(`brenlow_native_tools: ${message}`, cause === undefined ? {} : { cause });
  error.code = 'ERR_MEMORY_ALLOCATION_FAILED';
  return error;
}

const hasWellFormed = typeof String.prototype.isWellFormed === 'function';
const LONE_SURROGATE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/;

// Why `text` has no UTF-8 form that the library can read: a null character,
// said first, or a lone surrogate; null when it has one.
function unencodable(text) {
  const nul = text.indexOf('\0');
  if (nul >= 0) return nullInside('text', `index ${nul}`);
  if (hasWellFormed ? !text.isWellFormed() : LONE_SURROGATE.test(text)) {
    return new RangeError('text holds a lone surrogate, which has no UTF-8 form');
  }
  return null;
}

// The UTF-8 of a short `text` into `bytes` at `at`, which has room for
// three bytes a code unit: its length, or -1 for a lone surrogate. On a
// short text a loop here is quicker than the encoder's call, which costs
// most of a microsecond in a browser.
function encodeShort(text, bytes, at) {
  let o = at;
  for (let i = 0; i < text.length; ++i) {
    let c = text.charCodeAt(i);
    if (c < 0x80) {
      bytes[o++] = c;
    } else if (c < 0x800) {
      bytes[o++] = 0xc0 | (c >> 6);
      bytes[o++] = 0x80 | (c & 0x3f);
    } else if (c < 0xd800 || c > 0xdfff) {
      bytes[o++] = 0xe0 | (c >> 12);
      bytes[o++] = 0x80 | ((c >> 6) & 0x3f);
      bytes[o++] = 0x80 | (c & 0x3f);
    } else {
      const next = text.charCodeAt(i + 1); // NaN past the end
      if (c > 0xdbff || !(next >= 0xdc00 && next <= 0xdfff)) return -1;
      c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
      ++i;
      bytes[o++] = 0xf0 | (c >> 18);
      bytes[o++] = 0x80 | ((c >> 12) & 0x3f);
      bytes[o++] = 0x80 | ((c >> 6) & 0x3f);
      bytes[o++] = 0x80 | (c & 0x3f);
    }
  }
  return o - at;
}

// The input buffer in the module's memory is kept between calls up to
// KEEP_BYTES; an instance whose memory has grown beyond DROP_BYTES is let go
// after the call (a memory never shrinks), and a new one serves the next.
const KEEP_BYTES = 16 << 20;
const DROP_BYTES = 64 << 20;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

// wrap and wrapBytes on the compiled `module`, an instance of it made on
// the first call. What suits the engine comes as options:
//   view(data, start, length)  makes a line of wrapBytes: a view of `data`;
//   mayHoldReplacement(buffer, at, length)  says whether the bytes at `at`
//       in the memory `buffer` may hold U+FFFD, which is what the encoder
//       makes of a lone surrogate (quicker on a long text than looking for
//       lone surrogates in the string); without it, the string is checked;
//   shortText  the longest string (in code units) encoded by the loop
//       above rather than by TextEncoder.
// When the module runs out of memory it reports the size it asked for and
// stops (a trap): the call throws, and the instance, whose heap is then in
// no known state, is dropped for a new one.
function wasmLines(module, { view, mayHoldReplacement = null, shortText = 0 }) {
  let exports = null;
  let bytes = null; // the memory, as bytes and as 32-bit words
  let words = null;
  let input = 0; // the kept input buffer: address, size
  let inputSize = 0;
  let report = '';

  function start() {
    let memory = null;
    const instance = new WebAssembly.Instance(module, {
      env: {
        brenlow_report(at, length) {
          report += decoder.decode(new Uint8Array(memory.buffer, at >>> 0, length >>> 0));
        },
      },
    });
    memory = instance.exports.memory;
    exports = instance.exports;
    input = 0;
    inputSize = 0;
  }

  function refresh() {
    const buffer = exports.memory.buffer;
    if (bytes === null || bytes.buffer !== buffer) {
      bytes = new Uint8Array(buffer);
      words = new Uint32Array(buffer);
    }
  }

  // The address of `size` bytes of input, and room for a NUL after them,
  // in the module's memory.
  function room(size) {
    if (exports === null) start();
    if (size > inputSize || input === 0) {
      if (input !== 0) exports.brenlow_free(input);
      input = 0;
      inputSize = 0;
      const at = exports.brenlow_alloc(size + 1) >>> 0;
      if (at === 0) throw outOfMemory(`memory allocation of ${size} bytes failed`);
      input = at;
      inputSize = size;
    }
    refresh();
    return input;
  }

  // Runs `call`, and afterwards gives back what is too large to keep; a
  // trap drops the instance.
  function run(call) {
    report = '';
    try {
      return call();
    } catch (error) {
      if (!(error instanceof WebAssembly.RuntimeError)) throw error;
      exports = null;
      bytes = words = null;
      const notice = report.trim();
      if (notice !== '') throw outOfMemory(notice, error);
      throw new Error(`brenlow_native_tools: the WebAssembly module stopped (${error.message})`, {
        cause: error,
      });
    } finally {
      if (exports !== null) {
        if (inputSize > KEEP_BYTES) {
          exports.brenlow_free(input);
          input = 0;
          inputSize = 0;
        }
        if (exports.memory.buffer.byteLength > DROP_BYTES) {
          exports = null;
          bytes = words = null;
        }
      }
    }
  }

  // The lines of the record at `record` for the `size` bytes of text at
  // `text`, each made by `line(start, end)` from its byte offsets in the
  // text; the record is given back. A line that is not empty starts where
  // the last one ended, or, when white space was trimmed there, at the first
  // place after it that holds the line's first character: a line after
  // trimmed white space starts with a character that is not white space,
  // and the lead byte of a character is never part of another.
  function lines(record, text, size, line) {
    refresh();
    const count = words[(record >>> 2) + 1];
    const array = words[record >>> 2] >>> 2;
    const result = new Array(count);
    const last = text + size;
    let end = text; // where the last line ended
    for (let i = 0; i < count; ++i) {
      const first = words[array + i];
      const length = bytes.indexOf(0, first) - first;
      let start = end;
      if (length !== 0) {
        const lead = bytes[first];
        const width = lead < 0xc0 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        while (!startsAt(start, first, width)) {
          if (++start > last - length) throw lost(i);
        }
        if (bytes[start + length - 1] !== bytes[first + length - 1]) throw lost(i);
      }
      end = start + length;
      result[i] = line(start - text, end - text);
    }
    exports.wrap_free(record);
    return result;
  }

  // Whether the text at `at` starts with the first `width` bytes of the
  // line at `first`.
  function startsAt(at, first, width) {
    for (let k = 0; k < width; ++k) if (bytes[at + k] !== bytes[first + k]) return false;
    return true;
  }

  // A line the text does not hold: a fault of this package or the module.
  function lost(index) {
    return new Error(`brenlow_native_tools: line ${index} is not a piece of the text`);
  }

  // `wrap` on the `size` bytes at `at`, with a NUL written after them: the
  // record, or null for ill-formed UTF-8 or too many lines.
  function record(at, size, width) {
    bytes[at + size] = 0;
    const result = exports.wrap(at, width) >>> 0;
    return result === 0 ? null : result;
  }

  function wrap(text, width) {
    checkText(text);
    checkWidth(width);
    return run(() => {
      // At most three bytes a UTF-16 code unit.
      const size = 3 * text.length;
      const at = room(size);
      let written;
      if (text.length <= shortText) {
        written = encodeShort(text, bytes, at);
        if (written < 0) throw unencodable(text);
      } else {
        written = encoder.encodeInto(text, bytes.subarray(at, at + size)).written;
        // As many bytes as code units: all ASCII, and no lone surrogate.
        if (written !== text.length) {
          if (mayHoldReplacement === null || mayHoldReplacement(bytes.buffer, at, written)) {
            if (hasWellFormed ? !text.isWellFormed() : LONE_SURROGATE.test(text)) throw unencodable(text);
          }
        }
      }
      // `wrap` would stop at a NUL.
      if (text.indexOf('\0') >= 0) throw unencodable(text);
      const made = record(at, written, width);
      if (made === null) throw tooManyLines();
      // All ASCII: the byte offsets are the code units.
      if (written === text.length) return lines(made, at, written, (start, end) => text.slice(start, end));
      // Else the code units are counted along the text, from one line to the
      // next: one, two or three bytes a unit below, from and above U+0800,
      // and two for each half of a surrogate pair.
      let unit = 0;
      let byte = 0;
      const unitAt = (target) => {
        while (byte < target) {
          const c = text.charCodeAt(unit++);
          byte += c < 0x80 ? 1 : c < 0x800 || (c & 0xf800) === 0xd800 ? 2 : 3;
        }
        return unit;
      };
      return lines(made, at, written, (start, end) => {
        const first = unitAt(start);
        return text.slice(first, unitAt(end));
      });
    });
  }

  function wrapBytes(data, width) {
    checkData(data);
    checkWidth(width);
    return run(() => {
      // A NUL, said first, or ill-formed UTF-8.
      const nul = data.indexOf(0);
      if (nul >= 0) throw nullInside('data', `byte ${nul}`);
      const at = room(data.length);
      bytes.set(data, at);
      const made = record(at, data.length, width);
      if (made === null) throw illFormed(data) ?? tooManyLines();
      return lines(made, at, data.length, (start, end) => view(data, start, end - start));
    });
  }

  return {
    wrap,
    wrapBytes,
    // The instance's exports, made if need be: for the tests.
    get exports() {
      if (exports === null) start();
      return exports;
    },
  };
}

export {
  WIDTH_MAX,
  checkData,
  checkText,
  checkWidth,
  illFormed,
  nullInside,
  outOfMemory,
  tooManyLines,
  unencodable,
  wasmLines,
};
