// Added by browser.test.js's server to the demo page it serves: once the
// page has shown its lines (or said why not), posts the page as it stands
// to /results.
import { postResults } from '/support/page_report.mjs';

const status = document.getElementById('status');
await postResults(
  () =>
    new Promise((resolve) => {
      const shown = () => document.querySelector('#lines tbody tr') !== null || status.className === 'error';
      const check = () => (shown() ? resolve({ html: document.documentElement.outerHTML }) : setTimeout(check, 20));
      check();
    }),
);
