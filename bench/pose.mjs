// The full calculation (entry "calc") with the membrane supplied per m²
// actually laid, through the WebAssembly engine in node and, when the browser
// helpers are there, in headless Chromium. The heaviest record is a 20 × 8 pool
// with zones and six elements: the general calculator lays its floor strips
// around every footprint, integrating the free width at some 50 000 points.
// The plain pool and a pool that falls back on the used m² are timed beside it.
// Medians over 15 batches of about 50 ms.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const commun = {
  fab: 'cgt', gamme: 'aquacolor', coloris: 'Adriatic Blue', laize: '1.65', fondMeme: true, rouleau: 25, recouv: 5,
  pied: 10, debFond: 0, chutes: 5, faconnage: 0, accroche: 'tole', pose: 'tension', tva: '20',
  opts: { fournir: true, memb: 'posee', feutre: true, rails: true },
  tarifs: { KVPPARTICU: 32, F_aquacolor: 20, F_aquastone: 35 },
};
const lourd = (L) => ({
  ...commun, shape: 'rect', L, l: 8, fond: 'zones', a: 6, b: 6, h1: 1.25, h2: 2.2,
  items: [
    { type: 'plage', la: 8, lb: 1.2, p: 0.5, H: 1.25, cote: 'larg' },
    { type: 'angle', n: 3, g: 0.35, hc: 0.25 },
    { type: 'droit', w: 1.6, n: 4, g: 0.3, hc: 0.25, pos: 'paroi', sens: 'ld' },
    { type: 'roman', R: 1.2, n: 3, hc: 0.25, angle: 90 },
    { type: 'droitExt', w: 1.5, n: 3, g: 0.3, hc: 0.25, place: 'long_d', dist: 8 },
    { type: 'coffre', lm: 8, hm: 0.9, e: 0.2, cote: 'gb' },
  ],
});
const simple = { ...commun, shape: 'rect', L: 8, l: 4, fond: 'plat', h1: 1.25, h2: 1.25, items: [] };
const repli = { ...simple, items: [{ type: 'poly', forme: 'droit', w: 1.6, p: 1.2, n: 4 }] };
const texte = (projet) => JSON.stringify({ projet, lang: 'fr', loc: 'fr-FR' });

export const cas = [
  { nom: 'bassin simple 8 × 4', cible: 8, textes: [texte(simple)] },
  { nom: 'm² consommés (escalier polyester)', cible: 8, textes: [texte(repli)] },
  { nom: 'calcul général 20 × 8, zones, 6 éléments', cible: 8, textes: [texte(lourd(20))] },
  { nom: 'calcul général, géométrie nouvelle', cible: 8,
    textes: Array.from({ length: 24 }, (_, i) => texte(lourd(20 + i / 1000))) },
];

// Runs in node and, as a string, in the page: `appeler(nom, texte)` → text.
function mesurer(cas, appeler, maintenant) {
  const out = [];
  for (const c of cas) {
    let k = 0;
    const un = () => appeler('calc', c.textes[k++ % c.textes.length]);
    const t = maintenant();
    let sortie = un();
    const une = Math.max(0.001, maintenant() - t);
    const n = Math.max(c.textes.length, Math.min(400, Math.round(50 / une)));
    for (let i = 0; i < Math.min(n, 20); i++) un();
    const durees = [];
    for (let lot = 0; lot < 15; lot++) {
      const t0 = maintenant();
      for (let i = 0; i < n; i++) sortie = un();
      durees.push((maintenant() - t0) / n);
    }
    durees.sort((a, b) => a - b);
    const r = JSON.parse(sortie);
    const sp = r.surfacesPose;
    out.push({ nom: c.nom, cible: c.cible, mediane: durees[7], octets: sortie.length,
      surfaces: sp ? `murs ${sp.murs.toFixed(2)} fond ${sp.fond.toFixed(2)} ad ${sp.ad.toFixed(2)}` : 'aucune' });
  }
  return out;
}

function afficher(ou, resultats) {
  for (const r of resultats)
    console.log(`${ou} pose ${r.nom.padEnd(44)} median ${r.mediane.toFixed(3).padStart(8)} ms   (target ${r.cible} ms)  (${r.surfaces})`);
}

async function principal() {
  const require = createRequire(import.meta.url);
  const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
  const createEngine = require(path.join(WWW, 'engine.js'));
  const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
  const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));
  console.log(`pose: node ${process.version}, load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  afficher('wasm/node', mesurer(cas, (n, t) => m.appelerTexte(n, t), () => performance.now()));

  const lib = path.join(racine, 'tests/browser/lib.mjs');
  if (!fs.existsSync(lib) || process.env.QV_BENCH_SANS_NAVIGATEUR) return;
  const { startHost, stopHost, launchBrowser, openPage, HOTE } = await import(pathToFileURL(lib).href);
  if (!fs.existsSync(HOTE)) {
    console.log(`pose: ${HOTE} not built, no Chromium figures`);
    return;
  }
  const hote = await startHost();
  const nav = await launchBrowser();
  try {
    const page = await openPage(nav);
    const res = await page.evaluate(([source, liste]) => {
      // eslint-disable-next-line no-new-func
      const f = new Function(`return (${source})`)();
      return f(liste, (n, t) => window.QV_MOTEUR.appelerTexte(n, t), () => performance.now());
    }, [mesurer.toString(), cas]);
    afficher('wasm/chromium', res);
  } finally {
    await nav.close();
    await stopHost(hote);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) await principal();
