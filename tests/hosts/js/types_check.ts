// Compiled with tsc --strict --noEmit against the installed package, as a
// TypeScript consumer would use it: index.d.ts must describe what the
// binding returns and refuse what it refuses. Each @ts-expect-error line
// must be an error, so types that are too loose fail the check too.
import { LIBRARY_ENV, version, wrap, wrapBytes, WrappedLines } from 'brenlow_native_tools';
import type { InvalidUtf8Error } from 'brenlow_native_tools';

const lines: string[] = wrap('The quick brown fox jumps over the lazy dog', 10);
const pieces: Buffer[] = wrapBytes(Buffer.from('caf\u00e9'), 10);
const fromArray: Buffer[] = wrapBytes(new Uint8Array([0x61, 0x62]), 10);
const name: 'BRENLOW_NATIVE_TOOLS_LIBRARY' = LIBRARY_ENV;
const release: string = version;
const recordSize: number = WrappedLines.size;

try {
  wrapBytes(Buffer.from([0x63, 0x61, 0x66, 0xe9]), 10);
} catch (caught) {
  const error = caught as InvalidUtf8Error;
  const offset: number = error.offset;
  const code: 'ERR_ENCODING_INVALID_ENCODED_DATA' = error.code;
  console.log(offset, code);
}

// @ts-expect-error: a string never gives null
const none: null = wrap('a', 1);
// @ts-expect-error: the width is a number
wrap('a', '1');
// @ts-expect-error: wrap takes a string
wrap(Buffer.from('a'), 1);
// @ts-expect-error: wrapBytes takes bytes
wrapBytes('a', 1);
// @ts-expect-error: lines are strings
const numbers: number[] = wrap('a', 1);

console.log(lines, pieces, fromArray, name, release, recordSize, none, numbers);
