// Spreadsheet and CSV files in the page as served by the host: a file the
// user chose read into lines (a workbook, a Windows-1252 CSV, a damaged
// workbook that fails with its name and leaves storage as it was), and the
// files the engine writes handed to the downloads facade with their types,
// in a browser (a real download) and through the Android bridge.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, stopHost, launchBrowser, openPage, moteurPret, RACINE, ORIGINE } from './lib.mjs';

const fixture = (f) => [...fs.readFileSync(path.join(RACINE, 'tests/tableur', f))];

let hote;
let nav;
let page;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
  page = await openPage(nav);
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

test('a chosen workbook or CSV file is read into lines; a damaged one fails with its name and stores nothing', async () => {
  const lire = (nom, octets) => page.evaluate(({ nom, octets }) => window.QV_TABLEUR.lireFichier(new File([new Uint8Array(octets)], nom))
    .then((r) => r, (e) => ({ code: e.code, message: e.message })), { nom, octets });
  const x = await lire('tarif.xlsx', fixture('libreoffice-tarif.xlsx'));
  assert.equal(x.genre, 'classeur');
  assert.equal(x.lignes[2], 'FEU-400\tFeutre 400 g/m² en rouleau\t3.9\t\t7.8');
  const c = await lire('tarif.csv', fixture('windows1252-cr.csv'));
  assert.deepEqual([c.genre, c.encodage, c.lignes[1]], ['texte', 'windows-1252', 'LIN-75;Liner 75/100e bleu;12,50;m²']);

  const avant = await page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort()));
  const e = await lire('fournisseur.xlsx', fixture('exceljs-tarif.xlsx').slice(0, 2500));
  assert.equal(e.code, 'zip');
  assert.match(e.message, /^« fournisseur\.xlsx » : ce n’est pas un classeur XLSX lisible/);
  assert.equal(await page.evaluate(() => JSON.stringify(Object.entries(localStorage).sort())), avant);
  assert.deepEqual(page.erreursPage, []);
});

test('a written workbook is downloaded as the engine made it', async () => {
  const [dl] = await Promise.all([
    page.waitForEvent('download'),
    page.evaluate(() => window.QV_TABLEUR.enregistrerClasseur('Articles.xlsx', [['Code', 'Prix'], ['LIN-75', 12.5]])),
  ]);
  assert.equal(dl.suggestedFilename(), 'Articles.xlsx');
  const octets = fs.readFileSync(await dl.path());
  const relu = await page.evaluate((o) => window.QV_TABLEUR.lireOctets(window.QV_MOTEUR, 'Articles.xlsx', new Uint8Array(o)).lignes, [...octets]);
  assert.deepEqual(relu, ['Code\tPrix', 'LIN-75\t12.5']);
});

test('the Android bridge receives the workbook and CSV files with their types', async () => {
  const p = await nav.newPage();
  await p.addInitScript(() => {
    window.__appels = [];
    window.AndroidApp = { save: (nom, b64, mime) => { window.__appels.push({ nom, b64, mime }); return '/storage/Download/' + nom; }, shareLast() {} };
  });
  await p.goto(`${ORIGINE}/?lang=fr`);
  await p.waitForFunction(() => window.QV_MOTEUR_PRET !== undefined);
  await moteurPret(p);
  await p.evaluate(() => window.QV_TABLEUR.enregistrerClasseur('Articles.xlsx', [['Code'], ['A']]));
  await p.evaluate(() => window.QV_TABLEUR.enregistrerCsv('Stock.csv', [['Code', 'Long.'], ['A;1', 12.5]], 'stock'));
  const appels = await p.evaluate(() => window.__appels);
  assert.deepEqual(appels.map((a) => [a.nom, a.mime]), [['Articles.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'], ['Stock.csv', 'text/csv']]);
  assert.equal(Buffer.from(appels[0].b64, 'base64').subarray(0, 4).toString('latin1'), 'PK\x03\x04');
  assert.equal(Buffer.from(appels[1].b64, 'base64').toString('utf8'), '\ufeffCode;Long.\r\n"A;1";12,5\r\n');
  await p.close();
});
