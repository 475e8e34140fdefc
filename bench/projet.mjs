// Cost of loading the project record in the WebAssembly engine (node): the
// "record" entry on a full stored record (as the page hands it over, a text),
// on an old record that needs every repair, and one form edit ("projet-effet").
// Median per call over 15 batches.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { moteur } = require(path.join(racine, 'tests/unit/moteur.cjs'));

const m = await moteur();
const complet = m.appeler('record', {});
complet.items = Array.from({ length: 8 }, (_, i) => m.appeler('projet-element', { type: m.appeler('projet-element', {}).types[i], projet: complet }));
complet.client.nom = 'Dupont';
const ancien = fs.readFileSync(path.join(racine, 'tests/fuzz/projet/ancien.json'), 'utf8');
const cas = {
  'record, full stored record': JSON.stringify({ projet: JSON.stringify(complet), lang: 'fr', details: true }),
  'record, old record with every repair': JSON.stringify({ projet: ancien, lang: 'de', details: true }),
  'projet-effet, change of manufacturer': JSON.stringify({ projet: complet, changement: { champ: 'fabSel', valeur: 'elbe' }, details: true }),
};
for (const [nom, texte] of Object.entries(cas)) {
  const entree = nom.split(',')[0];
  for (let i = 0; i < 50; i++) m.appelerTexte(entree, texte);
  const durees = [];
  for (let lot = 0; lot < 15; lot++) {
    const debut = performance.now();
    for (let i = 0; i < 200; i++) m.appelerTexte(entree, texte);
    durees.push(((performance.now() - debut) * 1000) / 200);
  }
  durees.sort((a, b) => a - b);
  console.log(`${nom}: median ${durees[7].toFixed(1)} µs per call (${texte.length} bytes in)`);
}
