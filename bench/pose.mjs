// The full calculation (entry "calc") with the membrane supplied per m²
// actually laid, through the WebAssembly engine in node and, when the browser
// helpers are there, in headless Chromium. The heaviest record is a 20 × 8 pool
// with zones and six elements: the general calculator lays its floor strips
// around every footprint, integrating the free width at some 50 000 points.
// The plain pool and a pool that falls back on the used m² are timed beside it.
// Timed by bench/moteur-calc.mjs.
import { pathToFileURL } from 'node:url';

import { chronometrer } from './moteur-calc.mjs';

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

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  await chronometrer('pose', cas, (sortie) => {
    const sp = JSON.parse(sortie).surfacesPose;
    return sp ? `murs ${sp.murs.toFixed(2)} fond ${sp.fond.toFixed(2)} ad ${sp.ad.toFixed(2)}` : 'aucune';
  });
}
