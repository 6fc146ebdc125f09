// For pages that headless Chromium runs for a test or a benchmark
// (tests/support/chromium.js serves them): runs `run` and posts what it
// gives, or how it failed, to /results as JSON.
export async function postResults(run) {
  let report;
  try {
    report = await run();
  } catch (error) {
    report = { failure: String(error?.stack ?? error) };
  }
  await fetch('/results', { method: 'POST', body: JSON.stringify(report) });
}
