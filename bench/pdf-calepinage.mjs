// Roll cutting document, from the click on "Calepinage des rouleaux (PDF)" to
// the file handed to the downloads facade (the facade's own work excluded),
// in headless Chromium against the real host: median over 15 runs for the
// default record and for the heaviest record of the cutting-plan benchmarks.
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../tests/browser/lib.mjs';
import { lourd } from './calepinage-records.mjs';

const N = 15;

async function mesurer(page) {
  return page.evaluate(async (n) => {
    const reel = window.quorin;
    const temps = [];
    let fin = null;
    window.quorin = { use: () => ({ save: ({ data }) => { fin(data); return Promise.resolve({}); } }) };
    try {
      for (let i = 0; i < n; i++) {
        const t0 = performance.now();
        const fait = new Promise((r) => { fin = r; });
        document.getElementById('btnCalep').click();
        const blob = await fait;
        temps.push(performance.now() - t0);
        if (!blob || !blob.size) throw new Error('empty PDF');
        await new Promise((r) => setTimeout(r, 50));
      }
    } finally {
      window.quorin = reel;
    }
    temps.sort((a, b) => a - b);
    return { mediane: temps[Math.floor(n / 2)], max: temps[n - 1] };
  }, N);
}

const hote = await startHost();
const nav = await launchBrowser();
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.goto(page.url());
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  const f = (x) => x.toFixed(1) + ' ms';
  const d = await mesurer(page);
  console.log(`cutting document, default record: median ${f(d.mediane)}, max ${f(d.max)}`);
  await page.evaluate((r) => {
    const p = window.__ecran.projet();
    for (const [k, v] of Object.entries(r)) p[k] = v;
    window.__ecran.rafraichir();
  }, lourd);
  const l = await mesurer(page);
  const pages = await page.evaluate(() => window.QV_PDF.genererCalepinage(false).pages.length);
  console.log(`cutting document, heaviest record (${pages} pages): median ${f(l.mediane)}, max ${f(l.max)}`);
} finally {
  await nav.close();
  await stopHost(hote);
}
