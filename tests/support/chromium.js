'use strict';
// Headless Chromium on pages of a static server on 127.0.0.1, for the
// browser tests (tests/hosts/js/browser.test.js) and the browser benchmark
// (bench/hosts/chromium_bench.js).
//
//   const server = await serve(mounts, routes);   // server.origin: http://127.0.0.1:PORT
//   const dom = await browse(url, ['--dump-dom'], { profiles });
//   server.close();
//
// `mounts` is [[URL prefix, folder], ...], the first whose prefix starts a
// path serving it; `routes` maps a path to a function(request, body) that
// gives what to answer (a string, sent as HTML, or an object sent as
// JSON), for GET and POST alike. Chromium is BRENLOW_CHROMIUM, else `chromium` on PATH.

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.wasm': 'application/wasm',
};

async function serve(mounts, routes = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const route = routes[url.pathname];
    if (route) {
      const chunks = [];
      request.on('data', (chunk) => chunks.push(chunk));
      request.on('end', () => {
        const answer = route(request, Buffer.concat(chunks));
        if (typeof answer === 'string') {
          response.setHeader('content-type', TYPES['.html']);
          response.end(answer);
        } else {
          response.setHeader('content-type', TYPES['.json']);
          response.end(JSON.stringify(answer));
        }
      });
      return;
    }
    const mount = mounts.find(([prefix]) => url.pathname.startsWith(prefix));
    const file = mount && path.join(mount[1], decodeURIComponent(url.pathname.slice(mount[0].length)));
    // Nothing outside the mounted folder, and files only.
    if (!file || !file.startsWith(path.resolve(mount[1]) + path.sep) || !fs.statSync(file, { throwIfNoEntry: false })?.isFile()) {
      response.statusCode = 404;
      response.end('not found');
      return;
    }
    response.setHeader('content-type', TYPES[path.extname(file)] ?? 'application/octet-stream');
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.origin = `http://127.0.0.1:${server.address().port}`;
  return server;
}

// Runs headless Chromium on `url` with `extra` flags, each run with a new
// profile in the folder `profiles`. With `until`, a promise, Chromium is
// ended once it settles; else it must exit by itself (it does once the page
// is idle, with --dump-dom or --screenshot). Gives its standard output.
let runs = 0;
function browse(url, extra, { profiles, until = null, timeout = 120_000 }) {
  const chromium = process.env.BRENLOW_CHROMIUM || 'chromium';
  const flags = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${path.join(profiles, `profile-${process.pid}-${++runs}`)}`,
    ...extra,
  ];
  // Chromium will not start as root with its sandbox.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  return new Promise((resolve, reject) => {
    const child = spawn(chromium, [...flags, url], { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [];
    const err = [];
    let ended = false;
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    const timer = setTimeout(() => child.kill('SIGKILL'), timeout);
    until?.finally(() => {
      ended = true;
      child.kill('SIGTERM');
    });
    child.on('error', (error) => reject(new Error(`cannot run ${chromium}: ${error.message}`)));
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      if (status !== 0 && !ended) {
        reject(new Error(`${chromium} ended with ${signal ?? status}: ${Buffer.concat(err)}`));
      } else {
        resolve(Buffer.concat(out).toString('utf8'));
      }
    });
  });
}

module.exports = { browse, serve };
