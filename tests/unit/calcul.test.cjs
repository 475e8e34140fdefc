// The calculation entry in the WebAssembly engine: the same text as the native
// engine beyond the golden cases (the fuzz corpus and records changed field by
// field), and figures where figures belong.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { moteur, appelNatif, RACINE } = require('./moteur.cjs');

const graines = () => {
  const d = path.join(RACINE, 'tests/fuzz/calcul');
  return fs.readdirSync(d).sort().map((f) => fs.readFileSync(path.join(d, f), 'utf8'));
};

// A fixed pseudo-random sequence.
function alea(graine) {
  let s = graine;
  return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

const VALEURS = [0, -1, 1e-9, 1e9, 1e308, 0.05, 1.65, 3.5, 8, 800, '8,5', 'abc', '', null, true, [], {},
  'zones', 'plat', 'pente', 'ovale', 'rond', 'libre', 'pan', 'arrondi', 'dans', 'bout', 'face', 'axe', 'long'];
const CHAMPS = ['shape', 'L', 'l', 'D', 'angles', 'r', 'fond', 'diamant', 'h1', 'h2', 'a', 'b', 'dL', 'dFL', 'dFW',
  'dR', 'dT', 'msec', 'msecL', 'laize', 'recouv'];
const CHAMPS_ELEMENT = ['w', 'n', 'g', 'hc', 'H', 'pos', 'sens', 'la', 'lb', 'p', 'R', 'angle', 'cote', 'orientationBout'];

function muter(projet, hasard) {
  const p = JSON.parse(JSON.stringify(projet && typeof projet === 'object' && !Array.isArray(projet) ? projet : {}));
  const pris = (l) => l[Math.floor(hasard() * l.length)];
  for (let k = 0; k < 4; k++) {
    if (hasard() < 0.6) p[pris(CHAMPS)] = pris(VALEURS);
    else if (Array.isArray(p.items) && p.items.length) {
      const e = pris(p.items);
      if (e && typeof e === 'object') e[pris(CHAMPS_ELEMENT)] = pris(VALEURS);
    }
  }
  return p;
}

function chiffres(c) {
  for (const k of ['net', 'adNet', 'P', 'nAngles', 'nEsc']) assert.equal(typeof c[k], 'number', k);
  for (const l of c.lines) assert.equal(typeof l.m2, 'number', l.label);
  for (const p of c.calep.pans) assert.equal(typeof p.len, 'number');
}

test('native and WebAssembly engines give the same calculation text beyond the golden cases', async () => {
  const m = await moteur();
  const hasard = alea(20240611);
  let n = 0;
  for (const g of graines()) {
    let projet;
    try { projet = JSON.parse(g); } catch { projet = g; }
    const variantes = [projet, muter(projet, hasard), muter(projet, hasard)];
    for (const v of variantes) {
      for (const [lang, loc] of [['fr', 'fr-FR'], ['de', 'de-DE']]) {
        const texte = JSON.stringify({ projet: v, lang, loc });
        const wasm = m.appelerTexte('calc', texte);
        assert.equal(wasm, appelNatif('calc', texte), texte.slice(0, 300));
        const c = JSON.parse(wasm);
        assert.ok(!('erreur' in c), texte.slice(0, 300));
        chiffres(c);
        n++;
      }
    }
  }
  assert.ok(n >= 20);
});

test('the plan geometry entry answers every record with finite points', async () => {
  const m = await moteur();
  for (const g of graines()) {
    let projet;
    try { projet = JSON.parse(g); } catch { projet = g; }
    const r = m.appeler('plan-geo', { projet });
    assert.ok(Array.isArray(r.contour) && r.contour.length >= 4, g.slice(0, 80));
    const points = [r.contour, r.contourExt, ...r.empreintes.flat()].flat();
    for (const [x, y] of points) assert.ok(Number.isFinite(x) && Number.isFinite(y), g.slice(0, 80));
  }
});
