// The storage-space decision, on an in-memory storage.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { creerEspaces, PAR_COMPTE, REG, SESSION, ANON } = require(path.join(__dirname, '../../www/app/projet/espaces.js'));

class Stockage {
  constructor(init = {}) { this.m = new Map(Object.entries(init)); this.plein = false; }
  getItem(k) { return this.m.has(k) ? this.m.get(k) : null; }
  setItem(k, v) {
    if (this.plein) { const e = new Error('QuotaExceededError'); e.name = 'QuotaExceededError'; throw e; }
    this.m.set(k, String(v));
  }
  removeItem(k) { this.m.delete(k); }
}

const T0 = Date.UTC(2026, 2, 4, 9, 30, 0, 123);

function demarrer(init = {}, opts = {}) {
  const stockage = init instanceof Stockage ? init : new Stockage(init);
  const session = opts.session || new Stockage();
  let rechargements = 0;
  const e = creerEspaces({ stockage, session, maintenant: () => opts.t || T0, recharger: () => { rechargements++; } });
  return { e, stockage, session, registre: () => JSON.parse(stockage.getItem(REG)), rechargements: () => rechargements };
}
const json = (v) => JSON.stringify(v);

test('fresh device: the plain keys, a registry with an empty anonymous prefix', () => {
  const { e, registre } = demarrer();
  assert.deepEqual({ ...e.espace }, { mode: 'anonyme', cle: '', ident: null, client: null, srv: null, gen: null });
  assert.deepEqual(registre(), { v: 1, le: '2026-03-04T09:30:00.123Z', anon: '', comptes: {}, recup: [] });
  assert.equal(e.cle('quilventaro-v1'), 'quilventaro-v1');
  assert.ok(Object.isFrozen(e.espace) && Object.isFrozen(e.outils));
});

test('earlier account use moves the anonymous space and sets the plain data aside once', () => {
  const signes = [
    { [SESSION]: json({ jeton: 't', email: 'a@b.fr', gen: 'g1' }) },
    { [SESSION]: json({ email: 'a@b.fr' }) },
    { 'quilventaro-synchro': json({ actif: true }) },
    { 'quilventaro-synchro': json({ rev: 0 }) },
    { 'quilventaro-synchro': json({ vu: { x: 1 } }) },
  ];
  for (const s of signes) {
    const st = new Stockage({ ...s, 'quilventaro-v1': '{"L":9}', 'quilventaro-stock': '{}', 'quilventaro-lang': '"de"' });
    const a = demarrer(st);
    const reg = a.registre();
    assert.equal(reg.anon, ANON, json(s));
    assert.equal(reg.recup.length, 1);
    const r = reg.recup[0];
    const cles = ['quilventaro-v1', 'quilventaro-stock'];
    if (s['quilventaro-synchro']) cles.splice(1, 0, 'quilventaro-synchro');
    assert.deepEqual(r, { id: 'r' + T0.toString(36), prefixe: '', origine: 'ancienne-version', le: '2026-03-04T09:30:00.123Z',
      cles, indice: { email: s[SESSION] ? 'a@b.fr' : '' }, etat: 'a_attribuer' });
    // A second start adds nothing.
    const b = demarrer(st, { t: T0 + 5000 });
    assert.deepEqual(b.registre(), reg);
    assert.equal(b.e.espace.cle, a.e.espace.cle);
  }
  // Earlier use without any data: no entry.
  assert.deepEqual(demarrer({ [SESSION]: json({ email: 'a@b.fr' }) }).registre().recup, []);
  // An empty sync record is no sign of earlier use.
  assert.equal(demarrer({ 'quilventaro-synchro': json({ vu: {} , rev: null}) }).registre().anon, '');
});

test('token without client number: waiting mode on the anonymous space, plain data set aside', () => {
  const st = new Stockage({ [REG]: json({ v: 1, le: 'x', anon: '', comptes: {}, recup: [] }), 'quilventaro-v1': '{}' });
  st.setItem(SESSION, json({ jeton: 't', email: 'a@b.fr', gen: 7 }));
  const { e, registre } = demarrer(st);
  assert.deepEqual({ ...e.espace }, { mode: 'attente', cle: ANON, ident: null, client: null, srv: null, gen: '7' });
  assert.equal(e.cle('quilventaro-v1'), ANON + 'quilventaro-v1');
  assert.equal(registre().recup[0].origine, 'session-ancienne-version');
  assert.equal(registre().anon, ANON);
});

test('accounts each find their own space; signing out shows the anonymous one again', () => {
  const st = new Stockage();
  const entrer = (client, srv = 'https://srv.example:8443') => st.setItem(SESSION, json({ jeton: 'j' + client, email: client + '@x.fr', client, srv, gen: 'g' + client }));
  entrer(41);
  const a = demarrer(st).e;
  assert.deepEqual({ ...a.espace }, { mode: 'compte', cle: 'qvt|https://srv.example:8443|41|', ident: 'https://srv.example:8443|41',
    client: '41', srv: 'https://srv.example:8443', gen: 'g41' });
  st.setItem(a.cle('quilventaro-v1'), '{"L":41}');
  entrer('77');
  const b = demarrer(st).e;
  assert.equal(b.cle('quilventaro-v1'), 'qvt|https://srv.example:8443|77|quilventaro-v1');
  st.setItem(b.cle('quilventaro-v1'), '{"L":77}');
  entrer(41);
  assert.equal(st.getItem(demarrer(st).e.cle('quilventaro-v1')), '{"L":41}');
  st.removeItem(SESSION);
  const c = demarrer(st).e;
  assert.equal(c.espace.mode, 'anonyme');
  assert.equal(c.cle('quilventaro-v1'), ANON + 'quilventaro-v1');
  // An account pointed elsewhere (after an attachment) keeps that prefix.
  const reg = JSON.parse(st.getItem(REG));
  reg.comptes['https://srv.example:8443|41'] = 'qvt|anonyme|';
  st.setItem(REG, json(reg));
  entrer(41);
  assert.equal(demarrer(st).e.espace.cle, 'qvt|anonyme|');
});

test('which keys follow the space', () => {
  const { e } = demarrer({ [SESSION]: json({ jeton: 'j', client: '5', srv: 'https://s' }) });
  const p = 'qvt|https://s|5|';
  for (const k of [...PAR_COMPTE, 'quilventaro-preferences-poseur', 'quilventaro-facturation', 'tovelisk-entreprise-compte-v1',
    'tovelisk-entreprise-compte-v1-avant-recuperation']) assert.equal(e.cle(k), p + k);
  for (const k of [SESSION, REG, 'quilventaro-lang', 'quilventaro-onglet', 'tovelisk-accueil-raccourcis-v1', 'quilventaro-pv-reception', 'autre', ''])
    assert.equal(e.cle(k), k);
  assert.equal(PAR_COMPTE.length, 8);
  assert.ok(!PAR_COMPTE.includes('quilventaro-preferences-poseur'));
  // Only the per-account keys make up a space's content.
  const st = new Stockage({ [p + 'quilventaro-v1']: '{"a":1}', [p + 'quilventaro-facturation']: 'x', [p + 'quilventaro-stock']: 'not json' });
  const f = creerEspaces({ stockage: st, session: new Stockage(), maintenant: () => T0, recharger() {} });
  assert.deepEqual(f.contenu(p), { 'quilventaro-v1': '{"a":1}', 'quilventaro-stock': 'not json' });
});

test('a malformed registry is rebuilt; unreadable records count as absent', () => {
  const casses = ['{', 'null', '[]', '"x"', json({ v: 2, comptes: {}, recup: [] }), json({ v: 1, comptes: [], recup: [] }),
    json({ v: 1, comptes: {}, recup: {} }), json({ v: '1', comptes: {}, recup: [] }), json({ v: 1, comptes: null, recup: [] })];
  for (const r of casses) {
    const { e, registre } = demarrer({ [REG]: r, [SESSION]: '{oops' });
    assert.equal(e.espace.mode, 'anonyme', r);
    assert.deepEqual(registre(), { v: 1, le: '2026-03-04T09:30:00.123Z', anon: '', comptes: {}, recup: [] }, r);
  }
  // A damaged anonymous prefix alone is mended, the rest kept.
  const reg = { v: 1, le: 'x', anon: 5, comptes: { 'h|1': 'qvt|h|1|' }, recup: [{ id: 'r1', prefixe: 'p', etat: 'archive' }, 'bruit'] };
  const { registre } = demarrer({ [REG]: json(reg), [SESSION]: json({ email: 'a@b.fr' }) });
  assert.deepEqual(registre(), { ...reg, anon: ANON });
  // A sign-in record of another shape is no sign-in.
  for (const s of ['[1]', '"jeton"', '42', json({ jeton: '', client: '', srv: 'x' })]) {
    assert.equal(demarrer({ [SESSION]: s }).e.espace.mode, 'anonyme', s);
  }
  // Half an identity is no identity.
  assert.equal(demarrer({ [SESSION]: json({ jeton: 'j', client: '5' }) }).e.espace.mode, 'attente');
  assert.equal(demarrer({ [SESSION]: json({ jeton: 'j', client: {}, srv: 's' }) }).e.espace.mode, 'attente');
});

test('storage that refuses writes: the decision stands, nothing thrown', () => {
  const st = new Stockage({ [SESSION]: json({ jeton: 't', email: 'a@b.fr' }), 'quilventaro-v1': '{}' });
  st.plein = true;
  const { e } = demarrer(st);
  assert.equal(e.espace.cle, ANON);
  assert.equal(st.getItem(REG), null);
  assert.equal(e.outils.ecrire('x', { a: 1 }), false);
  assert.equal(e.outils.aJour(), true);
  const sansStockage = creerEspaces({ stockage: null, session: null, maintenant: () => T0, recharger() {} });
  assert.equal(sansStockage.espace.mode, 'anonyme');
  assert.equal(sansStockage.outils.lire(REG), null);
  assert.equal(sansStockage.outils.aJour(), true);
});

test('staying current: a sign-in elsewhere makes the page reload once, reopening the account page when asked', () => {
  const st = new Stockage();
  const session = new Stockage();
  const a = demarrer(st, { session });
  assert.equal(a.e.outils.aJour(), true);
  a.e.verifier();
  assert.equal(a.rechargements(), 0);
  st.setItem(SESSION, json({ jeton: 't', email: 'a@b.fr', gen: 'g2' }));
  assert.equal(a.e.outils.aJour(), false);
  a.e.verifier();
  a.e.verifier();
  assert.equal(a.rechargements(), 1);
  assert.equal(session.getItem('qvt-rouvrir-compte'), null);
  // The reloaded page takes the new space; the flag is read once.
  const b = demarrer(st, { session });
  assert.equal(b.e.espace.mode, 'attente');
  b.e.outils.surPageCompte(() => true);
  st.setItem(SESSION, json({ jeton: 't', client: 3, srv: 'https://s', gen: 'g2' }));
  b.e.verifier();
  assert.equal(session.getItem('qvt-rouvrir-compte'), '1');
  const c = demarrer(st, { session });
  assert.equal(c.e.outils.rouvrirCompte, true);
  assert.equal(session.getItem('qvt-rouvrir-compte'), null);
  assert.equal(demarrer(st, { session }).e.outils.rouvrirCompte, false);
  // A new generation of the same account is a change too.
  st.setItem(SESSION, json({ jeton: 't', client: 3, srv: 'https://s', gen: 'g3' }));
  assert.equal(c.e.outils.aJour(), false);
  assert.equal(c.e.outils.recharger(true), true);
  assert.equal(c.e.outils.recharger(true), false);
});

test('the hint of a sign-in record', () => {
  const { e } = demarrer();
  assert.deepEqual(e.outils.indiceDe({ email: 'a@b.fr', client: 12, raison_sociale: 'Piscines Sud', jeton: 'secret' }),
    { email: 'a@b.fr', client: '12', raison_sociale: 'Piscines Sud' });
  assert.deepEqual(e.outils.indiceDe(null), { email: '' });
});
