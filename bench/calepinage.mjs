// Cutting plan through the WebAssembly engine in node: the whole "plan" entry
// (calculation, the four variants, packing, bound and exact search) for the
// default record and for the heaviest one, and the exact search alone on
// groups of 40 strips. Medians over batches; the targets are 20 ms per plan
// and 50 ms per 40-strip search.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { alea, lourd } from './calepinage-records.mjs';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
const createEngine = require(path.join(WWW, 'engine.js'));
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));

const mediane = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];
const ms = (x) => `${x.toFixed(2).padStart(7)} ms`;

function chrono(nom, texte, n, lots = 11) {
  for (let i = 0; i < 3; i++) m.appelerTexte('plan', texte);
  const durees = [];
  let sortie = '';
  for (let lot = 0; lot < lots; lot++) {
    const debut = performance.now();
    for (let i = 0; i < n; i++) sortie = m.appelerTexte('plan', texte);
    durees.push((performance.now() - debut) / n);
  }
  const r = JSON.parse(sortie);
  const les = (r.groupes || []).reduce((s, g) => s + g.les.length, 0);
  console.log(`plan, ${nom.padEnd(34)} median ${ms(mediane(durees))}  max ${ms(Math.max(...durees))}  (${les} strips, target 20 ms)`);
}

chrono('default record', JSON.stringify({ lang: 'fr', loc: 'fr-FR' }), 20);
chrono('heaviest record', JSON.stringify({ projet: lourd, lang: 'fr', loc: 'fr-FR' }), 5);

// Exact search on groups of 40 strips: wall bands, floor strips and element
// strips of realistic lengths, plus the hard kind where three strips nearly
// fill a roll. Each instance is timed alone; the budget bounds the worst one.
const r = alea(40);
const instances = [];
for (let k = 0; k < 200; k++) {
  const les = [];
  for (let i = 0; i < 40; i++) {
    const x = k % 2 === 0 ? 1.5 + r() * 12 : 5 + r() * 4;
    les.push(Math.round(x * 20) / 20);
  }
  instances.push(JSON.stringify({ options: { emballer: { RL: 25, les } } }));
}
for (const t of instances.slice(0, 10)) m.appelerTexte('plan', t);
const durees = [];
let prouves = 0;
let economies = 0;
let noeudsMax = 0;
for (const t of instances) {
  const debut = performance.now();
  const sortie = m.appelerTexte('plan', t);
  durees.push(performance.now() - debut);
  const x = JSON.parse(sortie);
  prouves += x.prouve ? 1 : 0;
  economies += x.economie;
  noeudsMax = Math.max(noeudsMax, x.noeuds);
}
console.log(`exact search, 40 strips (200 groups)   median ${ms(mediane(durees))}  max ${ms(Math.max(...durees))}  (target 50 ms)`);
console.log(`  proven ${prouves}/200, rolls saved ${economies}, most nodes ${noeudsMax}`);
