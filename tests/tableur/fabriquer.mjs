// How the committed workbooks of this folder were made (once; the files are
// the fixtures, this script is not run by the tests):
//   libreoffice-tarif.xlsx: soffice --headless --convert-to xlsx libreoffice-tarif.fods
//     (Debian's libreoffice-calc-nogui; two sheets, a date, formulas with their
//     cached values, merged cells, a cell of two paragraphs)
//   exceljs-tarif.xlsx: node tests/tableur/fabriquer.mjs, with exceljs from npm:
//     the first sheet in the workbook is stored as sheet2.xml (found only through
//     the relationships), shared strings with rich-text runs, a date, formulas
//     with results, merged cells, a gap in a row.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const ExcelJS = require('exceljs');
const ici = path.dirname(fileURLToPath(import.meta.url));

const wb = new ExcelJS.Workbook();
wb.creator = 'tests';
wb.created = wb.modified = new Date(Date.UTC(2026, 0, 1));
const brouillon = wb.addWorksheet('Brouillon');
brouillon.addRow(['brouillon, pas la première feuille']);
const tarif = wb.addWorksheet('Tarif');
tarif.orderNo = 0;  // first in the workbook, second part in the archive
tarif.addRow(['Réf.', 'Libellé', 'Prix', 'Date', 'TTC']);
tarif.addRow(['SKM-1', { richText: [{ text: 'Skimmer ' }, { font: { bold: true }, text: 'grande ' }, { font: { italic: true }, text: 'buse' }] }, 89.9,
  new Date(Date.UTC(2026, 5, 15)), { formula: 'C2*1.2', result: 107.88 }]);
tarif.addRow(['PRJ-2', 'Projecteur LED\tblanc', 149, null, { formula: 'C3*1.2', result: 178.8 }]);
tarif.getCell('A5').value = 'Fusion A5:C5';
tarif.mergeCells('A5:C5');
tarif.getCell('B7').value = 'après un trou';
tarif.getCell('E7').value = 0.1;
await wb.xlsx.writeFile(path.join(ici, 'exceljs-tarif.xlsx'));
