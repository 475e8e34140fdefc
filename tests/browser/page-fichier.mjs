// One page for a whole test file: a host and a browser of its own, the page in
// French on a clean store with the engine ready and the page revealed.
//
//   let f;
//   test.before(async () => { f = await ouvrirPageDuFichier('qv-pdf-'); });
//   test.after(() => f && f.fermer());
//
// `f.tmp` is a scratch folder removed by `fermer`; `f.artefacts` the folder of
// the files kept for a look by eye.
import fs from 'node:fs';
import path from 'node:path';

import { startHost, stopHost, launchBrowser, openPage, BUILD, ORIGINE, dossierTemporaire } from './lib.mjs';

export async function ouvrirPageDuFichier(prefixe) {
  const artefacts = path.join(BUILD, 'artefacts');
  fs.mkdirSync(artefacts, { recursive: true });
  const tmp = dossierTemporaire(prefixe);
  const hote = await startHost();
  const nav = await launchBrowser();
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.goto(page.url());
  await page.evaluate(() => window.QV_MOTEUR_PRET.then(() => true));
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'));
  const fermer = async () => {
    await nav.close();
    await stopHost(hote);
    fs.rmSync(tmp, { recursive: true, force: true });
  };
  return { page, tmp, artefacts, fermer };
}
