// Environment adapters: the downloads facade with a simulated Android bridge,
// layout queries rewritten for the phone layout, the page reveal's safety
// timer, and data tables labelled as cards.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc, ORIGINE } from './ecran-outils.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

// A bridge object as the Android shell exposes it; its answers are scripted.
const PONT = () => {
  window.__pont = { appels: [], partages: 0, reponse: '/storage/Download/Devis.csv' };
  window.AndroidApp = {
    save: (nom, b64, mime) => { window.__pont.appels.push({ nom, b64, mime }); return window.__pont.reponse; },
    shareLast: () => { window.__pont.partages++; },
  };
};

test('Android: the bridge saves, a notice offers to share; an error answer fails the save', async () => {
  const p = await b.nav.newPage();
  await p.addInitScript(PONT);
  await p.goto(`${ORIGINE}/?lang=fr`);
  await p.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  assert.equal(await p.evaluate(() => document.documentElement.classList.contains('interface-android')), true);
  assert.equal(await p.evaluate(() => window.mediaInterface('(max-width: 760px)').matches), true, 'phone layout at any width');
  assert.equal(await p.evaluate(() => window.mediaInterface('(min-width:761px)').matches), false);

  const r = await p.evaluate(() => window.quorin.use('downloads').save({ filename: 'a.csv', data: 'é;1' }));
  assert.deepEqual(r, { chemin: '/storage/Download/Devis.csv' });
  const appel = await p.evaluate(() => window.__pont.appels[0]);
  assert.equal(appel.mime, 'text/csv');
  assert.equal(Buffer.from(appel.b64, 'base64').toString('utf8'), 'é;1');
  assert.equal(await p.innerText('.qv-avis-android .qv-avis-texte'), '/storage/Download/Devis.csv');
  // A second save replaces the bar; the back action closes it.
  await p.evaluate(() => window.quorin.use('downloads').save({ filename: 'b.pdf', data: new Blob(['x'], { type: 'application/pdf;x=1' }) }));
  assert.equal(await p.$$eval('.qv-avis-android', (l) => l.length), 1);
  assert.equal(await p.evaluate(() => window.__pont.appels[1].mime), 'application/pdf');
  assert.equal(await p.evaluate(() => window.onAndroidBack()), true);
  assert.equal(await p.$$eval('.qv-avis-android', (l) => l.length), 0);
  await p.evaluate(() => window.quorin.use('downloads').save({ filename: 'c.bin' }));
  assert.equal(await p.evaluate(() => window.__pont.appels[2].mime), 'application/octet-stream');
  await p.click('.qv-avis-partager');
  assert.equal(await p.evaluate(() => window.__pont.partages), 1);
  assert.equal(await p.$$eval('.qv-avis-android', (l) => l.length), 0);

  const echec = await p.evaluate(() => {
    window.__pont.reponse = 'Erreur : stockage plein';
    return window.quorin.use('downloads').save({ filename: 'd.json', data: '{}' }).then(() => 'ok', (e) => e.message);
  });
  assert.equal(echec, 'Erreur : stockage plein');
  assert.equal(await p.$$eval('.qv-avis-android', (l) => l.length), 0, 'no bar after a failure');
  assert.equal(await p.evaluate(() => { try { window.quorin.use('autre'); return 'ok'; } catch (e) { return e.message; } }), 'indisponible');
  await p.close();
});

test('the page is revealed after 3 s even when the application script fails', async () => {
  const p = await b.nav.newPage();
  await p.route('**/app/ecran/boucle.js', (r) => r.fulfill({ contentType: 'text/javascript', body: 'throw new Error("panne");' }));
  const t0 = Date.now();
  await p.goto(`${ORIGINE}/?lang=fr`);
  await p.waitForFunction(() => !document.documentElement.classList.contains('boot'), null, { timeout: 20000 });
  assert.ok(Date.now() - t0 >= 2500, 'revealed by the safety timer');
  await p.close();
});

test('tables of the form read as cards: each cell carries its column header', async () => {
  const p = await b.page();
  await p.waitForFunction(() => document.querySelector('#corpsAcc td[data-label]'));
  const labels = await p.$$eval('#corpsAcc tr:first-child td', (tds) => tds.map((td) => td.getAttribute('data-label')));
  assert.deepEqual(labels, ['Article', 'Qté', 'PU HT', 'Total HT']);
  assert.equal(await p.$eval('#tableAcc', (t) => t.classList.contains('tbl-cartes')), true);
  assert.equal(await p.$eval('#tableLignes', (t) => t.classList.contains('tbl-cartes')), false, 'the result sheet keeps its layout');
  assert.equal(await p.$eval('#extrasCorps tr', (tr) => tr.classList.contains('tbl-vide')), true);
  assert.deepEqual(p.erreursPage, []);
});
