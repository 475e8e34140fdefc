// Priced records timed by the calculation benchmarks (bench/calcul.sh natively,
// bench/calcul.mjs in WebAssembly). Importing this file defines them; run on its
// own (as `make bench` does with every bench file) it prints nothing.

const droit = (o = {}) => ({ type: 'droit', w: 1.6, n: 4, g: 0.35, hc: 0.25, H: 1.25, joues: 1, ...o });

// An 8 × 4 rectangle with a flat shallow end, a ramp and a deep end, and three elements.
const rectangle = {
  shape: 'rect', L: 8, l: 4, fond: 'zones', a: 3, b: 2.5, h1: 1.25, h2: 1.85,
  items: [
    { type: 'plage', la: 4, lb: 1.2, p: 0.4, H: 1.25, joues: 0, ad: true, cote: 'larg' },
    droit({ pos: 'dans', sens: 'paroi', w: 1.5 }),
    { type: 'coffre', lm: 4.5, hm: 1.6, e: 0.2, cote: 'gb' },
  ],
  opts: { fournir: true, feutre: true, rails: true, memb: 'm2' },
  tarifs: { KVPPARTICU: 32, F_aquacolor: 20, rivet: 0.12 },
};

// An oval with the pointed-diamond pit and several elements.
const ovale = {
  shape: 'ovale', L: 10, l: 5, fond: 'zones', a: 3, b: 3, h1: 1.2, h2: 1.8,
  diamant: true, dL: 3, dD: 0.4, dFL: 1, dFW: 1,
  items: [
    droit({ w: 1.4, sens: 'c' }),
    { type: 'poly', forme: 'roman', w: 2, p: 1.2, n: 4, H: 1.2, joues: 0, sens: 'c' },
    { type: 'libre', nom: 'Niche', m2: 1.5, ad: false },
    { type: 'bac', lbac: 4, lb: 0.5, es: 0.2, hB: 0.6, hE: 0.4, place: 'larg_gb', m2: 0, ali: 'c' },
  ],
  opts: { fournir: true, feutre: true, rails: true, memb: 'rouleau' },
};

// The heaviest record the engine accepts: the largest outline and depths it
// keeps, the diamond pit and the safety step, and as many elements as it
// calculates, each with as many steps as it counts.
const TYPES = ['droit', 'angle', 'roman', 'droitExt', 'romanExt', 'poly', 'plage', 'coffre', 'libre', 'bac'];
const lourd = {
  shape: 'rect', L: 500, l: 500, fond: 'zones', a: 100, b: 250, h1: 1.2, h2: 100,
  diamant: true, dL: 150, dD: 20, dFL: 30, dFW: 50, msec: true, msecL: 0.3, angles: 'arrondi', r: 0.5,
  accroche: 'hung', hungType: 'HA01HASMB2', bab: true, ctype: 'pro',
  items: Array.from({ length: 200 }, (_, i) => {
    const type = TYPES[i % TYPES.length];
    const base = { type, n: 100, w: 1.6, g: 0.35, hc: 0.25, H: 30, R: 2, joues: 2, la: 4, lb: 1.2, p: 0.4,
      lm: 6, hm: 2, e: 0.2, lbac: 6, hB: 0.6, hE: 0.4, m2: 2, cote: i % 3 ? 'larg' : 'long', sens: 'c', detail: i % 4 === 0 };
    if (base.detail) {
      base.gis = Array.from({ length: 100 }, (_, k) => 0.3 + (k % 5) * 0.01);
      base.hcs = Array.from({ length: 101 }, (_, k) => 0.2 + (k % 7) * 0.01);
    }
    return base;
  }),
  opts: { fournir: true, feutre: true, rails: true, memb: 'rouleau', posebride: 3, accspe: 2, goul: 4, draper: 6, repar: 2, km: 120 },
  extras: Array.from({ length: 50 }, (_, i) => ({ id: `x${i}`, code: `A${i}`, lib: `Article ${i}`, qte: i + 1, pu: 1.5 * i })),
};

export const cas = [
  ['default record', {}],
  ['8 × 4 rectangle, zones, three elements', rectangle],
  ['oval with diamond pit, four elements', ovale],
  ['heaviest record (500 m, 200 elements)', lourd],
].map(([nom, projet]) => ({ nom, texte: JSON.stringify({ projet, lang: 'fr', loc: 'fr-FR' }) }));
