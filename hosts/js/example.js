const { wrap, wrapBytes } = require('brenlow_native_tools');

for (const line of wrap('The quick brown fox jumps over the lazy dog', 10)) {
  console.log(line);
}

try {
  wrapBytes(Buffer.from([0x63, 0x61, 0x66, 0xe9]), 10);
} catch (error) {
  if (error.code !== 'ERR_ENCODING_INVALID_ENCODED_DATA') throw error;
  console.log('not well-formed UTF-8'); // error.offset is 3, the offset of the bad byte
}
