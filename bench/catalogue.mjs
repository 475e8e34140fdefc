// The membrane catalogue through the WebAssembly engine in node: the first call
// of a fresh engine (the catalogue is built then), the "membrane" answer the
// form asks for after every edit, and the whole catalogue the page may fetch.
// Medians over 15 batches, each timed as a whole.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
const createEngine = require(path.join(WWW, 'engine.js'));
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
const octets = fs.readFileSync(path.join(WWW, 'engine.wasm'));

const mediane = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];

const premiers = [];
for (let i = 0; i < 7; i++) {
  const m = envelopper(await createEngine({ wasmBinary: octets }));
  const debut = performance.now();
  m.appelerTexte('catalogue', '{"op":"gammeAd","fab":"cgt"}');
  premiers.push((performance.now() - debut) * 1000);
}
console.log(`first catalogue call of a fresh engine      median ${mediane(premiers).toFixed(0).padStart(7)} µs`);

const m = envelopper(await createEngine({ wasmBinary: octets }));
const projet = {
  gamme: 'signature', coloris: 'Brown Basalt', laize: '1.65', fondMeme: false, fGamme: 'aquasense',
  fColoris: 'Black Slate', fLaize: '1.65', fab: 'cgt', adColoris: 'auto', client: { nom: 'Client' },
};
const cas = {
  'membrane (two zones and anti-slip)': ['membrane', JSON.stringify({ projet, loc: 'fr-FR' }), 200],
  'catalogue data (whole)': ['catalogue', '{}', 20],
  'laying direction look-up': ['catalogue', '{"op":"sens","g":"sopgrip","c":"Wood"}', 2000],
};
for (const [nom, [entree, texte, n]] of Object.entries(cas)) {
  for (let i = 0; i < 20; i++) m.appelerTexte(entree, texte);
  const durees = [];
  let sortie = 0;
  for (let lot = 0; lot < 15; lot++) {
    const debut = performance.now();
    for (let i = 0; i < n; i++) sortie = m.appelerTexte(entree, texte).length;
    durees.push(((performance.now() - debut) * 1000) / n);
  }
  console.log(`${nom.padEnd(42)} median ${mediane(durees).toFixed(1).padStart(7)} µs per call (${sortie} bytes out)`);
}
