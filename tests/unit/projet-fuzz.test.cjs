// The record entry of the WebAssembly engine on the fuzz corpus and on
// mutations of it: the same answer as the native engine, a record every time,
// and a module that keeps working afterwards.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { moteur, appelNatif, RACINE } = require('./moteur.cjs');

const DOSSIER = path.join(RACINE, 'tests/fuzz/projet');
const corpus = () => fs.readdirSync(DOSSIER).sort().map((f) => ({ nom: f, octets: fs.readFileSync(path.join(DOSSIER, f)) }));

function verifierProjet(p, ou) {
  assert.equal(typeof p, 'object', ou);
  assert.ok(p && !Array.isArray(p), ou);
  assert.ok(Array.isArray(p.items) && Array.isArray(p.extras), ou);
  for (const k of ['opts', 'tarifs', 'client', 'ent', 'acc']) assert.ok(p[k] && typeof p[k] === 'object' && !Array.isArray(p[k]), `${ou}: ${k}`);
  assert.equal(p.v16, true, ou);
}

test('the corpus gives the same record in both builds, as a stored text and as a value', async () => {
  const m = await moteur();
  for (const { nom, octets } of corpus()) {
    // The page hands over the stored text; other callers a parsed value.
    const texte = octets.toString('utf8');
    const appels = [JSON.stringify({ projet: texte, lang: 'de' }), `{"projet": ${octets.toString('latin1')}}`];
    for (const args of appels) {
      const wasm = m.appelerTexte('record', args);
      assert.equal(wasm, appelNatif('record', args), nom);
      verifierProjet(JSON.parse(wasm), nom);
    }
  }
});

test('mutated stored texts always give a record, and the module keeps answering', async () => {
  const m = await moteur();
  const graines = corpus().map((c) => c.octets.toString('utf8'));
  const morceaux = ['{', '}', '[', ']', ',', ':', '"', '\\', '\\ud800', '\ud800', '1e400', 'null', 'true', '"items":', '"tarifs":',
    '"opts":', '"recouv":5', '"refPose":"fr"', '"accroche":"rivet"', '[[[[[[[[', '\u00e9', '\uffff'];
  let s = 7;
  const alea = (n) => { s = (s * 1103515245 + 12345) % 2147483648; return n ? s % n : 0; };
  const n = Number(process.env.QV_FUZZ_N_WASM || 400);
  for (let i = 0; i < n; i++) {
    let t = graines[alea(graines.length)];
    for (let k = 0; k <= alea(3); k++) {
      const p = alea(t.length + 1);
      if (alea(2)) t = t.slice(0, p) + morceaux[alea(morceaux.length)] + t.slice(p);
      else t = t.slice(0, p) + t.slice(p + 1 + alea(10));
    }
    const r = JSON.parse(m.appelerTexte('record', JSON.stringify({ projet: t, details: true })));
    verifierProjet(r.projet, `tour ${i}: ${t.slice(0, 120)}`);
    assert.ok(Array.isArray(r.warns));
  }
  assert.equal(m.appeler('record', {}).L, 8);
});
