// Roll cutting document, from the click on "Calepinage des rouleaux (PDF)" to
// the file handed to the downloads facade (the facade's own work excluded),
// in headless Chromium against the real host: median over 15 runs for the
// default record and for the heaviest record of the cutting-plan benchmarks.
import { ouvrirBench, mesurerClic } from './outils/pdf-clic.mjs';
import { lourd } from './calepinage-records.mjs';

const N = 15;
const mesurer = (page) => mesurerClic(page, '#btnCalep', { n: N });

const b = await ouvrirBench();
try {
  const { page } = b;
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
  await b.fermer();
}
