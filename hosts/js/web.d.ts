// Types of brenlow_native_tools in the browser (the "browser" condition, or
// brenlow_native_tools/web).

/**
 * Loads the library's WebAssembly build. `wrap` and `wrapBytes` may be
 * called once the promise is fulfilled; calling `init` again returns the
 * same promise.
 */
export declare function init(): Promise<void>;

/**
 * Splits `text` into lines of at most `width` UTF-8 bytes, as in Node.js.
 * The lines are slices of `text`.
 * @throws {Error} before `init()` has finished
 */
export declare function wrap(text: string, width: number): string[];

/**
 * Splits UTF-8 `data` into lines of at most `width` bytes, as in Node.js.
 * The lines are views of `data`, not copies: they share its memory.
 * @throws {Error} before `init()` has finished
 */
export declare function wrapBytes(data: Uint8Array, width: number): Uint8Array[];

/** What `wrapBytes` throws for data that is not well-formed UTF-8. */
export interface InvalidUtf8Error extends TypeError {
  code: 'ERR_ENCODING_INVALID_ENCODED_DATA';
  /** The byte where the first ill-formed sequence starts. */
  offset: number;
}

/** Which build of the library wraps: always the WebAssembly one here. */
export declare const backend: 'wasm';
