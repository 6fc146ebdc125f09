// How the JavaScript rows of the host benchmark time their calls, in
// Node.js (node_bench.js) and in the browser (browser/bench.mjs) alike:
// each call's batch is sized to about 20 ms, then the calls take turns,
// batch by batch, `repetitions` times, so that drift hits them alike; each
// call's figure is the median of its batches, in nanoseconds a call.
// performance.now() is the clock in both.

const BATCH_MS = 20;

function batchSize(call) {
  const start = performance.now();
  let calls = 0;
  while (performance.now() - start < BATCH_MS) {
    call();
    ++calls;
  }
  return Math.max(1, calls);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// The median nanoseconds a call of each of `calls`, in order.
export function timeCalls(calls, repetitions) {
  const timed = calls.map((call) => ({ call, batch: batchSize(call), times: [] }));
  for (let r = 0; r < repetitions; ++r) {
    for (const c of timed) {
      const start = performance.now();
      for (let i = 0; i < c.batch; ++i) c.call();
      c.times.push(((performance.now() - start) * 1e6) / c.batch);
    }
  }
  return timed.map((c) => median(c.times));
}
