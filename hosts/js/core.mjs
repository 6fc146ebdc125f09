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

// The UTF-16 code units that the UTF-8 byte `byte` adds: none for a
// continuation byte, two for the lead of four bytes, else one.
function unitsOfByte(byte) {
  return byte < 0x80 || byte >= 0xc0 ? (byte >= 0xf0 ? 2 : 1) : 0;
}

// The UTF-16 code units of the four UTF-8 bytes of the 32-bit word `x`,
// less the number of bytes: one less for each continuation byte (top bits
// 10), one more for each lead of four bytes (top bits 1111). Each byte's
// verdict lands in its top bit, and a multiplication adds them up.
function unitsOverBytes(x) {
  const continuations = (x & ~(x << 1) & 0x80808080) >>> 7;
  const fours = (x & (x << 1) & (x << 2) & (x << 3) & 0x80808080) >>> 7;
  return (Math.imul(fours, 0x01010101) >>> 24) - (Math.imul(continuations, 0x01010101) >>> 24);
}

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
// The array of the lines' places is kept up to PLACES_KEEP entries.
const KEEP_BYTES = 16 << 20;
const DROP_BYTES = 64 << 20;
const PLACES_KEEP = 1 << 20;
const PLACES_FIRST = 1 << 9;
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
  let ints = null; // the memory as signed 32-bit words, which the counts read
  // The lines' places, kept for the next calls unless larger than PLACES_KEEP.
  let places = new Int32Array(PLACES_FIRST);
  let measuredUnits = 0; // what measure() found besides the length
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
      ints = new Int32Array(buffer);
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
      bytes = words = ints = null;
      const notice = report.trim();
      if (notice !== '') throw outOfMemory(notice, error);
      throw new Error(`brenlow_native_tools: the WebAssembly module stopped (${error.message})`, {
        cause: error,
      });
    } finally {
      if (places.length > PLACES_KEEP) places = new Int32Array(PLACES_FIRST);
      if (exports !== null) {
        if (inputSize > KEEP_BYTES) {
          exports.brenlow_free(input);
          input = 0;
          inputSize = 0;
        }
        if (exports.memory.buffer.byteLength > DROP_BYTES) {
          exports = null;
          bytes = words = ints = null;
        }
      }
    }
  }

  // The places of the lines of the record at `record`, for the `size` bytes
  // of text at `text`, as byte offsets into the text, start and end for each
  // line, in `places` (grown if need be): their number, or -1 when the text
  // holds a NUL (where `wrap` stopped). The record is given back. A line
  // that is not empty starts where the last one ended, or, when white space
  // was trimmed there, at the first place after it that holds the line's
  // first character: a line after trimmed white space starts with a
  // character that is not white space, and the lead byte of a character is
  // never part of another. After the last line comes only white space, up
  // to the text's end or to its first NUL.
  function lines(record, text, size, inUnits) {
    refresh();
    const count = words[(record >>> 2) + 1];
    const array = words[record >>> 2] >>> 2;
    if (places.length < 2 * count) places = new Int32Array(2 * count);
    const last = text + size;
    let end;
    try {
      end = place(array, count, text, last, inUnits);
    } finally {
      exports.wrap_free(record);
    }
    while (end < last && bytes[end] !== 0) ++end;
    return end === last ? count : -1;
  }

  // Puts the places of the `count` lines whose pointers are at word
  // `array`, in bytes, or with `inUnits` in the UTF-16 code units of the
  // text; gives where the last one ends. The units are counted over the
  // lines' own blocks as their lengths are found, and over the white space
  // between them byte by byte.
  function place(array, count, text, last, inUnits) {
    const memory = bytes; // locals, which the loops need not load again
    const out = places;
    let end = text;
    let units = 0; // the code units before `end`
    for (let i = 0; i < count; ++i) {
      const first = words[array + i];
      const length = measure(memory, first, inUnits);
      let start = end;
      if (length !== 0) {
        const lead = memory[first];
        if (memory[start] !== lead || !startsAt(memory, start, first, lead)) {
          // Past the white space trimmed here.
          do {
            if (++start > last - length) throw lost(i);
          } while (memory[start] !== lead || !startsAt(memory, start, first, lead));
          if (inUnits) for (let at = end; at < start; ++at) units += unitsOfByte(memory[at]);
        }
        if (memory[start + length - 1] !== memory[first + length - 1]) throw lost(i);
      }
      end = start + length;
      if (inUnits) {
        out[2 * i] = units;
        units += measuredUnits;
        out[2 * i + 1] = units;
      } else {
        out[2 * i] = start - text;
        out[2 * i + 1] = end - text;
      }
    }
    return end;
  }

  // The length of the NUL-terminated line at `first`, and, with
  // `countUnits`, its UTF-16 code units in `measuredUnits`. Its bytes are
  // read four at a time once aligned (lines start 8-byte aligned). A word
  // holds a zero byte where subtracting 1 from each byte borrows into a top
  // bit that was clear; the lowest such byte is the first zero.
  function measure(memory, first, countUnits) {
    const memoryWords = ints;
    let at = first;
    let units = 0;
    for (; (at & 3) !== 0; ++at) {
      if (memory[at] === 0) {
        measuredUnits = units;
        return at - first;
      }
      if (countUnits) units += unitsOfByte(memory[at]);
    }
    // Per byte lane: 1 for a byte that starts a character, 1 more for the
    // lead of four bytes; added up every 31 words, before a lane can reach
    // 64 and the four lanes' sum 256.
    let lanes = 0;
    let wordsInLanes = 0;
    for (let word = at >>> 2; ; ++word) {
      const x = memoryWords[word];
      const zero = (x - 0x01010101) & ~x & 0x80808080;
      if (zero !== 0) {
        const before = (31 - Math.clz32(zero & -zero)) >>> 3; // the bytes before the NUL
        // The NUL and the bytes after it masked to zeros, which count as none.
        if (countUnits) {
          units += (Math.imul(lanes, 0x01010101) >>> 24) + before +
                   unitsOverBytes(x & ((1 << (8 * before)) - 1));
        }
        measuredUnits = units;
        return word * 4 + before - first;
      }
      if (countUnits) {
        const pairs = x & (x << 1);
        lanes += (((~x | (x << 1)) & 0x80808080) >>> 7) + (((pairs & (pairs << 2)) & 0x80808080) >>> 7);
        if (++wordsInLanes === 31) {
          units += Math.imul(lanes, 0x01010101) >>> 24;
          lanes = 0;
          wordsInLanes = 0;
        }
      }
    }
  }

  // Whether the text at `at` starts with the character that starts the line
  // at `first`, whose lead byte `lead` it has.
  function startsAt(memory, at, first, lead) {
    if (lead < 0xc0) return true;
    const width = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    for (let k = 1; k < width; ++k) if (memory[at + k] !== memory[first + k]) return false;
    return true;
  }

  // A line the text does not hold: a fault of this package or the module.
  function lost(index) {
    return new Error(`brenlow_native_tools: line ${index} is not a piece of the text`);
  }

  // `wrap` on the `size` bytes at `at`, with a NUL written after them: the
  // record, or null for ill-formed UTF-8 (before any NUL) or too many lines.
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
      const made = record(at, written, width);
      if (made === null) throw unencodable(text) ?? tooManyLines();
      // Unless all ASCII, where the bytes are the code units, the places
      // are counted in code units.
      const count = lines(made, at, written, written !== text.length);
      if (count < 0) throw unencodable(text);
      const out = places;
      const result = new Array(count);
      for (let i = 0; i < count; ++i) result[i] = text.slice(out[2 * i], out[2 * i + 1]);
      return result;
    });
  }

  function wrapBytes(data, width) {
    checkData(data);
    checkWidth(width);
    return run(() => {
      const at = room(data.length);
      bytes.set(data, at);
      const made = record(at, data.length, width);
      const count = made === null ? -1 : lines(made, at, data.length, false);
      if (count < 0) {
        // A NUL, said first, or ill-formed UTF-8.
        const nul = data.indexOf(0);
        throw nul >= 0 ? nullInside('data', `byte ${nul}`) : illFormed(data) ?? tooManyLines();
      }
      const out = places;
      const result = new Array(count);
      for (let i = 0; i < count; ++i) result[i] = view(data, out[2 * i], out[2 * i + 1] - out[2 * i]);
      return result;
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
