// The engine context as the page makes it: one per engine wrapper, the
// reference data loaded into it read by the later calls without being sent.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { WWW } = require('./moteur.cjs');

let module_ = null;
async function moteurBrut() {
  if (!module_) {
    const createEngine = require(path.join(WWW, 'engine.js'));
    module_ = await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) });
  }
  return module_;
}
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));

test('each engine wrapper has a context of its own', async () => {
  const M = await moteurBrut();
  const a = envelopper(M), b = envelopper(M);
  a.appeler('articles-charger', { catalogue: { items: [['X1', 'Liner gris', 10, 'u']] } });
  a.appeler('pieces', { op: 'registre-charger', pieces: [{ numero: 'DEV-1', racine: 'DEV-1', type: 'DEV', etat: 'emis', le: '2026-01-02' }] });
  assert.equal(a.appeler('articles-chercher', { q: 'liner' }).etat, 'ok');
  assert.equal(b.appeler('articles-chercher', { q: 'liner' }).etat, 'sansListe');
  assert.deepEqual(a.appeler('pieces', { op: 'registre' }).lignes.map((l) => l.numero), ['DEV-1']);
  assert.deepEqual(b.appeler('pieces', { op: 'registre' }).lignes, []);
});

// The preferences dialog still derives the ranges by manufacturer from
// QV_DATA for itself; the engine's own derivation must be the same.
test('the installer preferences read the same ranges from the engine context as the page derives them', async () => {
  const m = envelopper(await moteurBrut());
  const fenetre = {};
  vm.runInNewContext(fs.readFileSync(path.join(WWW, 'gammes.js'), 'utf8'), { window: fenetre });
  const D = fenetre.QV_DATA;
  const fabs = {};
  for (const k of Object.keys(D.fabs)) fabs[k] = [];
  for (const [g, v] of Object.entries(D.gammes)) if (v && fabs[v.fab]) fabs[v.fab].push(g);
  const profils = [
    { marques: ['cgt'], gammes: { cgt: [fabs.cgt[0]] } },
    { marques: ['renolit', 'elbe'], gammes: { elbe: fabs.elbe.slice(0, 2) }, fournitures: ['m2'] },
    { marques: [], gammes: {} },
  ];
  for (const profil of profils) {
    const projet = { fab: 'soprema', gamme: fabs.soprema[0] };
    assert.deepEqual(m.appeler('cadre', { op: 'poseur', profil, projet }), m.appeler('cadre', { op: 'poseur', profil, projet, fabs }), JSON.stringify(profil));
    assert.deepEqual(m.appeler('cadre', { op: 'preferences', profil }), m.appeler('cadre', { op: 'preferences', profil, fabs }));
  }
});
