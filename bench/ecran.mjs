// One edit of the calculator, from the input event to the redrawn result
// sheet, in headless Chromium against the real host: median and 95th
// percentile over 200 edits, on the default record and on a heavy one.
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../tests/browser/lib.mjs';

const N = 200;

async function mesurer(page) {
  return page.evaluate(async (n) => {
    const champ = document.querySelector('[data-k="L"]');
    const temps = [];
    for (let i = 0; i < n; i++) {
      champ.value = String(8 + (i % 50) / 10).replace('.', ',');
      const t0 = performance.now();
      champ.dispatchEvent(new Event('input', { bubbles: true }));
      temps.push(performance.now() - t0);
      await new Promise((r) => setTimeout(r, 0));
    }
    temps.sort((a, b) => a - b);
    return { mediane: temps[Math.floor(n / 2)], p95: temps[Math.floor(n * 0.95)] };
  }, N);
}

const hote = await startHost();
const nav = await launchBrowser();
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  const defaut = await mesurer(page);
  // The heaviest record: three of each element kind, floor in its own membrane,
  // twenty extra lines, every supply listed.
  await page.evaluate(() => {
    const kinds = ['droit', 'angle', 'roman', 'plage', 'coffre', 'libre', 'romanExt', 'droitExt', 'poly', 'bac'];
    for (let k = 0; k < 3; k++) for (const t of kinds) document.querySelector(`[data-ajout="${t}"]`).click();
    const fm = document.querySelector('[data-k="fondMeme"]');
    fm.checked = false;
    fm.dispatchEvent(new Event('change', { bubbles: true }));
    for (let k = 0; k < 20; k++) document.getElementById('extraLibre').click();
    const tout = document.querySelector('[data-k="accAll"]');
    tout.checked = true;
    tout.dispatchEvent(new Event('change', { bubbles: true }));
  });
  const lourd = await mesurer(page);
  const f = (x) => x.toFixed(2) + ' ms';
  console.log(`edit to redrawn sheet, default record: median ${f(defaut.mediane)}, p95 ${f(defaut.p95)}`);
  console.log(`edit to redrawn sheet, heavy record (30 elements, 2 membranes, 20 extra lines): median ${f(lourd.mediane)}, p95 ${f(lourd.p95)}`);
  console.log(`target p95 < 16 ms: ${defaut.p95 < 16 && lourd.p95 < 16 ? 'met' : 'not met'}`);
} finally {
  await nav.close();
  await stopHost(hote);
}
