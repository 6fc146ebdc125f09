#!/usr/bin/env node
'use strict';
// brenlow-wrap: wraps each line of its input (or, with --whole, each file)
// to lines of at most WIDTH bytes, with the package's wrapBytes; the same
// command line, output, messages and exit statuses as the C++ tool of the
// name. Input is read as it comes, so the lines of what has arrived are
// written before it waits for more.

const fs = require('node:fs');
const { parseArgs } = require('node:util');
const { wrapBytes, version } = require('..');

const PROGRAM = 'brenlow-wrap';
const USAGE = `Usage: ${PROGRAM} [-0bs] [-w WIDTH] [--whole] [FILE...]\n`;
// The same help as the C++ tool's, word for word.
const HELP =
  USAGE +
  'Wrap each line of the FILEs (standard input when there are none, or for -)\n' +
  'into lines of at most WIDTH bytes, cut where Unicode allows a line break\n' +
  '(UAX #14) or else between characters (UAX #29), and trimmed of white space.\n' +
  '\n' +
  '  -w, --width=WIDTH  bytes per line, 0 to 4294967295 (default 80)\n' +
  '      --whole        wrap each file as one text, its line feeds included\n' +
  '  -0, --null         records end with NUL instead of line feed, in and out\n' +
  '  -b, --bytes        no effect: widths are always counted in bytes\n' +
  '  -s, --spaces       no effect: lines always end at break opportunities\n' +
  '      --help         print this help and exit\n' +
  '      --version      print the version and exit\n' +
  '\n' +
  'Options may come before or after the FILEs; short ones may be bundled and\n' +
  'take their value joined or apart (-bsw40, -w40, -w 40); after -- every\n' +
  'argument is a FILE. So fold -b -s -w 40 becomes brenlow-wrap -b -s -w 40.\n' +
  '\n' +
  'Exit status: 0 on success, 1 when an input is ill-formed UTF-8, holds a NUL,\n' +
  "can't be read, or the output can't be written, 2 for a bad command line.\n" +
  'A closed pipe ends the program quietly (status 141), as it ends fold.\n';
const WIDTH_MAX = 2 ** 32 - 1;
const CHUNK = 1 << 16; // bytes read at a time, and gathered before a write
// A shell's status for a program that SIGPIPE ended.
const CLOSED_PIPE_STATUS = 141;

// strerror's words (C locale) for what fs reports, as the C++ tool prints them.
const SYSTEM_ERRORS = {
  ENOENT: 'No such file or directory',
  EACCES: 'Permission denied',
  EISDIR: 'Is a directory',
  ENOTDIR: 'Not a directory',
  ELOOP: 'Too many levels of symbolic links',
  ENAMETOOLONG: 'File name too long',
  EMFILE: 'Too many open files',
  EIO: 'Input/output error',
  ENXIO: 'No such device or address',
  EPERM: 'Operation not permitted',
  ENOSPC: 'No space left on device',
  EPIPE: 'Broken pipe',
  EBADF: 'Bad file descriptor',
  EINVAL: 'Invalid argument',
};

// Ends the run with an exit status, its message written.
class Stop extends Error {
  constructor(status) {
    super(`exit ${status}`);
    this.status = status;
  }
}

// The status after a failed write. A reader that has gone (a closed pipe:
// `brenlow-wrap big.txt | head -1`) wants no more and gets no message, as
// with fold; Node.js ignores SIGPIPE, so the status stands for it.
function writeFailed(error) {
  if (error.code === 'EPIPE') return CLOSED_PIPE_STATUS;
  process.stderr.write(`${PROGRAM}: write error: ${systemError(error)}\n`);
  return 1;
}

function systemError(error) {
  if (SYSTEM_ERRORS[error.code]) return SYSTEM_ERRORS[error.code];
  const text = error.message.replace(/^[A-Z]+: /, '').replace(/, \w+( .*)?$/, '');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

const OPTIONS = {
  width: { type: 'string', short: 'w' },
  whole: { type: 'boolean' },
  null: { type: 'boolean', short: '0' },
  // fold's -b and -s: what the program always does.
  bytes: { type: 'boolean', short: 'b' },
  spaces: { type: 'boolean', short: 's' },
  help: { type: 'boolean' },
  version: { type: 'boolean' },
};

// The command: { help }, { version }, { error } or the options to run with.
// util.parseArgs splits the arguments into tokens (bundles of short options
// split, a width joined to -w or apart); its strict mode words errors its
// own way and refuses a width that starts with "-", so the tokens are
// checked here, in order, as the C++ tool checks what getopt_long gives it.
function parse(args) {
  const options = { width: 80, whole: false, separator: 0x0a, files: [] };
  const { tokens } = parseArgs({
    args,
    options: OPTIONS,
    strict: false,
    allowPositionals: true,
    tokens: true,
  });
  for (const token of tokens) {
    if (token.kind === 'positional') {
      options.files.push(token.value);
      continue;
    }
    if (token.kind === 'option-terminator') {
      // "-b-" ends the options for parseArgs; getopt takes its "-" for an option.
      if (args[token.index] !== '--') return { error: "unknown option '--'" };
      continue;
    }
    if (!Object.hasOwn(OPTIONS, token.name)) {
      const long = token.rawName.startsWith('--');
      return { error: `unknown option '${long ? args[token.index] : token.rawName}'` };
    }
    const { name, value } = token;
    if (name === 'width') {
      if (value === undefined) return { error: `option '${token.rawName}' needs a width` };
      if (!/^[0-9]+$/.test(value) || Number(value) > WIDTH_MAX) {
        return { error: `invalid width '${value}' (a whole number from 0 to ${WIDTH_MAX})` };
      }
      options.width = Number(value);
    } else if (value !== undefined) {
      return { error: `option '--${name}' takes no value` };
    } else if (name === 'help' || name === 'version') {
      return { [name]: true }; // nothing after it is read
    } else if (name === 'whole') {
      options.whole = true;
    } else if (name === 'null') {
      options.separator = 0;
    }
  }
  if (options.files.length === 0) options.files.push('-');
  return { options };
}

function sleep(ms) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
}

// Output gathered into chunks and written to standard output in order.
class Output {
  constructor() {
    this.chunks = [];
    this.size = 0;
  }

  push(bytes) {
    this.chunks.push(bytes);
    this.size += bytes.length;
    if (this.size >= CHUNK) this.flush();
  }

  flush() {
    if (this.size === 0) return;
    const all = Buffer.concat(this.chunks, this.size);
    this.chunks = [];
    this.size = 0;
    for (let at = 0; at < all.length;) {
      try {
        at += fs.writeSync(1, all, at, all.length - at);
      } catch (error) {
        if (error.code === 'EAGAIN') {
          sleep(1); // a non-blocking pipe, full for now
          continue;
        }
        throw new Stop(writeFailed(error));
      }
    }
  }
}

// Wraps one record (a text): record number `line` of file `name`, starting
// at byte `start` of it. Writes its lines, or one empty line when it gives
// none and `emptyLine`; stops the run at ill-formed UTF-8 or a NUL.
function wrapRecord(record, options, out, name, line, start, emptyLine) {
  const fail = (what, offset) => {
    out.flush(); // what came before the record goes out first
    process.stderr.write(`${PROGRAM}: ${name}:${line}: ${what} at byte ${start + offset}\n`);
    throw new Stop(1);
  };
  const nul = record.indexOf(0);
  let lines;
  try {
    // Ill-formed UTF-8 before a NUL is what is reported.
    lines = wrapBytes(nul < 0 ? record : record.subarray(0, nul), options.width);
  } catch (error) {
    if (error.code === 'ERR_ENCODING_INVALID_ENCODED_DATA') fail('ill-formed UTF-8', error.offset);
    throw error;
  }
  if (nul >= 0) fail('NUL byte', nul);
  const end = Buffer.of(options.separator);
  if (lines.length === 0 && emptyLine) out.push(end);
  for (const piece of lines) {
    out.push(piece);
    out.push(end);
  }
}

// Reads the file open on `fd` chunk by chunk, hands each chunk to `take`,
// and writes what it gave before reading on.
function readChunks(fd, out, take) {
  for (;;) {
    const chunk = Buffer.allocUnsafe(CHUNK);
    let size;
    try {
      size = fs.readSync(fd, chunk, 0, CHUNK, null);
    } catch (error) {
      if (error.code === 'EAGAIN') {
        out.flush();
        sleep(1); // a non-blocking pipe, empty for now
        continue;
      }
      throw error;
    }
    if (size === 0) return;
    take(chunk.subarray(0, size));
    out.flush();
  }
}

function wrapFile(fd, options, out, name) {
  const pending = []; // the chunks of the record not yet ended
  let start = 0; // where it starts in the file
  let line = 1;
  const record = (tail) => (pending.length ? Buffer.concat([...pending.splice(0), tail]) : tail);
  if (options.whole) {
    readChunks(fd, out, (chunk) => pending.push(chunk));
    let text = record(Buffer.alloc(0));
    // With -0 a NUL as the file's last byte ends its one text.
    if (options.separator === 0 && text.length > 0 && text[text.length - 1] === 0) {
      text = text.subarray(0, text.length - 1);
    }
    wrapRecord(text, options, out, name, 1, 0, false);
    return;
  }
  let pendingSize = 0;
  readChunks(fd, out, (chunk) => {
    let from = 0;
    for (let end; (end = chunk.indexOf(options.separator, from)) >= 0; from = end + 1) {
      const text = record(chunk.subarray(from, end));
      wrapRecord(text, options, out, name, line++, start, true);
      start += text.length + 1;
      pendingSize = 0;
    }
    if (from < chunk.length) {
      pending.push(chunk.subarray(from));
      pendingSize += chunk.length - from;
    }
  });
  if (pendingSize > 0) wrapRecord(record(Buffer.alloc(0)), options, out, name, line, start, true);
}

function main(args) {
  const command = parse(args);
  if (command.error) {
    process.stderr.write(`${PROGRAM}: ${command.error}\n${USAGE}`);
    return 2;
  }
  const out = new Output();
  let status = 0;
  try {
    if (command.help || command.version) {
      out.push(Buffer.from(command.help ? HELP : `${PROGRAM} ${version}\n`));
      out.flush();
      return 0;
    }
    const { options } = command;
    for (const file of options.files) {
      const name = file === '-' ? 'standard input' : file;
      let fd = 0;
      try {
        if (file !== '-') fd = fs.openSync(file, 'r');
        wrapFile(fd, options, out, name);
      } catch (error) {
        if (error instanceof Stop || !error.code || error.syscall === undefined) throw error;
        out.flush();
        process.stderr.write(`${PROGRAM}: ${name}: ${systemError(error)}\n`);
        status = 1;
      } finally {
        if (fd !== 0) fs.closeSync(fd);
      }
    }
    out.flush();
  } catch (error) {
    if (error instanceof Stop) return error.status;
    throw error;
  }
  return status;
}

process.exitCode = main(process.argv.slice(2));
