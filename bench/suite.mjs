// The whole calculation (outline to priced quote) through the WebAssembly engine
// in node, on the records of bench/suite-cas.mjs: JSON text in, JSON text out,
// as the page calls it. Medians over 15 batches, each timed as a whole.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { cas } from './suite-cas.mjs';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
const createEngine = require(path.join(WWW, 'engine.js'));
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));

const mediane = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];
const cible = (nom) => (nom.startsWith('heaviest') ? '' : '   (target 2 ms)');

for (const { nom, texte } of cas) {
  // Batches of about 50 ms, so that the timer's resolution does not matter.
  const debut = performance.now();
  let sortie = m.appelerTexte('calc', texte);
  const une = Math.max(0.001, performance.now() - debut);
  const n = Math.max(1, Math.min(400, Math.round(50 / une)));
  for (let i = 0; i < Math.min(n, 20); i++) m.appelerTexte('calc', texte);
  const durees = [];
  for (let lot = 0; lot < 15; lot++) {
    const t0 = performance.now();
    for (let i = 0; i < n; i++) sortie = m.appelerTexte('calc', texte);
    durees.push((performance.now() - t0) / n);
  }
  console.log(`wasm calc ${nom.padEnd(42)} median ${mediane(durees).toFixed(3).padStart(8)} ms${cible(nom)}  (${sortie.length} bytes out)`);
}
