/// <reference types="node" />
// Types of brenlow_native_tools in Node.js (require and import alike).

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes, cut at Unicode
 * line-break opportunities and trimmed of white space; pieces that still do
 * not fit are cut between grapheme clusters. The lines are slices of `text`.
 * @param width a whole number from 0 to 2**32 - 1
 * @throws {TypeError} when `text` is not a string or `width` not a number, or
 *   when `text` holds a null character (code `ERR_INVALID_ARG_VALUE`)
 * @throws {RangeError} for a width out of range, a lone surrogate in `text`,
 *   or more lines than a record holds (2**32 - 1)
 */
export declare function wrap(text: string, width: number): string[];

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes, like `wrap`. The
 * lines are views of `data`, not copies: they share its memory.
 * @param width a whole number from 0 to 2**32 - 1
 * @throws {TypeError} when `data` is not a Uint8Array or `width` not a
 *   number, when `data` holds a zero byte (code `ERR_INVALID_ARG_VALUE`), or
 *   when `data` is not well-formed UTF-8 ({@link InvalidUtf8Error})
 * @throws {RangeError} for a width out of range, or more lines than a
 *   record holds (2**32 - 1)
 */
export declare function wrapBytes(data: Uint8Array, width: number): Buffer[];

/** What `wrapBytes` throws for data that is not well-formed UTF-8. */
export interface InvalidUtf8Error extends TypeError {
  code: 'ERR_ENCODING_INVALID_ENCODED_DATA';
  /** The byte where the first ill-formed sequence starts. */
  offset: number;
}

/**
 * Which build of the library wraps: `'native'`, the N-API addon the package
 * carries for some platforms (linux-x64), or `'wasm'`, its WebAssembly build.
 */
export declare const backend: 'native' | 'wasm';

/**
 * The environment variable that, set to `native` or `wasm` before the
 * package is loaded, makes it use that build (an error if it has none).
 */
export declare const BACKEND_ENV: 'BRENLOW_NATIVE_TOOLS_BACKEND';

/** The package's version, the library's. */
export declare const version: string;
