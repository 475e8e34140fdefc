// One full calculation (entry "calc", JSON text in and out) through the
// WebAssembly engine, in node and, when the browser helpers are there, in
// headless Chromium: the default record, an 8 × 4 rectangle with zones and
// three elements, and an oval with the diamond pit and several elements.
// The oval is timed twice: as on a keystroke elsewhere in the form (its pit
// geometry unchanged, so its depth field is already built) and with a new
// pit geometry on every call. Medians over 15 batches of about 50 ms.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const rect = {
  shape: 'rect', L: 8, l: 4, fond: 'zones', a: 3, b: 2.5, h1: 1.25, h2: 1.85,
  items: [
    { type: 'plage', la: 4, lb: 1.2, p: 0.4, H: 1.25, cote: 'larg' },
    { type: 'droit', pos: 'dans', w: 1.5, n: 2, g: 0.3, hc: 0.2 },
    { type: 'angle', n: 4, g: 0.35, hc: 0.25 },
  ],
};
const ovale = (L) => ({
  shape: 'ovale', L, l: 5, fond: 'zones', a: 3, b: 3, h1: 1.2, h2: 2,
  diamant: true, dL: 4, dD: 0.4, dFL: 1, dFW: 1,
  items: [
    { type: 'roman', R: 1.5, n: 3, hc: 0.25 },
    { type: 'plage', la: 3, lb: 1, p: 0.5 },
    { type: 'poly', forme: 'droit', w: 1.6, p: 1.2, n: 4 },
    { type: 'libre', nom: 'Skimmers', m2: 0.6 },
  ],
});
const texte = (projet) => JSON.stringify({ projet, lang: 'fr', loc: 'fr-FR' });

// Each case: a name, its target (ms, WebAssembly) and the texts it cycles through.
export const cas = [
  { nom: 'défaut', cible: 2, textes: [texte(undefined)] },
  { nom: 'rectangle 8 × 4, zones, 3 éléments', cible: 2, textes: [texte(rect)] },
  { nom: 'ovale pointe de diamant, 4 éléments', cible: 8, textes: [texte(ovale(10))] },
  { nom: 'ovale pointe de diamant, géométrie nouvelle', cible: 8,
    textes: Array.from({ length: 24 }, (_, i) => texte(ovale(10 + i / 1000))) },
];

const mediane = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];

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
    out.push({ nom: c.nom, cible: c.cible, mediane: durees[7], octets: sortie.length });
  }
  return out;
}

function afficher(ou, resultats) {
  for (const r of resultats)
    console.log(`${ou} calc ${r.nom.padEnd(46)} median ${r.mediane.toFixed(3).padStart(8)} ms   (target ${r.cible} ms)  (${r.octets} bytes out)`);
}

async function principal() {
  const require = createRequire(import.meta.url);
  const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
  const createEngine = require(path.join(WWW, 'engine.js'));
  const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
  const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));
  console.log(`calcul: node ${process.version}, load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  afficher('wasm/node', mesurer(cas, (n, t) => m.appelerTexte(n, t), () => performance.now()));

  const lib = path.join(racine, 'tests/browser/lib.mjs');
  if (!fs.existsSync(lib)) {
    console.log('calcul: tests/browser/lib.mjs absent, no Chromium figures');
    return;
  }
  const { startHost, stopHost, launchBrowser, openPage, HOTE } = await import(pathToFileURL(lib).href);
  if (!fs.existsSync(HOTE)) {
    console.log(`calcul: ${HOTE} not built, no Chromium figures`);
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
