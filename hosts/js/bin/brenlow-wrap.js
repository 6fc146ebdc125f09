#!/usr/bin/env node
'use strict';
// brenlow-wrap: wraps each line of its input (or, with --whole, each file)
// to lines of at most WIDTH bytes, with the package's wrapBytes. Exit status
// 0, 1 after an error in the input or in writing, 2 for a bad command line.

const fs = require('node:fs');
const { wrapBytes, version } = require('..');

const PROGRAM = 'brenlow-wrap';
const USAGE =
  `usage: ${PROGRAM} [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] ` +
  '[--help] [--version] [FILE...]\n' +
  'Wraps each line of the FILEs (standard input when none is given, or for -) to lines\n' +
  'of at most WIDTH bytes of UTF-8 (default 80), at Unicode line-break opportunities.\n' +
  '  -w, --width WIDTH  bytes per line, 0 to 4294967295\n' +
  '      --whole        wrap each file as one text; its line feeds are ordinary characters\n' +
  '  -0, --null         records end with NUL instead of line feed, in and out\n' +
  '      --help         show this and exit\n' +
  '      --version      show the version and exit\n';
const WIDTH_MAX = 2 ** 32 - 1;
const FLUSH_AT = 1 << 16;

// strerror's words for what fs reports most, as the other tools print them.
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
};

class UsageError extends Error {}
// Stops the program after a message, with an exit status.
class Stop extends Error {
  constructor(status) {
    super(`exit ${status}`);
    this.status = status;
  }
}

function systemError(error) {
  if (SYSTEM_ERRORS[error.code]) return SYSTEM_ERRORS[error.code];
  const text = error.message.replace(/^[A-Z]+: /, '').replace(/, \w+( .*)?$/, '');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

function parseWidth(text) {
  if (!/^[0-9]+$/.test(text) || Number(text) > WIDTH_MAX) {
    throw new UsageError(
      `invalid width '${text}': a whole number from 0 to ${WIDTH_MAX} is wanted`,
    );
  }
  return Number(text);
}

function parse(args) {
  const options = {
    width: 80,
    whole: false,
    separator: 0x0a,
    files: [],
    help: false,
    version: false,
  };
  let i = 0;
  const value = (name) => {
    if (i + 1 >= args.length) throw new UsageError(`option '${name}' needs a value`);
    return args[++i];
  };
  for (; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--') {
      options.files.push(...args.slice(i + 1));
      break;
    } else if (arg === '-w' || arg === '--width') options.width = parseWidth(value(arg));
    else if (arg.startsWith('--width=')) options.width = parseWidth(arg.slice('--width='.length));
    else if (arg.startsWith('-w') && !arg.startsWith('--'))
      options.width = parseWidth(arg.slice(2));
    else if (arg === '--whole') options.whole = true;
    else if (arg === '-0' || arg === '--null') options.separator = 0;
    else if (arg === '--help') options.help = true;
    else if (arg === '--version') options.version = true;
    else if (arg.startsWith('-') && arg !== '-') throw new UsageError(`unknown option '${arg}'`);
    else options.files.push(arg);
  }
  if (options.files.length === 0) options.files.push('-');
  return options;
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
    if (this.size >= FLUSH_AT) this.flush();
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
        if (error.code === 'EAGAIN') continue; // a non-blocking pipe, full for now
        process.stderr.write(`${PROGRAM}: write error: ${systemError(error)}\n`);
        throw new Stop(1);
      }
    }
  }
}

// Wraps one record (a text) of file `name`, record number `line`, which
// starts at byte `start` of the file; writes its lines, or one empty line
// when it gives none and `emptyLine`.
function wrapRecord(record, options, out, name, line, start, emptyLine) {
  const fail = (what, offset) => {
    out.flush();
    process.stderr.write(`${PROGRAM}: ${name}:${line}: ${what} at byte ${start + offset}\n`);
    throw new Stop(1);
  };
  const nul = record.indexOf(0);
  let lines;
  try {
    // Whatever ill-formed UTF-8 comes before a NUL is found first.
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

function wrapFile(data, options, out, name) {
  if (options.whole) {
    // With -0 the file's last NUL ends its one record.
    let text = data;
    if (options.separator === 0 && text.length > 0 && text[text.length - 1] === 0) {
      text = text.subarray(0, text.length - 1);
    }
    wrapRecord(text, options, out, name, 1, 0, false);
    return;
  }
  let line = 1;
  let start = 0;
  while (start < data.length) {
    let end = data.indexOf(options.separator, start);
    if (end < 0) end = data.length;
    wrapRecord(data.subarray(start, end), options, out, name, line, start, true);
    start = end + 1;
    ++line;
  }
}

function read(file) {
  return fs.readFileSync(file === '-' ? 0 : file);
}

function main(args) {
  let options;
  try {
    options = parse(args);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    process.stderr.write(`${PROGRAM}: ${error.message}\n${USAGE}`);
    return 2;
  }
  if (options.help) {
    process.stdout.write(USAGE);
    return 0;
  }
  if (options.version) {
    process.stdout.write(`${PROGRAM} ${version}\n`);
    return 0;
  }
  const out = new Output();
  let status = 0;
  try {
    for (const file of options.files) {
      const name = file === '-' ? 'standard input' : file;
      let data;
      try {
        data = read(file);
      } catch (error) {
        if (!error.code) throw error;
        out.flush();
        process.stderr.write(`${PROGRAM}: ${name}: ${systemError(error)}\n`);
        status = 1;
        continue;
      }
      wrapFile(data, options, out, name);
    }
    out.flush();
  } catch (error) {
    if (error instanceof Stop) return error.status;
    throw error;
  }
  return status;
}

process.exitCode = main(process.argv.slice(2));
