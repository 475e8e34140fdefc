// The WebAssembly engine against the native one and against node's Intl.
const test = require('node:test');
const assert = require('node:assert/strict');
const { moteur, appelNatif, fixtures } = require('./moteur.cjs');

test('both engine builds give the same text on every golden case', async () => {
  const m = await moteur();
  let n = 0;
  for (const f of fixtures()) {
    for (const cas of f.cas) {
      const texte = JSON.stringify(cas.args === undefined ? {} : cas.args);
      const nom = cas.entree || f.entree;
      const wasm = m.appelerTexte(nom, texte);
      const natif = appelNatif(nom, texte);
      const cle = `${f.fichier} / ${cas.nom}`;
      assert.equal(wasm, natif, cle);
      n++;
    }
  }
  assert.ok(n > 0);
});

test('figures are written as Intl.NumberFormat writes them, in the five locales', async () => {
  const m = await moteur();
  const locs = ['fr-FR', 'en-GB', 'de-DE', 'es-ES', 'it-IT'];
  const valeurs = [0, 0.005, 0.015, 1.005, 2.675, -0.125, -0.001, 999.995, 1234.5, 9999.995, 12345.678,
    1e15 + 0.3, 1e21, 123456789.125, -98765.4321];
  // A fixed pseudo-random sample as well, across magnitudes.
  let s = 12345;
  const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
  for (let i = 0; i < 400; i++) valeurs.push((alea() - 0.3) * 10 ** Math.floor(alea() * 9 - 2));
  for (const loc of locs) {
    const intl = new Intl.NumberFormat(loc, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
    for (const v of valeurs) {
      assert.equal(m.appeler('outils', { op: 'format', v, loc }).r, intl.format(v), `${v} en ${loc}`);
    }
  }
});

test('numbers are written as JavaScript writes them', async () => {
  const m = await moteur();
  for (const v of [0, 1, -1.5, 0.1 + 0.2, 1e21, 1e-7, 123e-20, 2 ** 53, 1 / 3, 5e-324, 1.7976931348623157e308]) {
    assert.equal(m.appeler('outils', { op: 'js', v }).r, String(v));
  }
  // Random bit patterns over the whole range, powers of two (where the gap
  // to the next double below is half the gap above) and short decimals.
  const vue = new DataView(new ArrayBuffer(8));
  let s = 987654321;
  const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) >>> 0);
  const valeurs = [];
  for (let i = 0; i < 3000; i++) {
    vue.setUint32(0, alea() ^ (alea() << 16));
    vue.setUint32(4, alea() ^ (alea() << 16));
    const v = vue.getFloat64(0);
    if (Number.isFinite(v)) valeurs.push(v);
  }
  for (let e = -1074; e <= 1023; e += 7) valeurs.push(2 ** e);
  for (let i = 0; i < 2000; i++) valeurs.push((alea() % 100000) / 100, (alea() % 1000) / 7);
  for (const v of valeurs) assert.equal(m.appeler('outils', { op: 'js', v }).r, String(v), `${v}`);
});

test('the engine answers malformed input without failing', async () => {
  const m = await moteur();
  assert.deepEqual(JSON.parse(m.appelerTexte('outils', '{not json')), { erreur: 'opération inconnue' });
  assert.match(m.appelerTexte('inexistante', '{}'), /entrée inconnue/);
  assert.equal(m.appeler('version', {}).version, m.appeler('version', null).version);
});
