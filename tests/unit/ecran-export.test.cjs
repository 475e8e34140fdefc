// The quote-lines export of the calculator page: rows, CSV and tab-separated
// text, file names. Pure functions of www/app/ecran/export.js.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const { rangees, versCsv, versTsv, nomFichier } = require(path.resolve(__dirname, '../../www/app/ecran/export.js'));

const nombre = (x, d) => new Intl.NumberFormat('fr-FR', { minimumFractionDigits: d, maximumFractionDigits: d, useGrouping: false }).format(x);
const sections = [
  { nom: 'Main d’œuvre', lignes: [{ code: 'KVPPARTICU', lib: 'Pose membrane PVC armé, bassin (matière consommée)', qte: 71.234, unite: 'm²', pu: 30, tot: 2137.02 }] },
  { nom: 'Autres articles', lignes: [
    { code: 'X1', lib: '=HYPERLINK("http://x";"clic")', qte: 2, unite: 'u', pu: 1234.5, tot: 2469, extra: true },
    { code: '', lib: 'Ligne "libre"; avec\nretour', qte: 1, unite: 'forfait', pu: -5, tot: -5, extra: true },
  ] },
];
const opts = { T: (s) => s, code: (l) => (l.extra ? l.code : 'C-' + l.code), nombre, tva: '5.5' };

test('rows: header, one row per line, an empty row between sections, units and numbers as a spreadsheet reads them', () => {
  const r = rangees(sections, opts);
  assert.deepEqual(r[0], ['Section', 'Article', 'Désignation', 'Qté', 'U', 'Pu HT', 'Remise %', 'Total HT', 'TVA']);
  assert.deepEqual(r[1], ['Main d’œuvre', 'C-KVPPARTICU', 'Pose membrane PVC armé, bassin (matière consommée)', '71,23', 'M2', '30,00', '0,00', '2137,02', '5.5']);
  assert.deepEqual(r[2], ['', '', '', '', '', '', '', '', '']);
  assert.equal(r[3][3], '2', 'a count has no decimals');
  assert.equal(r[3][4], 'U');
  assert.equal(r[3][5], '1234,50', 'no thousands separator');
  assert.equal(r[4][4], 'U', 'forfait is written U');
  assert.equal(r[4][5], '-5,00', 'a figure the page writes is left alone');
  assert.equal(r.length, 5);
});

test('a typed text that a spreadsheet would run as a formula starts with an apostrophe', () => {
  const r = rangees([{ nom: 'S', lignes: [
    { code: '+1', lib: '@SUM(A1)', qte: 1, unite: 'u', pu: 0, tot: 0, extra: true },
    { code: '-2', lib: '=1+1', qte: 1, unite: 'u', pu: 0, tot: 0, extra: true },
    { code: 'ok', lib: 'Feutre =270', qte: 1, unite: 'u', pu: 0, tot: 0, extra: true },
  ] }], opts);
  assert.deepEqual(r.slice(1).map((x) => [x[1], x[2]]), [["'+1", "'@SUM(A1)"], ["'-2", "'=1+1"], ['ok', 'Feutre =270']]);
});

test('CSV: byte-order mark, ";" separator, quoted fields, CR LF after every line', () => {
  const csv = versCsv(rangees(sections, opts));
  assert.ok(csv.startsWith('\uFEFFSection;Article;'));
  assert.ok(csv.endsWith('\r\n'));
  const lignes = csv.slice(1).split('\r\n');
  assert.equal(lignes.length, 6, 'five rows and the empty text after the last CR LF');
  assert.ok(csv.includes(`"'=HYPERLINK(""http://x"";""clic"")"`), 'quotes doubled, field enclosed');
  assert.ok(csv.includes('"Ligne ""libre""; avec\nretour"'));
  assert.equal(lignes[2], ';;;;;;;;');
});

test('copy: tabs between fields, line feeds between rows, no field breaks the grid', () => {
  const tsv = versTsv(rangees(sections, opts));
  const lignes = tsv.split('\n');
  assert.equal(lignes.length, 5);
  for (const l of lignes) assert.equal(l.split('\t').length, 9);
  assert.ok(lignes[4].includes('Ligne "libre"; avec retour'));
});

test('file name: accents removed, other characters folded into "-", "client" when nothing is left', () => {
  assert.equal(nomFichier('Devis-PVC', 'Élodie & Fils', '2026-03-04', 'csv'), 'Devis-PVC-Elodie-Fils-2026-03-04.csv');
  assert.equal(nomFichier('Devis-PVC', '', '2026-03-04', 'csv'), 'Devis-PVC-client-2026-03-04.csv');
  assert.equal(nomFichier('Devis-PVC', 'Ωμέγα', '2026-03-04', 'csv'), 'Devis-PVC-client-2026-03-04.csv');
  assert.equal(nomFichier('Devis-PVC', '../../etc/passwd', 'd', 'csv'), 'Devis-PVC-etc-passwd-d.csv');
  assert.equal(nomFichier('Devis-PVC', 'Jean_Dupont-2', 'd', 'csv'), 'Devis-PVC-Jean_Dupont-2-d.csv');
});
