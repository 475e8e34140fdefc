// Pool records for the cutting-plan benchmarks: the heaviest record we test
// and a seeded generator of ordinary ones (shapes, floor profiles, membranes,
// elements), so that every run measures the same pools.

export function alea(graine) {
  let s = graine >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 4294967296;
  };
}

// Long rectangle with a diamond pit, two membranes, anti-slip treads and one
// element of every kind that is laid out.
export const lourd = {
  shape: 'rect', L: 15, l: 7, fond: 'zones', h1: 1.2, h2: 2.2, a: 5, b: 4, diamant: true, dL: 4, dD: 0.4,
  fondMeme: false, fGamme: 'aquacolor', fColoris: 'White', fLaize: '1.65', gamme: 'aquacolor',
  coloris: 'Adriatic Blue', laize: '1.65', rouleau: 25, adGirons: true,
  items: [
    { type: 'droit', w: 2.2, n: 5, g: 0.35, hc: 0.22, H: 1.2, joues: 1 },
    { type: 'angle', n: 4, g: 0.35, hc: 0.25, H: 1.2 },
    { type: 'roman', R: 1.6, n: 4, hc: 0.25, H: 1.2, angle: 180 },
    { type: 'romanExt', R: 1.5, n: 3, hc: 0.25, H: 1.2, droites: true, place: 'larg_c' },
    { type: 'droitExt', w: 1.5, n: 3, g: 0.3, hc: 0.25, H: 1.2, place: 'long_g', dist: 3 },
    { type: 'plage', la: 5, lb: 1.2, p: 0.4, H: 1.2, ad: true, cote: 'long' },
    { type: 'plage', la: 3, lb: 0.8, p: 0.5, H: 1.2, ad: false, cote: 'longg' },
    { type: 'coffre', lm: 6.5, hm: 1.9, e: 0.25, cote: 'gb' },
    { type: 'bac', lbac: 7, lb: 0.6, es: 0.2, hB: 0.6, hE: 0.5, place: 'larg_gb' },
    { type: 'poly', forme: 'roman', w: 2, p: 1.2, n: 4, H: 1.2 },
    { type: 'libre', nom: 'Skimmer', m2: 0.6 },
  ],
};

const choisir = (r, l) => l[Math.floor(r() * l.length)];
const entre = (r, a, b, pas = 0.05) => Math.round((a + r() * (b - a)) / pas) * pas;

function element(r, h1) {
  const type = choisir(r, ['droit', 'droit', 'angle', 'roman', 'plage', 'plage', 'coffre', 'bac', 'droitExt', 'romanExt']);
  const H = h1;
  switch (type) {
    case 'droit':
      return { type, w: entre(r, 1, 2.5), n: 2 + Math.floor(r() * 4), g: entre(r, 0.3, 0.4), hc: entre(r, 0.18, 0.28, 0.01), H, joues: Math.floor(r() * 3) };
    case 'angle':
      return { type, n: 2 + Math.floor(r() * 4), g: entre(r, 0.3, 0.4), hc: entre(r, 0.2, 0.28, 0.01), H };
    case 'roman':
      return { type, R: entre(r, 1, 2), n: 2 + Math.floor(r() * 3), hc: 0.25, H, angle: choisir(r, [180, 90]) };
    case 'romanExt':
      return { type, R: entre(r, 1, 1.8), n: 3, hc: 0.25, H, droites: r() < 0.7, place: 'larg_c' };
    case 'droitExt':
      return { type, w: entre(r, 1, 2), n: 3, g: 0.3, hc: 0.25, H, place: 'larg_c' };
    case 'plage':
      return { type, la: entre(r, 1.5, 4), lb: entre(r, 0.5, 1.3), p: entre(r, 0.3, 0.6), H, ad: r() < 0.5, cote: choisir(r, ['larg', 'long', 'longg']) };
    case 'coffre':
      return { type, lm: entre(r, 3, 5), hm: entre(r, 1.4, 2), e: 0.2, cote: choisir(r, ['gb', 'pb']) };
    default:
      return { type: 'bac', lbac: entre(r, 3, 6), lb: entre(r, 0.4, 0.8), es: 0.2, hB: entre(r, 0.4, 0.8), hE: entre(r, 0.3, 0.6), place: 'larg_gb' };
  }
}

// Record number `i` of the generated set.
export function piscine(i) {
  const r = alea(0x9e3779b9 ^ (i * 2654435761));
  const shape = r() < 0.8 ? 'rect' : choisir(r, ['ovale', 'rond']);
  const fond = choisir(r, ['plat', 'pente', 'zones', 'zones']);
  const L = entre(r, 4, 14, 0.1);
  const l = Math.min(L, entre(r, 2.5, 7, 0.1));
  const h1 = entre(r, 1.0, 1.6, 0.01);
  const p = {
    shape, L, l, D: entre(r, 3, 8, 0.1), fond, h1, h2: Math.max(h1, entre(r, 1.3, 2.4, 0.01)),
    a: entre(r, 0, L / 2, 0.1), b: entre(r, 1, L / 3, 0.1), diamant: shape !== 'rond' && fond === 'zones' && r() < 0.15,
    dL: entre(r, 2, 4), dD: entre(r, 0.2, 0.5), laize: choisir(r, ['1.65', '1.65', '2.05']), rouleau: choisir(r, [25, 25, 20, 30]),
    fondMeme: r() < 0.8, fGamme: 'aquacolor', fColoris: 'White', fLaize: '1.65', adGirons: r() < 0.7,
    recouv: choisir(r, [5, 5, 6]), pied: 10, fondInv: r() < 0.2,
    items: [],
  };
  const n = Math.floor(r() * 5);
  for (let k = 0; k < n; k++) p.items.push(element(r, h1));
  return p;
}
