// Customer PDF, from the click on "Générer le PDF client" to the file handed
// to the downloads facade (the facade's own work excluded), in headless
// Chromium against the real host, for the default record and for a heavy one
// (every element kind, a quote of 60 extra lines on top): median over 15
// clicks on an unchanged record (the 3D picture kept from the first), and
// median over 3 clicks each right after an edit that changes the pool (the
// picture drawn again in software, 1600 × 1000, while the click waits), and 3
// clicks each made 3 s after such an edit with the button in sight (the
// picture drawn ahead while the page rests). The machine's load average is
// printed with the figures.
import os from 'node:os';
import { ouvrirBench, mesurerClic } from './outils/pdf-clic.mjs';

const N = 15;
const REPOS = 3000;
const mesurer = (page, bouton, n = N, edition = false, repos = 0) => mesurerClic(page, bouton, { n, edition, repos });

const b = await ouvrirBench();
try {
  const { page } = b;
  await page.evaluate(() => {
    const p = window.__ecran.projet();
    p.tarifs = { KVPPARTICU: 30, posefeutre: 6, Marcheescalier: 45, F_aquacolor: 19.9 };
    // What a later invoice needs, so that no completion dialog comes first.
    Object.assign(p.client, { nom: 'Martin', mail: 'martin@exemple.fr', adr: '3 rue des Lilas', ville: '69000 Lyon', chantier: 'Villa' });
    window.__ecran.rafraichir();
  });
  const f = (x) => x.toFixed(1) + ' ms';
  const charge = () => `load ${os.loadavg()[0].toFixed(2)}, ${os.cpus().length} cores`;
  const d = await mesurer(page, '#btnPdf');
  console.log(`customer PDF, default record, unchanged: median ${f(d.mediane)}, max ${f(d.max)} (target < 1000 ms; ${charge()})`);
  const dm = await mesurer(page, '#btnPdf', 3, true);
  console.log(`customer PDF, default record, right after a pool edit: median ${f(dm.mediane)}, max ${f(dm.max)} (${charge()})`);
  // With the button in sight, the picture is drawn ahead once the pool rests.
  await page.evaluate(() => document.querySelector('#btnPdf').scrollIntoView({ block: 'center' }));
  const dr = await mesurer(page, '#btnPdf', 3, true, REPOS);
  console.log(`customer PDF, default record, ${REPOS / 1000} s after a pool edit, button in sight: median ${f(dr.mediane)}, max ${f(dr.max)} (target < 1000 ms; ${charge()})`);
  await page.evaluate(() => {
    const kinds = ['droit', 'angle', 'roman', 'plage', 'coffre', 'libre', 'romanExt', 'droitExt', 'poly', 'bac'];
    for (const t of kinds) { const b = document.querySelector(`[data-ajout="${t}"]`); if (b) b.click(); }
    const p = window.__ecran.projet();
    p.extras = Array.from({ length: 60 }, (_, i) => ({ lib: 'Article ' + (i + 1), qte: i + 1, pu: 10 + i, u: 'u' }));
    window.__ecran.rafraichir();
  });
  const lourd = await mesurer(page, '#btnPdf');
  const lignes = await page.evaluate(() => window.__ecran.calcul().devis.length);
  console.log(`customer PDF, heavy record (${lignes} quote lines), unchanged: median ${f(lourd.mediane)}, max ${f(lourd.max)} (target < 1000 ms; ${charge()})`);
  const lm = await mesurer(page, '#btnPdf', 3, true);
  console.log(`customer PDF, heavy record, right after a pool edit: median ${f(lm.mediane)}, max ${f(lm.max)} (${charge()})`);
  await page.evaluate(() => document.querySelector('#btnPdf').scrollIntoView({ block: 'center' }));
  const lr = await mesurer(page, '#btnPdf', 3, true, REPOS);
  console.log(`customer PDF, heavy record, ${REPOS / 1000} s after a pool edit, button in sight: median ${f(lr.mediane)}, max ${f(lr.max)} (target < 1000 ms; ${charge()})`);
} finally {
  await b.fermer();
}
