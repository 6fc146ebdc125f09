const { wrap, wrapBytes } = require('brenlow_native_tools');

for (const line of wrap('The quick brown fox jumps over the lazy dog', 10)) {
  console.log(line);
}

if (wrapBytes(Buffer.from([0x63, 0x61, 0x66, 0xe9]), 10) === null) {
  console.log('not well-formed UTF-8');
}
