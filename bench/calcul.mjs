// One full calculation (entry "calc", JSON text in and out) through the
// WebAssembly engine, in node and, when the browser helpers are there, in
// headless Chromium: the default record, an 8 × 4 rectangle with zones and
// three elements, and an oval with the diamond pit and several elements.
// The oval is timed twice: as on a keystroke elsewhere in the form (its pit
// geometry unchanged, so its depth field is already built) and with a new
// pit geometry on every call. Then the priced records of bench/suite-cas.mjs.
// Timed by bench/moteur-calc.mjs; bench/calcul.sh times the same natively.
import { pathToFileURL } from 'node:url';

import { chronometrer } from './moteur-calc.mjs';
import { cas as casSuite } from './suite-cas.mjs';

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
  // The whole calculation to the priced quote, and the heaviest record the form allows (no target).
  ...casSuite.filter((c) => c.nom !== 'default record')
    .map((c) => ({ nom: c.nom, cible: c.nom.startsWith('heaviest') ? null : c.nom.startsWith('oval') ? 8 : 2, textes: [c.texte] })),
];

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  await chronometrer('calc', cas, (sortie) => `${sortie.length} bytes out`);
}
