// Compiled with tsc --strict --noEmit against the installed package, as a
// TypeScript consumer would use it: index.d.ts and web.d.ts must describe
// what the package returns and refuse what it refuses. Each line marked
// to expect an error must be one, so types that are too loose fail the
// check too.
import { BACKEND_ENV, backend, version, wrap, wrapBytes } from 'brenlow_native_tools';
import type { InvalidUtf8Error } from 'brenlow_native_tools';
import * as web from 'brenlow_native_tools/web';

const lines: string[] = wrap('The quick brown fox jumps over the lazy dog', 10);
const pieces: Buffer[] = wrapBytes(Buffer.from('caf\u00e9'), 10);
const fromArray: Buffer[] = wrapBytes(new Uint8Array([0x61, 0x62]), 10);
const name: 'BRENLOW_NATIVE_TOOLS_BACKEND' = BACKEND_ENV;
const build: 'native' | 'wasm' = backend;
const release: string = version;

try {
  wrapBytes(Buffer.from([0x63, 0x61, 0x66, 0xe9]), 10);
} catch (caught) {
  const error = caught as InvalidUtf8Error;
  const offset: number = error.offset;
  const code: 'ERR_ENCODING_INVALID_ENCODED_DATA' = error.code;
  console.log(offset, code);
}

async function inBrowser(): Promise<Uint8Array[]> {
  const ready: Promise<void> = web.init();
  await ready;
  const strings: string[] = web.wrap('aa bb', 2);
  const only: 'wasm' = web.backend;
  console.log(strings, only);
  // @ts-expect-error: views of the data are Uint8Arrays, not Buffers
  const buffers: Buffer[] = web.wrapBytes(new Uint8Array([0x61]), 1);
  console.log(buffers);
  return web.wrapBytes(new Uint8Array([0x61]), 1);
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
// @ts-expect-error: there are two builds
const other: 'koffi' = backend;

console.log(lines, pieces, fromArray, name, build, release, none, numbers, other, inBrowser);
