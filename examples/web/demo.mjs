// The demo page: wraps the text box at the width on every change and shows
// each line, its bytes, and where it was cut. wrapBytes gives the lines as
// views of the text's UTF-8 bytes, so each view's place in them tells where
// the line starts; what lies between one line and the next was trimmed.
import { init, wrapBytes } from 'brenlow_native_tools';

const text = document.getElementById('text');
const width = document.getElementById('width');
const status = document.getElementById('status');
const cuts = document.getElementById('cuts');
const rows = document.querySelector('#lines tbody');
const decoder = new TextDecoder();
const encoder = new TextEncoder();

function element(name, properties = {}, ...children) {
  const node = Object.assign(document.createElement(name), properties);
  node.append(...children);
  return node;
}

// Each line's start, end and text, in bytes of `data`.
function linesOf(data, bytesWide) {
  return wrapBytes(data, bytesWide).map((line) => {
    const start = line.byteOffset - data.byteOffset;
    return { start, end: start + line.length, text: decoder.decode(line) };
  });
}

// White space between lines, with its spaces, tabs and line feeds shown.
function shown(piece) {
  return piece.replace(/ /g, '·').replace(/\t/g, '→').replace(/\n/g, '↵\n').replace(/\r/g, '␍');
}

function render() {
  const bytesWide = Number(width.value);
  const data = encoder.encode(text.value);
  let lines;
  try {
    lines = linesOf(data, bytesWide);
  } catch (error) {
    status.textContent = error.message;
    status.className = 'error';
    return;
  }
  status.className = '';
  status.textContent = `${lines.length} ${lines.length === 1 ? 'line' : 'lines'} at width ${bytesWide}, from ${data.length} bytes`;

  cuts.replaceChildren();
  rows.replaceChildren();
  let at = 0;
  lines.forEach((line, i) => {
    if (line.start > at) cuts.append(element('span', { className: 'gap', textContent: shown(decoder.decode(data.subarray(at, line.start))) }));
    if (i > 0) cuts.append(element('span', { className: 'cut', title: `cut at byte ${line.start}` }));
    cuts.append(element('span', { className: `line line-${i % 2}`, textContent: line.text }));
    at = Math.max(at, line.end);

    const next = lines[i + 1];
    const trimmed = (next ? next.start : data.length) - line.end;
    let cut = next ? `at byte ${line.end}` : 'end of text';
    if (trimmed > 0) cut += `, ${trimmed} ${trimmed === 1 ? 'byte' : 'bytes'} of white space trimmed`;
    else if (next) cut += ', nothing trimmed';
    const bytes = line.end - line.start;
    const share = bytesWide === 0 ? (bytes === 0 ? 0 : 1) : Math.min(1, bytes / bytesWide);
    const bar = element('div', { className: bytes > bytesWide ? 'bar over' : 'bar' }, element('span'));
    bar.firstChild.style.width = `${(100 * share).toFixed(1)}%`;
    rows.append(
      element(
        'tr',
        {},
        element('td', { className: 'number', textContent: String(i + 1) }),
        element('td', {}, element('code', { className: 'line', textContent: `«${line.text}»` })),
        element('td', { className: 'number', textContent: String(bytes) }),
        element('td', {}, bar),
        element('td', { textContent: cut }),
      ),
    );
  });
  if (at < data.length) cuts.append(element('span', { className: 'gap', textContent: shown(decoder.decode(data.subarray(at))) }));
}

try {
  await init();
  text.addEventListener('input', render);
  width.addEventListener('input', render);
  render();
} catch (error) {
  status.textContent = `The WebAssembly module did not load: ${error.message}`;
  status.className = 'error';
}
