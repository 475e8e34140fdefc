// Spreadsheet and CSV files through the WebAssembly engine and the page's
// own file-reading code (www/app/articles/tableur.js, as staged), with the
// workbooks the engine writes read back by two independent readers from npm.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { moteur, RACINE, WWW } = require('./moteur.cjs');

require(path.join(WWW, 'app/articles/tableur.js'));
const T = globalThis.QV_TABLEUR;
const fixture = (f) => new Uint8Array(fs.readFileSync(path.join(RACINE, 'tests/tableur', f)));

test('a chosen file is read as a workbook or as text by its first bytes', async () => {
  const m = await moteur();
  const x = T.lireOctets(m, 'exceljs-tarif.xlsx', fixture('exceljs-tarif.xlsx'));
  assert.equal(x.genre, 'classeur');
  assert.deepEqual(x.lignes[1].split('\t'), ['SKM-1', 'Skimmer grande buse', '89.9', '46188', '107.88']);
  const c = T.lireOctets(m, 'tarif.csv', fixture('windows1252-cr.csv'));
  assert.deepEqual([c.genre, c.encodage, c.lignes.length], ['texte', 'windows-1252', 4]);
  assert.equal(c.lignes[3], 'PMP-1;Pompe « Éco » 1 CV;1 234,50;u');
  assert.equal(T.lireOctets(m, 'a.csv', fixture('utf8-bom-crlf.csv')).lignes[0], 'Code;Désignation;Prix HT;Unité');
  // A damaged workbook: the message names the file; the code tells the caller why.
  const abime = fixture('libreoffice-tarif.xlsx').slice(0, 4000);
  assert.throws(() => T.lireOctets(m, 'fournisseur.xlsx', abime), (e) => e.code === 'zip' && e.message.startsWith('« fournisseur.xlsx » : '));
});

test('lireFichier reads a File, and a file that cannot be read fails with its name', async () => {
  globalThis.QV_MOTEUR = await moteur();
  try {
    const f = new File([fixture('utf8-lf.csv')], 'prix.csv');
    assert.equal((await T.lireFichier(f)).lignes.length, 4);
    const casse = { name: 'perdu.xlsx', arrayBuffer: () => Promise.reject(new Error('NotReadableError')) };
    await assert.rejects(T.lireFichier(casse), (e) => e.code === 'lecture' && e.message.includes('« perdu.xlsx »'));
  } finally {
    delete globalThis.QV_MOTEUR;
  }
});

test('workbooks written by the engine are read by SheetJS and exceljs as written', async () => {
  const m = await moteur();
  const table = [['Code', 'Désignation', 'Prix HT', 'Stock'], ['LIN-75', 'Liner <75/100> & "armé"', 12.5, 3], ['  marge', 'é€œ', -0.1, 1e21]];
  const blob = T.classeur(m, table);
  assert.equal(blob.type, T.TYPES.xlsx);
  const octets = Buffer.from(await blob.arrayBuffer());
  // Byte for byte the same each time.
  assert.deepEqual(Buffer.from(await T.classeur(m, table).arrayBuffer()), octets);
  const XLSX = require('xlsx');
  const wb = XLSX.read(octets, { type: 'buffer', cellStyles: true });
  assert.deepEqual(wb.SheetNames, ['Articles']);
  assert.deepEqual(XLSX.utils.sheet_to_json(wb.Sheets.Articles, { header: 1 }), table);
  const ExcelJS = require('exceljs');
  const e = new ExcelJS.Workbook();
  await e.xlsx.load(octets);
  const ws = e.worksheets[0];
  assert.equal(ws.getCell('C2').value, 12.5);
  assert.equal(ws.getCell('C2').numFmt, '0.00');
  assert.equal(ws.getCell('A1').font.bold, true);
  assert.equal(ws.getCell('A3').value, '  marge');
  assert.equal(ws.views[0].state, 'frozen');
  assert.throws(() => T.classeur(m, [Array(27).fill('x')]), (e) => e.code === 'colonnes');
  const csv = T.csv(m, [['a;b', 1.5]], 'articles');
  assert.equal(csv.type, 'text/csv;charset=utf-8');
  assert.equal(Buffer.from(await csv.arrayBuffer()).toString('utf8'), '\ufeff"a;b";1,5\r\n');
});

test('numbers written to a workbook come back as JavaScript writes them', async () => {
  const m = await moteur();
  let s = 7;
  const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
  const valeurs = [0.1 + 0.2, 1e21, 1e-7, 5e-324, -1.5e300, 123456789.125];
  for (let i = 0; i < 500; i++) valeurs.push((alea() - 0.5) * 10 ** Math.floor(alea() * 40 - 20));
  const rangs = [];
  for (let i = 0; i < valeurs.length; i += 20) rangs.push(valeurs.slice(i, i + 20));
  const r = m.appeler('classeur-ecrire', { table: rangs });
  const lu = m.appeler('classeur-lire', { base64: r.base64 }).texte.split('\n').map((l) => l.split('\t'));
  assert.deepEqual(lu, rangs.map((l) => l.map(String)));
});

test('random bytes never break the reader: an answer or a failure with a message', async () => {
  const m = await moteur();
  const base = fixture('exceljs-tarif.xlsx');
  let s = 99;
  const alea = (n) => ((s = (s * 1103515245 + 12345) % 2147483648) % n);
  for (let i = 0; i < 300; i++) {
    const o = base.slice(0, base.length - alea(64));
    for (let k = 0; k < 1 + alea(4); k++) o[alea(o.length)] = alea(256);
    const r = m.appelerOctets('classeur-lire', { nom: 'f.xlsx' }, o);
    assert.ok(typeof r.texte === 'string' || (['zip', 'feuille', 'xml'].includes(r.erreur) && r.message.includes('« f.xlsx »')), JSON.stringify(r));
  }
  assert.equal(m.appeler('version', {}).version.length > 0, true);
});
