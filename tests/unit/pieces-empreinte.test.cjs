// The quote fingerprint of both engine builds against JavaScript's own: keys
// sorted by Object.keys().sort(), JSON.stringify for the leaves, node's
// SHA-256 and the FNV-1a loop the page falls back on.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { moteur, appelNatif } = require('./moteur.cjs');

function canon(v) {
  if (Array.isArray(v)) return '[' + v.map(canon).join(',') + ']';
  if (v && typeof v === 'object') return '{' + Object.keys(v).sort().map((k) => JSON.stringify(k) + ':' + canon(v[k])).join(',') + '}';
  return JSON.stringify(v);
}
function fnv(s) {
  let h = 2166136261;
  for (let i = 0; i < s.length; i++) { h ^= s.charCodeAt(i); h = Math.imul(h, 16777619); }
  return 'f' + (h >>> 0).toString(16) + s.length;
}
const sha = (s) => crypto.createHash('sha256').update(s, 'utf8').digest('hex');
const objetEmpreinte = (d) => {
  const o = { client: { ...d.client }, lignes: d.lignes, ht: d.ht, tva: d.tva, ttc: d.ttc, taux: d.taux };
  delete o.client.ref;
  if (d.regime) o.regime = d.regime;
  return o;
};

// A fixed pseudo-random sample of nested values: keys of every kind (accents,
// astral characters, characters of the private-use area, digits), numbers of
// every magnitude.
function echantillon() {
  let s = 4242;
  const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
  const cles = ['a', 'B', 'é', 'É', 'z', '10', '9', '', 'e\u{1F600}', '\u{1F600}', '\uE000', '\uFFFD', 'ü', 'ÿ', 'Ω', 'ǅ', 'a b', '"q"'];
  const feuille = () => {
    const r = alea();
    if (r < 0.15) return (alea() - 0.5) * 10 ** Math.floor(alea() * 50 - 25);
    if (r < 0.25) return Math.floor((alea() - 0.5) * 1e6);
    if (r < 0.3) return [0.1 + 0.2, 1e21, -0, 1e-7, 2 ** 53][Math.floor(alea() * 5)];
    if (r < 0.45) return cles[Math.floor(alea() * cles.length)] + '\n\t"\\\u0001\u2028/';
    if (r < 0.55) return alea() < 0.5;
    if (r < 0.6) return null;
    return 'Pose m² ' + Math.floor(alea() * 100);
  };
  const valeur = (p) => {
    if (p > 3 || alea() < 0.4) return feuille();
    if (alea() < 0.5) return Array.from({ length: Math.floor(alea() * 4) }, () => valeur(p + 1));
    const o = {};
    for (let i = Math.floor(alea() * 6); i > 0; i--) o[cles[Math.floor(alea() * cles.length)]] = valeur(p + 1);
    return o;
  };
  return Array.from({ length: 60 }, () => valeur(0));
}

test('the canonical text is JavaScript\'s, in both engine builds', async () => {
  const m = await moteur();
  const valeurs = [
    { b: 1, a: { d: [3, { z: 1, y: [] }], c: null }, '': true },
    [0.1 + 0.2, 1e21, -0, 1e-7, 12, -3, 2 ** 53, 5e-324, 123e-20],
    { 'é': 'ü', e: '\u{1F600}', '\uE000': 1, '\u{1F600}': 2, Z: 'a\n"\\\u0001\u001f/\u2028' },
    ...echantillon(),
  ];
  for (const v of valeurs) {
    const attendu = canon(v);
    const args = JSON.stringify({ op: 'canon', v });
    assert.equal(JSON.parse(m.appelerTexte('pieces', args)).r, attendu, attendu);
    assert.equal(JSON.parse(appelNatif('pieces', args)).r, attendu, attendu);
  }
});

test('a snapshot\'s fingerprints are JavaScript\'s SHA-256 and FNV, in both engine builds', async () => {
  const m = await moteur();
  const base = {
    v: 1, client: { nom: 'Dupont Élodie', ref: 'DEV-2026-0001', adr: '1 rue des Pins', chantier: '\u{1F3CA} bassin' },
    lignes: [{ section: 'Pose', code: '', lib: 'Pose au m²', qte: 42.37, unite: 'm²', pu: 31.5, tot: 1334.66 }],
    ht: 1334.66, tva: 266.93, ttc: 1601.59, taux: '20', ent: { nom: 'Moi' }, metre: { L: 8 },
  };
  const variantes = [base, { ...base, regime: 'autoliquidation', taux: '0', tva: 0, ttc: 1334.66 }, { ...base, lignes: [] }];
  for (const d of variantes) {
    const c = canon(objetEmpreinte(d));
    const args = JSON.stringify({ op: 'empreinte', donnees: d });
    for (const r of [JSON.parse(m.appelerTexte('pieces', args)), JSON.parse(appelNatif('pieces', args))]) {
      assert.equal(r.canon, c);
      assert.equal(r.emp, sha(c));
      assert.equal(r.fnv, fnv(c));
    }
  }
});
