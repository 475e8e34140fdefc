// Bad input in every numeric field, the quote CSV as downloaded, and a reload
// that finds everything again.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';

import { banc, stocke, taper, texteEcran, pret, calcul } from './ecran-outils.mjs';

const b = banc();
test.before(b.demarrer);
test.after(b.arreter);

const MAUVAIS = ['abc', '  ', '12,5,3', '-4', '1e308', '99999999999'];

test('bad input: the form keeps what was typed, the sheet never shows NaN, reload keeps every text', async () => {
  const p = await b.page();
  await p.click('[data-ajout="plage"]');
  await p.check('#elements [data-el="0"] [data-f="detail"]');
  await p.click('#extraLibre');
  await p.click('#grille summary');
  // Every visible numeric field of the form, the element cards (with the
  // per-step fields), the extra lines and the tables.
  const champs = await p.$$eval('input[inputmode="decimal"]', (els) => els
    .filter((el) => !el.disabled && !el.readOnly && (el.offsetWidth || el.offsetHeight))
    .map((el) => {
      const attrs = ['data-k', 'data-o', 'data-i', 'data-f', 'data-hck', 'data-gik', 'data-xf', 'data-t', 'data-aq'].filter((a) => el.hasAttribute(a));
      return attrs.map((a) => `[${a}="${el.getAttribute(a)}"]`).join('');
    }));
  assert.ok(champs.length > 40, `numeric fields found: ${champs.length}`);
  const tapes = {};
  champs.forEach((sel, k) => { tapes[sel] = MAUVAIS[k % MAUVAIS.length]; });
  for (const [sel, texte] of Object.entries(tapes)) {
    if (!(await p.$(sel)) || !(await p.isVisible(sel))) continue;
    await p.fill(sel, texte);
    assert.equal(await p.$eval(sel, (el) => el.value), texte, `${sel} keeps what was typed`);
  }
  const ecran = await texteEcran(p);
  assert.doesNotMatch(ecran, /NaN|undefined|Infinity|\[object/);
  const c = await calcul(p);
  assert.ok(Array.isArray(c.warns) && c.warns.length > 0, 'the engine reports the odd figures');
  assert.equal(await p.isVisible('#alertes'), true);
  for (const w of c.warns.slice(0, 3)) assert.ok(ecran.includes(w.replace(/<[^>]*>/g, '').slice(0, 30)), `message shown: ${w}`);

  const avant = await stocke(p);
  await p.reload({ timeout: 60000 });
  await pret(p);
  await p.click('#grille summary');
  const apres = await stocke(p);
  for (const [sel, texte] of Object.entries(tapes)) {
    if (!(await p.$(sel)) || !(await p.isVisible(sel))) continue;
    const v = await p.$eval(sel, (el) => el.value);
    // Prices are numbers in the record: an unreadable one is 0, shown empty;
    // an extra line shows the price its quote line was given.
    if (sel.startsWith('[data-t=') || sel === '[data-xf="pu"]') continue;
    // Typed supply quantities are stored trimmed.
    assert.equal(v, sel.startsWith('[data-aq=') ? texte.trim() : texte, `${sel} after reload`);
  }
  assert.deepEqual(apres.items, avant.items);
  assert.doesNotMatch(await texteEcran(p), /NaN|undefined|Infinity/);
  assert.deepEqual(p.erreursPage, []);
});

test('user data is inserted as text: markup typed in a name or a free line stays text', async () => {
  const p = await b.page();
  const piege = '<img src=x onerror="window.__pwned=1">';
  await p.fill('[data-c="nom"]', piege);
  await p.click('#extraLibre');
  await p.fill('#extrasCorps [data-xf="lib"]', piege);
  await taper(p, '#extrasCorps [data-xf="pu"]', '10');
  await p.waitForFunction((t) => document.getElementById('corpsLignes').innerText.includes(t), piege);
  assert.equal(await p.evaluate(() => window.__pwned), undefined);
  assert.equal(await p.$$eval('#feuille img, #extrasBox img', (l) => l.length), 0);
  assert.ok((await p.innerText('#corpsLignes')).includes(piege));
});

test('CSV export: the file as downloaded, and the copy of the same rows', async () => {
  const p = await b.page();
  await p.fill('[data-c="nom"]', 'Élodie & Fils');
  await p.fill('[data-c="date"]', '2026-03-04');
  await p.click('#grille summary');
  await taper(p, '#corpsTarifs [data-t="KVPPARTICU"]', '30');
  await p.click('#extraLibre');
  await p.fill('#extrasCorps [data-xf="lib"]', '=SOMME(A1:A9)');
  await taper(p, '#extrasCorps [data-xf="pu"]', '12,5');
  await p.click('[data-o="depose"]');
  const [dl] = await Promise.all([p.waitForEvent('download'), p.click('#btnCsv')]);
  assert.equal(dl.suggestedFilename(), 'Devis-PVC-Elodie-Fils-2026-03-04.csv');
  const brut = fs.readFileSync(await dl.path());
  assert.deepEqual([...brut.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'UTF-8 byte-order mark');
  const texte = brut.toString('utf8').slice(1);
  assert.ok(texte.endsWith('\r\n'));
  const lignes = texte.split('\r\n').slice(0, -1);
  assert.equal(lignes[0], 'Section;Article;Désignation;Qté;U;Pu HT;Remise %;Total HT;TVA');
  const pose = lignes.find((l) => l.startsWith('Main d’œuvre;') && l.includes('Pose membrane'));
  assert.match(pose, /;M2;30,00;0,00;\d+,\d\d;20$/);
  assert.ok(lignes.includes(";;;;;;;;"), 'an empty row between sections');
  assert.ok(lignes.some((l) => l.startsWith("Autres articles;;'=SOMME(A1:A9);1;U;12,50;0,00;12,50;20")), 'a formula-like label is neutralised');
  assert.ok(lignes.some((l) => l.startsWith('Option dépose et évacuation;')));
  await p.waitForFunction(() => document.getElementById('msgExport').textContent === 'Fichier CSV enregistré');

  await b.nav.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(p.url()).origin });
  await p.click('#btnCopier');
  await p.waitForFunction(() => document.getElementById('msgExport').textContent === 'Lignes copiées');
  const copie = await p.evaluate(() => navigator.clipboard.readText());
  assert.equal(copie.split('\n')[0], 'Section\tArticle\tDésignation\tQté\tU\tPu HT\tRemise %\tTotal HT\tTVA');
  assert.equal(copie.split('\n').length, lignes.length);
  assert.deepEqual(p.erreursPage, []);
});

test('reload: the pool, elements, membrane, quote options and client are found again', async () => {
  const p = await b.page();
  await p.click('[data-shape="ovale"]');
  await taper(p, '[data-k="L"]', '9,2');
  await p.click('[data-ajout="bac"]');
  await p.selectOption('#fabSel', 'renolit');
  await p.click('[data-ctype="pro"]');
  await p.fill('[data-c="nom"]', 'Piscines du Lac');
  await taper(p, '[data-o="km"]', '42');
  const avantNet = (await calcul(p)).net;
  const avant = await stocke(p);
  await p.reload({ timeout: 60000 });
  await pret(p);
  assert.deepEqual(await stocke(p), avant);
  assert.equal(await p.$eval('[data-k="L"]', (el) => el.value), '9,2');
  assert.equal(await p.getAttribute('[data-shape="ovale"]', 'aria-pressed'), 'true');
  assert.equal(await p.$eval('#fabSel', (el) => el.value), 'renolit');
  assert.equal(await p.$eval('[data-c="nom"]', (el) => el.value), 'Piscines du Lac');
  assert.equal(await p.$eval('[data-o="km"]', (el) => el.value), '42');
  assert.equal(await p.$$eval('#elements .element', (l) => l.length), 2);
  assert.equal((await calcul(p)).net, avantNet);
  assert.deepEqual(p.erreursPage, []);
});

test('keystrokes save after the paint; a page going away at once still writes them', async () => {
  const p = await b.page();
  const taperSansAttendre = (valeurs) => {
    const el = document.querySelector('[data-k="L"]');
    for (const t of valeurs) { el.value = t; el.dispatchEvent(new Event('input', { bubbles: true })); }
    return window.__ecran.sauvegardeEnAttente();
  };
  const lu = () => (JSON.parse(localStorage.getItem('quilventaro-v1')) || {}).L;
  // The page hidden or left in the same task as the keystrokes.
  assert.deepEqual(await p.evaluate(([f, l]) => {
    const enAttente = (0, eval)(f)(['1', '12', '12,', '12,6']);
    const avant = (0, eval)(l)();
    window.dispatchEvent(new PageTransitionEvent('pagehide'));
    return [enAttente, avant === '12,6', (0, eval)(l)(), window.__ecran.sauvegardeEnAttente()];
  }, [String(taperSansAttendre), String(lu)]), [true, false, '12,6', false]);
  await p.evaluate((f) => { (0, eval)(f)(['9', '9,3']); location.reload(); }, String(taperSansAttendre));
  await pret(p);
  assert.equal(await p.$eval('[data-k="L"]', (el) => el.value), '9,3');
  // Left alone, the pending save lands by itself.
  await p.evaluate((f) => (0, eval)(f)(['7,4']), String(taperSansAttendre));
  assert.equal((await stocke(p)).L, '7,4');
  assert.deepEqual(p.erreursPage, []);
});

test('the result sheet keeps its rows while only figures change, and reads as a fresh one', async () => {
  const p = await b.page();
  await p.click('[data-ajout="plage"]');
  await p.click('[data-ajout="bac"]');
  await p.click('#extraLibre');
  await taper(p, '#extrasCorps [data-xf="pu"]', '35');
  const nb = await p.evaluate(() => { const l = [...document.getElementById('corpsLignes').rows]; l.forEach((tr) => { tr.__vu = 1; }); return l.length; });
  for (const t of ['9', '9,35', '12,1']) await p.fill('[data-k="L"]', t);
  await p.fill('[data-k="l"]', '4,25');
  const gardees = await p.evaluate(() => [...document.getElementById('corpsLignes').rows].filter((tr) => tr.__vu === 1).length);
  assert.ok(gardees >= nb - 4, `rows kept: ${gardees} of ${nb}`);
  const modifiee = await p.innerText('#corpsLignes');
  await p.reload({ timeout: 60000 });
  await pret(p);
  assert.equal(await p.innerText('#corpsLignes'), modifiee);
  assert.deepEqual(p.erreursPage, []);
});
