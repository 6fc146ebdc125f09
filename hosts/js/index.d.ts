/// <reference types="node" />
// Types of the Node.js binding for brenlow_native_tools.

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
 * The koffi type of the record the library returns: 16 bytes, alignment 8,
 * `lines` at offset 0, `count` at 8, `capacity` at 12. (A koffi TypeObject,
 * described here without koffi's own types, which load as an ES module.)
 */
export declare const WrappedLines: {
  readonly name: string;
  readonly size: number;
  readonly alignment: number;
  readonly members: Readonly<Record<'lines' | 'count' | 'capacity', { readonly offset: number }>>;
};

/** The environment variable that names the library when the package has none for this platform. */
export declare const LIBRARY_ENV: 'BRENLOW_NATIVE_TOOLS_LIBRARY';

/**
 * The environment variable that, set to `1` before the package is loaded,
 * makes it call the library through koffi even where it has its addon.
 */
export declare const KOFFI_ENV: 'BRENLOW_NATIVE_TOOLS_KOFFI';

/**
 * How the package wraps: `'addon'`, with the library built into its N-API
 * addon (linux-x64), or `'koffi'`, calling the library through koffi.
 */
export declare const backend: 'addon' | 'koffi';

/** The package's version, the library's. */
export declare const version: string;
