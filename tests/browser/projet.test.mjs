// The project record in the real page, through the host: saved under the key
// of its storage space, found again after a reload, other accounts kept apart,
// a full storage and damaged stored texts survived.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, stopHost, launchBrowser, openPage, moteurPret } from './lib.mjs';

let hote;
let nav;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

const SESSION = 'quilventaro-abonnement';

// The page once the application has loaded the record.
async function ouvrir() {
  const page = await openPage(nav);
  await pret(page);
  return page;
}
async function pret(page) {
  await page.waitForFunction(() => typeof window.__S === 'function' && window.__S() !== null, null, { timeout: 30000 });
}
async function recharger(page) {
  await page.reload();
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined);
  await moteurPret(page);
  await pret(page);
}
// Writes (or with `rec` null removes) the sign-in record in `page` and reloads
// it the way a sign-in does, and waits until `page` and each of `autres` (the
// other windows, reloaded by the storage event) are back, each once: no tab is
// left reloading when the test goes on or closes it.
async function changerSession(page, rec, autres = []) {
  const rechargees = [page, ...autres].map((p) => p.waitForEvent('load', { timeout: 20000 }));
  const demande = await page.evaluate(({ s, r }) => {
    if (r === null) localStorage.removeItem(s);
    else localStorage.setItem(s, JSON.stringify(r));
    return window.QVT_ESPACES.recharger(false);
  }, { s: SESSION, r: rec });
  assert.equal(demande, true);
  await Promise.all(rechargees);
  for (const p of [page, ...autres]) await pret(p);
}
const espace = (page) => page.evaluate(() => ({ ...window.QVT_ESPACE, cleProjet: window.QVT_CLE('quilventaro-v1') }));

test('the record edited through window.__S is found again after a reload, under its space\'s key', async () => {
  const page = await ouvrir();
  await page.evaluate(() => localStorage.clear());
  await recharger(page);
  assert.deepEqual(await espace(page), { mode: 'anonyme', cle: '', ident: null, client: null, srv: null, gen: null, cleProjet: 'quilventaro-v1' });
  assert.equal(await page.evaluate(() => window.__S().L), 8);

  const ecrit = await page.evaluate(() => {
    const p = window.__S();
    p.L = '9,75';
    p.client.nom = 'Dupont « Piscines »';
    p.inconnu = { garde: [1, 2] };
    return window.QV_PROJET.sauver();
  });
  assert.equal(ecrit, true);
  await recharger(page);
  const apres = await page.evaluate(() => ({ p: window.__S(), brut: JSON.parse(localStorage.getItem('quilventaro-v1')) }));
  assert.equal(apres.p.L, '9,75');
  assert.equal(apres.p.client.nom, 'Dupont « Piscines »');
  assert.deepEqual(apres.p.inconnu, { garde: [1, 2] });
  assert.equal(apres.brut.L, '9,75');

  // Signed in with an account: its own space, starting from the defaults.
  await page.evaluate((s) => localStorage.setItem(s, JSON.stringify({ jeton: 'j', email: 'a@b.fr', client: 12, srv: 'https://srv.test', gen: 'g1' })), SESSION);
  await recharger(page);
  const compte = await espace(page);
  assert.equal(compte.mode, 'compte');
  assert.equal(compte.cleProjet, 'qvt|https://srv.test|12|quilventaro-v1');
  assert.equal(await page.evaluate(() => window.__S().L), 8);
  await page.evaluate(() => { window.__S().L = '11'; window.QV_PROJET.sauver(); });
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qvt|https://srv.test|12|quilventaro-v1')).L), '11');
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('quilventaro-v1')).L), '9,75');

  // Signed out: the anonymous space again, with its own record.
  await page.evaluate((s) => localStorage.removeItem(s), SESSION);
  await recharger(page);
  assert.equal((await espace(page)).mode, 'anonyme');
  assert.equal(await page.evaluate(() => window.__S().L), '9,75');
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});

test('a sign-in in another window reloads this one on the new space', async () => {
  const a = await ouvrir();
  await a.evaluate((s) => { localStorage.removeItem(s); }, SESSION);
  await recharger(a);
  await a.evaluate(() => { window.__marque = 1; });
  const b = await ouvrir();
  await changerSession(b, { jeton: 'j2', email: 'c@d.fr', client: '34', srv: 'https://srv.test', gen: 'g2' }, [a]);
  assert.equal(await a.evaluate(() => window.__marque), undefined);
  assert.equal((await espace(a)).cleProjet, 'qvt|https://srv.test|34|quilventaro-v1');
  assert.equal((await espace(b)).cleProjet, 'qvt|https://srv.test|34|quilventaro-v1');
  // The sign-out in the other window brings this one back to the anonymous space.
  await a.evaluate(() => { window.__marque = 2; });
  await changerSession(b, null, [a]);
  assert.equal(await a.evaluate(() => window.__marque), undefined);
  assert.equal((await espace(a)).mode, 'anonyme');
  assert.deepEqual(a.erreursPage, []);
  await a.close();
  await b.close();
});

test('a full storage keeps the record in memory, silently', async () => {
  const page = await ouvrir();
  await page.evaluate((s) => localStorage.removeItem(s), SESSION);
  await recharger(page);
  const r = await page.evaluate(() => {
    // Fill the origin's storage for real, down to the last character.
    let n = 0;
    for (let taille = 1 << 20; taille >= 1; taille = Math.floor(taille / 2)) {
      for (;;) {
        try { localStorage.setItem('remplissage-' + n++, 'x'.repeat(taille)); } catch (e) { break; }
      }
    }
    const p = window.__S();
    p.client.notes = 'n'.repeat(4000);
    let leve = null;
    let ecrit;
    try { ecrit = window.QV_PROJET.sauver(); } catch (e) { leve = String(e); }
    if (window.__ecran && window.__ecran.recalculer) {
      try { window.__ecran.recalculer(); } catch (e) { leve = String(e); }
    }
    return { ecrit, leve, notes: window.__S().client.notes.length, stocke: JSON.parse(localStorage.getItem('quilventaro-v1')).client.notes || '' };
  });
  assert.deepEqual(r, { ecrit: false, leve: null, notes: 4000, stocke: '' });
  assert.equal(await page.evaluate(() => document.querySelector('[role="alert"]:not([hidden])')?.textContent || ''), '');
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('remplissage-')) localStorage.removeItem(k); });
  assert.equal(await page.evaluate(() => window.QV_PROJET.sauver()), true);
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});

test('damaged stored records: the defaults with whatever could be read, the text kept aside', async () => {
  const page = await ouvrir();
  await page.evaluate((s) => localStorage.removeItem(s), SESSION);
  const cas = [
    { texte: '{"L": "12,5", "items": [', attendu: { L: 8, shape: 'rect', nom: '' }, copie: true },
    { texte: '{"L":"12,5","shape":5,"client":{"nom":"Martin"},"items":"x"}', attendu: { L: '12,5', shape: 'rect', nom: 'Martin' }, copie: true },
    // "@@" becomes a lone surrogate inside the page (it would not survive the trip there).
    { texte: '{"L":"7","client":{"nom":"Du@@pont"}}', attendu: { L: '7', shape: 'rect', nom: 'Du\ufffdpont' }, copie: false },
    { texte: '[1,2,3]', attendu: { L: 8, shape: 'rect', nom: '' }, copie: true },
    { texte: '{"L": 1e400, "l": 3}', attendu: { L: 8, shape: 'rect', nom: '' }, copie: true },
  ];
  for (const c of cas) {
    await page.evaluate((t) => { localStorage.removeItem('quilventaro-v1-illisible'); localStorage.setItem('quilventaro-v1', t.replace('@@', String.fromCharCode(0xd800))); }, c.texte);
    await recharger(page);
    const r = await page.evaluate(() => ({
      L: window.__S().L, shape: window.__S().shape, nom: window.__S().client.nom,
      copie: localStorage.getItem('quilventaro-v1-illisible'), items: Array.isArray(window.__S().items),
    }));
    assert.deepEqual({ L: r.L, shape: r.shape, nom: r.nom }, c.attendu, c.texte);
    assert.equal(r.items, true);
    assert.equal(r.copie, c.copie ? c.texte : null, c.texte);
  }
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});

test('damaged records loaded one after another are all kept aside, newest first, five at most', async () => {
  const page = await ouvrir();
  await page.evaluate((s) => localStorage.removeItem(s), SESSION);
  await page.evaluate(() => { for (const k of Object.keys(localStorage)) if (k.startsWith('quilventaro-v1-illisible')) localStorage.removeItem(k); });
  const abime = (nom) => `{"L":"7","client":{"nom":"${nom}"},"items":"x"}`;
  // B comes back once: it moves to the front instead of taking a second place.
  for (const nom of ['A', 'B', 'C', 'B', 'D', 'E', 'F', 'G']) {
    await page.evaluate((t) => localStorage.setItem('quilventaro-v1', t), abime(nom));
    await recharger(page);
    assert.equal(await page.evaluate(() => window.__S().client.nom), nom);
  }
  const copies = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage)
    .filter((k) => k.startsWith('quilventaro-v1-illisible')).map((k) => [k, localStorage.getItem(k)])));
  assert.deepEqual(copies, {
    'quilventaro-v1-illisible': abime('G'),
    'quilventaro-v1-illisible-2': abime('F'),
    'quilventaro-v1-illisible-3': abime('E'),
    'quilventaro-v1-illisible-4': abime('D'),
    'quilventaro-v1-illisible-5': abime('B'),
  });
  // Loading again leaves them as they are.
  await recharger(page);
  assert.equal(await page.evaluate(() => localStorage.getItem('quilventaro-v1-illisible-5')), abime('B'));
  assert.deepEqual(page.erreursPage, []);
  await page.close();
});
