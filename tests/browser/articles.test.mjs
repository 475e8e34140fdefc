// The installer's article list and supplier price lists in the page as
// served by the host: a supplier workbook and an article CSV imported through
// the file inputs, their prices linked into the quote, an article found and
// added as an extra line, everything found again after a reload; bad files
// leave what is stored untouched.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, stopHost, launchBrowser, openPage, moteurPret, ORIGINE, axe } from './lib.mjs';
import { pret, projet, calcul, recommencer } from './ecran-outils.mjs';

let hote;
let nav;
let page;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
  page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await pret(page);
  await recommencer(page);
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

const stockage = () => page.evaluate(() => JSON.stringify(Object.entries(localStorage).filter(([k]) => /catalogue|fournisseurs/.test(k)).sort()));

async function classeur(table) {
  const b64 = await page.evaluate((t) => window.QV_MOTEUR.appeler('classeur-ecrire', { table: t }).base64, table);
  return Buffer.from(b64, 'base64');
}

test('a supplier workbook and an article CSV reach the quote, the search adds a line, a reload keeps everything', async () => {
  const xlsx = await classeur([
    ['Code Tovelisk', 'Fournisseur', 'Code article fournisseur', 'Désignation', 'Unité', 'Prix d’achat HT'],
    ['158498', 'Piscines Dupont', 'BD-9', 'Bandelette 9 mm', 'ml', 0.85],
    ['SIKA', 'Négoce Sud', 'SK-1', 'Mastic', 'u', 6.2],
    ['KVPPARTICU', 'Négoce Sud', 'X', '', '', 1],
  ]);
  await page.setInputFiles('#fournFile', { name: 'tarif-dupont.xlsx', mimeType: 'application/octet-stream', buffer: xlsx });
  await page.waitForFunction(() => !document.getElementById('fournRapport').hidden);
  assert.equal(await page.textContent('#fournRapport'),
    '2 références fournisseur importées. 2 nouveaux fournisseurs : complétez leurs coordonnées ci-dessous.' +
    '1 lignes ignorées : ligne 4 (code Tovelisk inconnu)');
  assert.equal(await page.evaluate(() => window.__four.liste.length), 2);
  assert.match(await page.textContent('#fournEtat'), /^2 fournisseurs\.$/);
  // The suppliers card with its report, and a supplier's roll-tariff dialog.
  assert.deepEqual(await axe(page, '#carteFournisseurs'), []);
  await page.locator('#fournListe button', { hasText: 'Tarifs d’achat' }).first().click();
  await page.waitForFunction(() => document.getElementById('dlgRouleau')?.open);
  assert.deepEqual(await axe(page, '#dlgRouleau'), []);
  await page.click('#rlFermer');
  await page.waitForFunction(() => !document.getElementById('dlgRouleau')?.open);
  // Typing in a supplier's card keeps every character and the focus; the
  // field is stored at each keystroke.
  const contact = page.locator('#fournListe .fourn-carte').first().locator('input').nth(1);
  await contact.pressSequentially('Jean Martin');
  assert.equal(await contact.inputValue(), 'Jean Martin');
  assert.ok(await contact.evaluate((el) => el === document.activeElement));
  assert.equal(await page.evaluate(() => window.__four.liste[0].contact), 'Jean Martin');

  const csv = 'Code;Désignation;Unité;Prix HT\nKVPPARTICU;Pose liner armé;m²;42\nCOL5;Colle PVC bidon 5 L;u;8,50\n__proto__;Article spécial;u;3\n';
  await page.setInputFiles('#catFile', { name: 'mes-articles.csv', mimeType: 'text/csv', buffer: Buffer.from(csv) });
  await page.waitForFunction(() => !document.getElementById('catRapport').hidden);
  assert.match(await page.textContent('#catRapport'), /^3 articles importés\. Séparateur : point-virgule\. Ligne d’en-tête reconnue\. 1 lignes du devis liées automatiquement\./);
  assert.match(await page.textContent('#catEtat'), /^3 articles · importé le \d{4}-\d\d-\d\d \(mes-articles\.csv\)$/);
  const p = await projet(page);
  assert.equal(p.tarifs.KVPPARTICU, 42);
  assert.equal(p.libs.KVPPARTICU, 'Pose liner armé');
  const c = await calcul(page);
  const ligne = c.devis.find((l) => l.code === 'KVPPARTICU');
  assert.ok(ligne, 'the labour line of the quote');
  assert.equal(ligne.pu, 42);

  // The hint beside the linked line of the grid.
  assert.match(await page.evaluate(() => window.QV_ARTICLES.note('KVPPARTICU')), /^catalogue : Pose liner armé \(m²\)$/);

  await page.fill('#extraRecherche', 'colle bidon');
  await page.waitForSelector('#extraResultats button.resultat');
  await page.click('#extraResultats button.resultat');
  await page.waitForFunction(() => (window.__ecran.projet().extras || []).some((x) => x.code === 'COL5'));
  const cx = await calcul(page);
  assert.ok(cx.devis.some((l) => l.extra && l.code === 'COL5' && l.pu === 8.5));
  await page.fill('#extraRecherche', '__proto__');
  await page.waitForSelector('#extraResultats button.resultat');
  assert.match(await page.textContent('#extraResultats'), /Article spécial/);
  await page.fill('#extraRecherche', '');

  // A bad file afterwards changes nothing stored.
  const avant = await stockage();
  await page.setInputFiles('#catFile', { name: 'faux.xlsx', mimeType: 'application/octet-stream', buffer: Buffer.from('PK\x03\x04abimé') });
  await page.waitForFunction(() => /Excel/.test(document.getElementById('catRapport').textContent));
  await page.setInputFiles('#catFile', { name: 'mauvais.csv', mimeType: 'text/csv', buffer: Buffer.from('A;B;u;12,5O\n') });
  await page.waitForFunction(() => /mauvais\.csv/.test(document.getElementById('catRapport').textContent));
  assert.equal(await stockage(), avant);
  assert.equal((await projet(page)).tarifs.KVPPARTICU, 42);

  await page.waitForFunction(() => !window.__ecran.sauvegardeEnAttente());
  await page.reload();
  await page.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined);
  await moteurPret(page);
  await pret(page);
  assert.equal(await page.evaluate(() => window.QV_ARTICLES.liste().length), 3);
  assert.equal(await page.evaluate(() => window.__four.liste.length), 2);
  assert.equal(await page.evaluate(() => window.__four.liste[0].contact), 'Jean Martin');
  assert.match(await page.textContent('#catEtat'), /^3 articles/);
  const p2 = await projet(page);
  assert.ok(p2.extras.some((x) => x.code === 'COL5'));
  const c2 = await calcul(page);
  assert.equal(c2.devis.find((l) => l.code === 'KVPPARTICU').pu, 42);
  await page.fill('#extraRecherche', 'spécial');
  await page.waitForSelector('#extraResultats button.resultat');
  assert.deepEqual(page.erreursPage, []);
});

test('a supplier-tariff backup downloads, and restoring it twice adds nothing the second time', async () => {
  const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#sauvFaire')]);
  assert.match(dl.suggestedFilename(), /^TOVELISK-tarifs-fournisseurs-\d{4}-\d\d-\d\d\.json$/);
  const fs = await import('node:fs');
  const texte = fs.readFileSync(await dl.path(), 'utf8');
  assert.equal(JSON.parse(texte).format, 'tovelisk-fournisseurs');
  await page.setInputFiles('#sauvFichier', { name: 'b.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
  await page.waitForFunction(() => /Fournisseurs à ajouter/.test(document.getElementById('sauvMsg').textContent));
  assert.equal(await page.textContent('#sauvMsg'),
    'Aucune donnée existante ne sera remplacée. · Fournisseurs à ajouter : 0 · Tarifs à ajouter : 0 · Tarifs en conflit ou non attribués : 0 · Fournisseurs ambigus : 0');
  assert.equal(await page.isDisabled('#sauvConfirmer'), true);
  await page.setInputFiles('#sauvFichier', { name: 'autre.json', mimeType: 'application/json', buffer: Buffer.from('{"format":"x","version":1}') });
  await page.waitForFunction(() => /Sauvegarde non reconnue/.test(document.getElementById('sauvMsg').textContent));
  await page.evaluate(() => localStorage.removeItem(window.QVT_CLE('quilventaro-fournisseurs')));
  await page.evaluate(() => window.QV_MOTEUR.appeler('articles-charger', { fournisseurs: null }));
  await page.setInputFiles('#sauvFichier', { name: 'b.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
  await page.waitForFunction(() => /Fournisseurs à ajouter : 2/.test(document.getElementById('sauvMsg').textContent));
  assert.equal(await page.isDisabled('#sauvConfirmer'), false);
  await page.click('#sauvConfirmer');
  await page.waitForFunction(() => /Tarifs fournisseurs restaurés/.test(document.getElementById('sauvMsg').textContent));
  const four = await page.evaluate(() => JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-fournisseurs'))));
  assert.equal(four.liste.length, 2);
  assert.deepEqual(page.erreursPage, []);
});
