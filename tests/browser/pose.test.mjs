// The laid-area supply mode on the calculator screen, in a real browser
// against the real host: the mode card's own texts, the used m² the user may
// replace for the pool, how long his figure lasts, and the blocked quote.
import test from 'node:test';
import assert from 'node:assert/strict';

import { banc, calcul, stocke, visible, taper, ORIGINE } from './ecran-outils.mjs';
import { auMetre } from './lib.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

// A pool no calculator describes (a bought polyester step): the used m² stand in.
async function bassinSansContour(p) {
  await p.evaluate(() => {
    const pr = window.__ecran.projet();
    Object.assign(pr, { shape: 'rect', L: 8, l: 4, fond: 'plat', h1: 1.25, h2: 1.25, angles: 'vif', debFond: 0,
      fab: 'cgt', gamme: 'aquacolor', coloris: 'Adriatic Blue', laize: '1.65', fondMeme: true, accroche: 'tole', pose: 'tension' });
    pr.items = [{ type: 'poly', forme: 'droit', w: 1.6, p: 1.2, n: 4 }];
    pr.opts.fournir = true;
    window.__ecran.rafraichir();
  });
  await p.click('#m2PoseChoix [data-memb="posee"]');
}

const champZone = (zone) => `#m2PoseSaisies [data-pose-i="${zone}"][data-pose-zone="${zone}"] input`;

test('the used m² of the pool may be replaced, and the figure lasts until the pool changes', async () => {
  const p = await b.page();
  await bassinSansContour(p);
  assert.equal((await stocke(p)).opts.memb, 'posee');
  assert.equal(await visible(p, '#m2PoseRepli'), true);
  assert.match(await p.innerText('#m2PoseRepli'), /^Chiffrage automatique : les lignes signalées reprennent des m² consommés/);
  const c0 = await calcul(p);
  const murs0 = c0.libresPose.find((e) => e.i === 'murs');
  assert.equal(await p.getAttribute(champZone('murs'), 'placeholder'), murs0.consomme.toFixed(2).replace('.', ','));
  assert.match(await p.innerText('#m2PoseSaisies'), /Parois/);

  await taper(p, champZone('murs'), '50,5');
  const s = await stocke(p);
  assert.deepEqual(s.opts.m2PoseChantier, { cle: murs0.cle, zones: { murs: { mode: 'manuel', qte: 50.5 } } });
  const c1 = await calcul(p);
  assert.equal(c1.surfacesPose.murs, 50.5);
  assert.equal(await p.inputValue(champZone('murs')), '50,5', 'the field keeps what was typed');

  // Options of the quote leave it alone; the pool's length voids it.
  await p.click('[data-o="rails"]');
  assert.equal((await calcul(p)).surfacesPose.murs, 50.5);
  await taper(p, '[data-k="L"]', '9');
  const c2 = await calcul(p);
  const murs2 = c2.libresPose.find((e) => e.i === 'murs');
  assert.equal(murs2.automatique, true);
  assert.equal(c2.surfacesPose.murs, murs2.consomme);
  assert.equal(await p.inputValue(champZone('murs')), '', 'the field is empty again, the used m² as placeholder');

  // Emptying the field brings the used m² back.
  await taper(p, champZone('fond'), '30');
  assert.equal((await calcul(p)).surfacesPose.fond, 30);
  await taper(p, champZone('fond'), '');
  const c3 = await calcul(p);
  assert.equal(c3.libresPose.find((e) => e.i === 'fond').automatique, true);
  await p.close();
});

test('a pool without its width blocks the quote; pieces need no entry', async () => {
  const p = await b.page();
  await bassinSansContour(p);
  await taper(p, '[data-k="l"]', '0');
  const c = await calcul(p);
  assert.equal(c.devisPoseIncomplet, true);
  assert.deepEqual(c.devis, []);
  assert.equal(await visible(p, '#m2PoseCarte [data-mode-bloque]'), true);
  assert.equal(await visible(p, '#m2PoseSaisies'), false);

  // The plain pool is described by its pieces: nothing to type, no note.
  await p.evaluate(() => { window.__ecran.projet().items = []; window.__ecran.rafraichir(); });
  await taper(p, '[data-k="l"]', '4');
  const d = await calcul(p);
  assert.equal(d.devisPoseIncomplet, false);
  assert.ok(d.surfacesPose.fond > 0 && d.surfacesPose.murs > 0);
  assert.deepEqual(d.libresPose, []);
  assert.equal(await visible(p, '#m2PoseCarte [data-mode-bloque]'), false);
  assert.equal(await visible(p, '#m2PoseRepli'), false);
  assert.equal(await visible(p, '#m2PoseSaisies'), false);
  await p.close();
});

const LANGUES = [
  ['en', 'Membrane supply', 'Automatic estimate:', 'Walls'],
  ['de', 'Materiallieferung', 'Automatische Kalkulation:', 'Wände'],
  ['es', 'Suministro de membrana', 'Cálculo automático:', 'Paredes'],
  ['it', 'Fornitura della membrana', 'Calcolo automatico:', 'Pareti'],
];
test('the card speaks the interface language with its own texts', async () => {
  const p = await b.page();
  for (const [lang, titre, repli, murs] of LANGUES) {
    await p.goto(`${ORIGINE}/?lang=${lang}`, { timeout: 60000 });
    await p.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
    await auMetre(p);
    await bassinSansContour(p);
    assert.equal((await p.innerText('#h-m2pose')).split('\n')[0].trim().startsWith(titre), true, lang);
    assert.ok((await p.innerText('#m2PoseRepli')).startsWith(repli), lang);
    assert.match(await p.innerText('#m2PoseSaisies'), new RegExp(murs), lang);
  }
  await p.close();
});
