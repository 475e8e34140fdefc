// The engine on a large supplier record (one key per article in "art"), in
// node through the WebAssembly module: an article list of 10,000 and 30,000
// articles from 3 suppliers is imported (workbook as in bench/articles.mjs),
// then timed: the page's start with the stored record ("articles-charger" with
// the record's text), the backup written ("fournisseurs-sauvegarde"), its
// restore plan ("fournisseurs-plan") and the record written for storage
// ("articles-enregistrement"). Medians over 9 calls after 2. Then the native
// command line on the 10,000-article workbook: instructions of
// `qv articles import` (valgrind's count, when valgrind is there).
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { WWW, QV } = require(path.join(racine, 'tests/unit/moteur.cjs'));
const createEngine = require(path.join(WWW, 'engine.js'));
const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));

console.log(`records: node ${process.version}, ${os.cpus().length} cores, load ${os.loadavg().map((x) => x.toFixed(2)).join(' ')}, engine ${WWW}`);

function table(n) {
  const fournisseurs = ['Piscines Dupont', 'Négoce Sud', 'Hydro Distribution'];
  const familles = ['Liner', 'Feutre', 'Profilé', 'Filtration', 'Éclairage', 'Chimie'];
  const t = [['Fournisseurs', 'Famille', 'Sous-famille', 'Type d’article', 'Code de l’article', 'Libellé de l’article',
    'Code fournisseur', 'Prix d’achat', 'Coefficient', 'Prix de l’article HT', 'Taux TVA', 'Unité', 'code Tovelisk']];
  for (let i = 0; i < n; i++) {
    const f = familles[i % familles.length];
    t.push([fournisseurs[i % 3], f, f + ' ' + (i % 7), i % 10 ? 'Fourniture' : 'Négoce', 'ART-' + String(i).padStart(5, '0'),
      f + ' modèle ' + i, 'F' + i, 5 + (i % 900) / 10, 1.6, 8 + (i % 900) / 10, 20, ['u', 'm²', 'ml'][i % 3], '']);
  }
  return t;
}
const classeur = (n) => Buffer.from(m.appeler('classeur-ecrire', { table: table(n) }).base64, 'base64');

function mediane(f) {
  for (let i = 0; i < 2; i++) f();
  const d = [];
  for (let i = 0; i < 9; i++) {
    const t0 = performance.now();
    f();
    d.push(performance.now() - t0);
  }
  return d.sort((a, b) => a - b)[4];
}

for (const n of [10000, 30000]) {
  const octets = classeur(n);
  m.appelerTexte('articles-vider', '{}');
  const ids = Array.from({ length: 8 }, (_, i) => `f${i + 1}`);
  const r = m.appelerOctets('articles-importer', { nom: 'articles.xlsx', date: '', ids }, octets);
  if (!r.ok) throw new Error(`import of ${n} articles failed`);
  const record = m.appelerTexte('articles-enregistrement', JSON.stringify({ quoi: 'fournisseurs' }));
  const texte = JSON.stringify(JSON.parse(record));
  const charger = JSON.stringify({ fournisseursTexte: texte });
  const sauvegarde = m.appeler('fournisseurs-sauvegarde', {});
  const ligne = (quoi, ms) => console.log(`wasm/node ${n} articles, ${quoi.padEnd(52)} median ${ms.toFixed(1).padStart(8)} ms`);
  ligne(`start with the stored record (${(charger.length / 1024).toFixed(0)} KB)`, mediane(() => m.appelerTexte('articles-charger', charger)));
  ligne('backup written', mediane(() => m.appelerTexte('fournisseurs-sauvegarde', '{}')));
  if (sauvegarde.texte) {
    const plan = JSON.stringify({ texte: sauvegarde.texte });
    ligne(`restore plan of that backup (${(plan.length / 1024).toFixed(0)} KB)`, mediane(() => m.appelerTexte('fournisseurs-plan', plan)));
  } else {
    console.log(`wasm/node ${n} articles, no backup: ${sauvegarde.erreur}`);
  }
  ligne('record written for storage', mediane(() => m.appelerTexte('articles-enregistrement', '{"quoi":"fournisseurs"}')));
}

// The command line: instructions, counted by valgrind (deterministic: one run).
const fichier = path.join(os.tmpdir(), `qv-records-${process.pid}.xlsx`);
fs.writeFileSync(fichier, classeur(10000));
try {
  const p = spawnSync('valgrind', ['--tool=callgrind', '--callgrind-out-file=/dev/null', QV, 'articles', 'import', fichier],
    { encoding: 'utf8', maxBuffer: 1 << 28 });
  const v = /Collected\s*:\s*(\d+)/.exec(p.stderr || '');
  console.log(v ? `native qv articles import, 10000 articles: ${(Number(v[1]) / 1e9).toFixed(2)} G instructions (${QV})`
    : 'native qv articles import: valgrind is not there to count instructions');
} finally {
  fs.rmSync(fichier, { force: true });
}
