// Quality of the roll packing on 1,000 generated pool records (WebAssembly
// engine): per membrane group, whether the best-fit packing of the plan
// already uses the proven minimum of rolls, how often the exact search saves
// a roll, and the rolls saved in all. Then how often the result sheet's roll
// count (⌈rolls⌉ of the zone) is below the rolls the plan proves it needs,
// and how often the sheet, once it has consulted the plan, still is.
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
let zones = 0;
let feuilleSous = 0;
let feuilleSousApres = 0;
let calepinageDit = 0;
const temps = [];
const tempsCalc = [];
const prouvee = (o) => (o.prouve ? o.minimum : o.minorant);
for (let i = 0; i < N; i++) {
  const debut = performance.now();
  const p = JSON.parse(m.appelerTexte('plan', JSON.stringify({ projet: piscine(i), lang: 'fr', loc: 'fr-FR' })));
  temps.push(performance.now() - debut);
  if (!p.groupes || p.groupes.length === 0) sansGroupe++;
  const besoin = new Map();
  for (const g of p.groupes || []) {
    if (g.k === 'ad' || !g.optimum) continue;
    zones++;
    besoin.set(g.zone, prouvee(g.optimum));
    if (g.metre < prouvee(g.optimum)) feuilleSous++;
  }
  // The sheet once the plan was consulted: each zone's figure, or the plan's when it asks more.
  const t = performance.now();
  const c = JSON.parse(m.appelerTexte('calc', JSON.stringify({ projet: piscine(i), lang: 'fr', loc: 'fr-FR', calepinage: true })));
  tempsCalc.push(performance.now() - t);
  for (const z of c.rollsInfo || []) {
    const montre = Math.max(Math.ceil(z.rolls - 1e-9), z.calepinage ?? 0);
    if (besoin.has(z.zone) && montre < besoin.get(z.zone)) feuilleSousApres++;
  }
  if (c.rollsCalepinage > c.rollsN) calepinageDit++;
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
console.log(`  sheet's rolls below the plan's proven need ${String(feuilleSous).padStart(5)}  of ${zones} roll zones`);
console.log(`  ... once the sheet consulted the plan     ${String(feuilleSousApres).padStart(5)}  (the sheet says "le calepinage demande" on ${calepinageDit} pools)`);
tempsCalc.sort((a, b) => a - b);
console.log(`  calculation with the plan consulted: median ${tempsCalc[Math.floor(N / 2)].toFixed(2)} ms, p95 ${tempsCalc[Math.floor(N * 0.95)].toFixed(2)} ms`);
console.log(`  plan time per pool: median ${temps[Math.floor(N / 2)].toFixed(2)} ms, p99 ${temps[Math.floor(N * 0.99)].toFixed(2)} ms`);
