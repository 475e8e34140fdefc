// Cost of one call across the WebAssembly boundary with a 20 KB JSON text,
// in node and in Chromium (the page served by the host): median per call over
// 15 batches, each timed as a whole (the page's clock is coarse). The 'version'
// entry does nothing with its argument, so what is measured is the copy in,
// the parse, and the answer out; a '{}' argument gives the fixed cost, a
// single 20 KB string the cost of the bytes without the structure.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startHost, stopHost, launchBrowser, openPage } from '../tests/browser/lib.mjs';

const require = createRequire(import.meta.url);
const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { moteur } = require(path.join(racine, 'tests/unit/moteur.cjs'));

// Runs in node and in the page alike.
function mesurer(m) {
  const lignes = [];
  for (let i = 0; JSON.stringify({ lignes }).length < 19800; i++) {
    lignes.push({ nom: `Bassin ${i}`, L: 8 + i / 10, l: 4, profil: 'pente', notes: 'liner 150/100e gris anthracite' });
  }
  const sans = JSON.stringify({ lignes, bourrage: '' });
  const texte20k = JSON.stringify({ lignes, bourrage: 'x'.repeat(Math.max(0, 20000 - sans.length)) });
  const chaine = JSON.stringify({ texte: 'x'.repeat(19988) });
  const cas = { '20 KB of objects': texte20k, '20 KB string': chaine, '{}': '{}' };
  const out = {};
  for (const [nom, texte] of Object.entries(cas)) {
    for (let i = 0; i < 50; i++) m.appelerTexte('version', texte);
    const n = texte.length > 100 ? 20 : 2000;
    const durees = [];
    for (let lot = 0; lot < 15; lot++) {
      const debut = performance.now();
      for (let i = 0; i < n; i++) m.appelerTexte('version', texte);
      durees.push(((performance.now() - debut) * 1000) / n);
    }
    durees.sort((a, b) => a - b);
    out[nom] = { us: durees[7], octets: texte.length };
  }
  return out;
}

function afficher(ou, r) {
  for (const [nom, { us, octets }] of Object.entries(r)) {
    console.log(`${ou.padEnd(9)} version, ${nom.padEnd(16)} (${String(octets).padStart(5)} bytes)  median ${us.toFixed(1).padStart(7)} µs per call`);
  }
}

const noeud = mesurer(await moteur());
afficher('node', noeud);

// Waits while another copy (a colleague's test) holds the port.
const hote = await startHost({ patienceMs: 600000 });
let nav;
try {
  nav = await launchBrowser();
  const page = await openPage(nav);
  const chromium = await page.evaluate(`(${mesurer.toString()})(window.QV_MOTEUR)`);
  afficher('chromium', chromium);
  for (const nom of Object.keys(noeud)) {
    console.log(`chromium / node, ${nom}: ${(chromium[nom].us / noeud[nom].us).toFixed(2)}`);
  }
} finally {
  if (nav) await nav.close();
  await stopHost(hote);
}
