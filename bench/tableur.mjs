// Reading a supplier's price list: a workbook of 10,000 rows and 12 columns
// (shared strings, deflated, written by SheetJS) read to lines by the engine
// (WebAssembly, the page as served by the host, through window.QV_TABLEUR)
// and by SheetJS (the widely used JavaScript reader, a development dependency
// of this benchmark only, loaded into the same page), side by side in the
// same Chromium, runs interleaved. Medians over 15 runs after 3 warm-ups; the
// target is at most 100 ms and at least twice as fast. Peak memory of one
// read: growth of a fresh WebAssembly module's heap (node, the same module),
// and the native reader's peak resident size (`qv sheet`) beside the file size.
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startHost, stopHost, launchBrowser, openPage } from '../tests/browser/lib.mjs';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const XLSX = require('xlsx');
const BUILD = path.resolve(racine, process.env.QV_BUILD || 'build');

function tarif() {
  const familles = ['Liner', 'Feutre', 'Profilé', 'Pièce à sceller', 'Filtration', 'Éclairage', 'Chimie', 'Accessoire'];
  const marques = ['Aquaflex', 'Bleu Lagon', 'Hydrosud', 'Piscinor', 'Delta Eau'];
  const unites = ['m²', 'ml', 'u', 'rouleau', 'kg'];
  const lignes = [['Référence', 'Désignation', 'Famille', 'Marque', 'Unité', 'Conditionnement', 'Prix public HT', 'Remise %',
    'Prix net HT', 'TVA %', 'EAN', 'Délai (jours)']];
  let x = 12345;
  const alea = (n) => { x = (x * 1103515245 + 12345) % 2147483648; return x % n; };
  for (let i = 0; i < 10000; i++) {
    const f = familles[alea(familles.length)];
    const prix = Math.round((5 + alea(200000) / 100) * 100) / 100;
    const remise = [0, 5, 10, 15, 20, 25][alea(6)];
    lignes.push([`${f.slice(0, 3).toUpperCase()}-${String(i).padStart(5, '0')}`,
      `${f} ${['75/100e', '150/100e', 'renforcé', 'standard', 'grand modèle', 'petit modèle'][alea(6)]} ${['bleu', 'sable', 'gris anthracite', 'blanc', 'vert'][alea(5)]}`,
      f, marques[alea(marques.length)], unites[alea(unites.length)], 1 + alea(50), prix, remise,
      Math.round(prix * (100 - remise)) / 100, 20, String(3760000000000 + i * 7), 2 + alea(30)]);
  }
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(lignes), 'Tarif');
  return XLSX.write(wb, { bookType: 'xlsx', bookSST: true, compression: true, type: 'buffer' });
}

const octets = tarif();
const fichier = path.join(os.tmpdir(), `qv-bench-tarif-${process.pid}.xlsx`);
fs.writeFileSync(fichier, octets);
console.log(`price list: 10,000 rows x 12 columns, shared strings, deflated: ${(octets.length / 1024).toFixed(0)} KB`);

// Runs in the page.
async function mesurer({ b64, runs }) {
  const o = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
  const m = window.QV_MOTEUR;
  const nous = () => window.QV_TABLEUR.lireOctets(m, 'tarif.xlsx', o).lignes;
  const eux = () => {
    const wb = window.XLSX.read(o, { type: 'array' });
    return window.XLSX.utils.sheet_to_csv(wb.Sheets[wb.SheetNames[0]], { FS: '\t', blankrows: false }).split('\n');
  };
  const a = nous(), b = eux();
  const memes = a.length === b.length && a[1] === b[1] && a[a.length - 1] === b[b.length - 1];
  for (let i = 0; i < 3; i++) { nous(); eux(); }
  const tn = [], te = [];
  for (let i = 0; i < runs; i++) {
    let t = performance.now(); nous(); tn.push(performance.now() - t);
    t = performance.now(); eux(); te.push(performance.now() - t);
  }
  const med = (v) => v.sort((p, q) => p - q)[v.length >> 1];
  return { nous: med(tn), eux: med(te), lignes: a.length, memes, exemple: [a[1], b[1]] };
}

// Heap growth of a fresh module over one read.
async function memoireWasm() {
  const createEngine = require(path.join(BUILD, 'www/engine.js'));
  const M = await createEngine({ wasmBinary: fs.readFileSync(path.join(BUILD, 'www/engine.wasm')) });
  const avant = M._qv_tas();
  const p = M._malloc(octets.length);
  M.HEAPU8.set(octets, p);
  const n = M.stringToUTF8 ? (() => { const q = M._malloc(32); M.stringToUTF8('classeur-lire', q, 32); return q; })() : 0;
  const a = M._malloc(4); M.stringToUTF8('{}', a, 4);
  M._qv_appeler_octets(n, a, p, octets.length);
  const croissance = M._qv_tas() - avant;
  // Processor time of a read (node, same module): unlike the wall clock, it
  // does not grow when other work shares the machine.
  const cpu = [];
  for (let i = 0; i < 11; i++) {
    const c = process.cpuUsage();
    M._qv_appeler_octets(n, a, p, octets.length);
    const d = process.cpuUsage(c);
    cpu.push((d.user + d.system) / 1000);
  }
  cpu.sort((x, y) => x - y);
  return { croissance, cpu: cpu[5] };
}

const { croissance: tas, cpu } = await memoireWasm();
console.log(`node      engine (WebAssembly)  median ${cpu.toFixed(1).padStart(6)} ms of processor time per read`);
console.log(`machine load average while measuring: ${os.loadavg().map((v) => v.toFixed(1)).join(' ')} (${os.cpus().length} cores)`);
const temps = spawnSync('/usr/bin/time', ['-f', '%M', path.join(BUILD, 'bin/qv'), 'sheet', fichier], { encoding: 'utf8', maxBuffer: 1 << 28 });
const base = spawnSync('/usr/bin/time', ['-f', '%M', path.join(BUILD, 'bin/qv'), '--version'], { encoding: 'utf8' });
const rss = (r) => Number(String(r.stderr).trim().split('\n').pop());

const hote = await startHost({ patienceMs: 600000 });
let nav;
try {
  nav = await launchBrowser();
  const page = await openPage(nav, { timeout: 180000 });
  await page.addScriptTag({ content: fs.readFileSync(require.resolve('xlsx/dist/xlsx.full.min.js'), 'utf8') });
  page.setDefaultTimeout(600000);
  const r = await page.evaluate(mesurer, { b64: octets.toString('base64'), runs: 15 });
  console.log(`lines read: ${r.lignes}; same lines as SheetJS: ${r.memes ? 'yes' : 'NO'}`);
  console.log(`chromium  engine (WebAssembly)  median ${r.nous.toFixed(1).padStart(6)} ms   target <= 100 ms: ${r.nous <= 100 ? 'met' : 'MISSED'}`);
  console.log(`chromium  SheetJS ${XLSX.version.padEnd(12)} median ${r.eux.toFixed(1).padStart(6)} ms`);
  const ratio = r.eux / r.nous;
  console.log(`SheetJS / engine: ${ratio.toFixed(2)}   target >= 2: ${ratio >= 2 ? 'met' : 'MISSED'}`);
  console.log(`peak memory of one read, file ${(octets.length / 1048576).toFixed(2)} MB: WebAssembly heap growth ${(tas / 1048576).toFixed(1)} MB; `
    + `native peak resident ${(rss(temps) / 1024).toFixed(1)} MB (${((rss(temps) - rss(base)) / 1024).toFixed(1)} MB over the bare tool)`);
} finally {
  if (nav) await nav.close();
  await stopHost(hote);
  fs.rmSync(fichier, { force: true });
}
