// Quality of the roll packing on 1,000 generated pool records (WebAssembly
// engine): per membrane group, whether the best-fit packing of the plan
// already uses the proven minimum of rolls, how often the exact search saves
// a roll, and the rolls saved in all.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { piscine } from './calepinage-records.mjs';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
const createEngine = require(path.join(WWW, 'engine.js'));
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));

const N = Number(process.env.QV_BENCH_PISCINES || 1000);
let groupes = 0;
let atteint = 0;
let prouve = 0;
let atteintProuve = 0;
let gagnant = 0;
let economie = 0;
let rouleaux = 0;
let rouleauxBorne = 0;
let sansGroupe = 0;
const temps = [];
for (let i = 0; i < N; i++) {
  const debut = performance.now();
  const p = JSON.parse(m.appelerTexte('plan', JSON.stringify({ projet: piscine(i), lang: 'fr', loc: 'fr-FR' })));
  temps.push(performance.now() - debut);
  if (!p.groupes || p.groupes.length === 0) sansGroupe++;
  for (const g of p.groupes || []) {
    const o = g.optimum;
    if (!o) continue;
    groupes++;
    rouleaux += g.rolls.length;
    rouleauxBorne += o.minorant;
    if (o.prouve) prouve++;
    if (o.atteint) atteint++;
    if (o.atteint && o.prouve) atteintProuve++;
    if (o.economie > 0) gagnant++;
    economie += o.economie;
  }
}
const pc = (a, b) => `${((100 * a) / Math.max(1, b)).toFixed(1)} %`;
temps.sort((a, b) => a - b);
console.log(`${N} generated pools, ${groupes} membrane groups (${sansGroupe} pools without any strip)`);
console.log(`  best fit already at the proven minimum   ${String(atteintProuve).padStart(5)}  ${pc(atteintProuve, groupes)}`);
console.log(`  minimum proven by the search             ${String(prouve).padStart(5)}  ${pc(prouve, groupes)}`);
console.log(`  exact search saves a roll                ${String(gagnant).padStart(5)}  ${pc(gagnant, groupes)}`);
console.log(`  rolls saved in all                       ${String(economie).padStart(5)}  of ${rouleaux} rolls packed (bound ${rouleauxBorne})`);
console.log(`  plan time per pool: median ${temps[Math.floor(N / 2)].toFixed(2)} ms, p99 ${temps[Math.floor(N * 0.99)].toFixed(2)} ms`);
