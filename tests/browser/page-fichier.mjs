// One page for a whole test file: a host and a browser of its own, the page in
// French on a clean store with the engine ready and the page revealed.
//
//   let f;
//   test.before(async () => { f = await ouvrirPageDuFichier('qv-pdf-'); });
//   test.after(() => f && f.fermer());
//
// `f.tmp` is a scratch folder removed by `fermer`; `f.artefacts` the folder of
// the files kept for a look by eye.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { startHost, stopHost, launchBrowser, openPage, moteurPret, auMetre, BUILD, ORIGINE, dossierTemporaire } from './lib.mjs';

export async function ouvrirPageDuFichier(prefixe) {
  const artefacts = path.join(BUILD, 'artefacts');
  fs.mkdirSync(artefacts, { recursive: true });
  const tmp = dossierTemporaire(prefixe);
  const hote = await startHost();
  const nav = await launchBrowser();
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.goto(page.url());
  await moteurPret(page);
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  await auMetre(page);
  const fermer = async () => {
    await nav.close();
    await stopHost(hote);
    fs.rmSync(tmp, { recursive: true, force: true });
  };
  return { page, tmp, artefacts, fermer };
}

// Puts `modif` over the page's project (object fields merged one level deep,
// so the client and company keep what `modif` does not name) and recomputes.
export async function poser(page, modif) {
  await page.evaluate((m) => {
    const p = window.__ecran.projet();
    for (const [k, v] of Object.entries(m)) {
      if (v && typeof v === 'object' && !Array.isArray(v) && p[k] && typeof p[k] === 'object') Object.assign(p[k], v);
      else p[k] = v;
    }
    window.__ecran.rafraichir();
  }, modif);
}

// A PDF file's text as pdftotext lays it out, by page and flattened; pdftotext
// may or may not keep the blanks around the slash of a page number.
export function texteDuPdf(fichier) {
  const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' }).replace(/(\d) ?\/ ?(\d)/g, '$1 / $2');
  const pages = texte.split('\f').filter((s, i, a) => i < a.length - 1 || s.trim());
  return { texte, pages, plat: texte.replace(/\s+/g, ' ') };
}
