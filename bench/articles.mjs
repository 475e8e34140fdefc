// Importing an installer's article list through the page: a workbook of
// 10,000 articles in the articles format, each bought from one of 3 suppliers,
// chosen in the tariff grid's file input of the page as served by the host;
// time from the input's change to the report drawn (read, recognition,
// pipeline, storage, redraw), in Chromium. Median and p95 over 9 runs after 2
// warm-ups; the target is at most 300 ms.
// Then the calculator with that list loaded: edits of the pool's length as in
// bench/ecran.mjs (keystrokes 50 ms apart, edit to redrawn sheet), with the
// list just imported, with the list read from storage after a reload, and
// without a list (cleared through the page); with the longest argument an
// engine entry was given on a keystroke, which shows that the list stays in the
// engine and is not sent again. The target is the calculator's (p95 < 16 ms).
// bench/outils/profil-articles.mjs breaks the import's time down by stage.
import os from 'node:os';
import { startHost, stopHost, launchBrowser, openPage, auMetre, ORIGINE } from '../tests/browser/lib.mjs';
import { mesurer, auRepos } from './outils/frappes.mjs';

const charge = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');
console.log(`load average before: ${charge()} (${os.cpus().length} cores)`);
const hote = await startHost();
const nav = await launchBrowser();
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  const pret = () => page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 30000 });
  await pret();
  const r = await page.evaluate(async () => {
    const fournisseurs = ['Piscines Dupont', 'Négoce Sud', 'Hydro Distribution'];
    const familles = ['Liner', 'Feutre', 'Profilé', 'Filtration', 'Éclairage', 'Chimie'];
    const table = [['Fournisseurs', 'Famille', 'Sous-famille', 'Type d’article', 'Code de l’article', 'Libellé de l’article',
      'Code fournisseur', 'Prix d’achat', 'Coefficient', 'Prix de l’article HT', 'Taux TVA', 'Unité', 'code Tovelisk']];
    for (let i = 0; i < 10000; i++) {
      const f = familles[i % familles.length];
      table.push([fournisseurs[i % 3], f, f + ' ' + (i % 7), i % 10 ? 'Fourniture' : 'Négoce', 'ART-' + String(i).padStart(5, '0'),
        f + ' modèle ' + i, 'F' + i, 5 + (i % 900) / 10, 1.6, 8 + (i % 900) / 10, 20, ['u', 'm²', 'ml'][i % 3], '']);
    }
    const b64 = window.QV_MOTEUR.appeler('classeur-ecrire', { table }).base64;
    const octets = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const input = document.getElementById('catFile');
    const rapport = document.getElementById('catRapport');
    const une = () => new Promise((fin) => {
      const dt = new DataTransfer();
      dt.items.add(new File([octets], 'articles.xlsx'));
      input.files = dt.files;
      rapport.textContent = '';
      const obs = new MutationObserver(() => {
        if (!/articles importés/.test(rapport.textContent)) return;
        obs.disconnect();
        requestAnimationFrame(() => setTimeout(() => fin(performance.now() - t0), 0));
      });
      obs.observe(rapport, { childList: true, subtree: true, characterData: true });
      const t0 = performance.now();
      input.dispatchEvent(new Event('change', { bubbles: true }));
    });
    const fois = [];
    for (let i = 0; i < 11; i++) {
      const t = await une();
      if (i >= 2) fois.push(t);
    }
    fois.sort((a, b) => a - b);
    return { fois, taille: octets.length, rapport: rapport.textContent.slice(0, 160) };
  });
  const med = r.fois[Math.floor(r.fois.length / 2)];
  const p95 = r.fois[Math.min(r.fois.length - 1, Math.ceil(r.fois.length * 0.95) - 1)];
  console.log(`article list: 10,000 articles, 3 suppliers, XLSX ${(r.taille / 1024).toFixed(0)} KB`);
  console.log(`  ${r.rapport}`);
  console.log(`import through the page, change to report drawn: median ${med.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms (target <= 300 ms: ${med <= 300 ? 'met' : 'NOT met'})`);

  // The calculator with the list loaded.
  const f = (x) => x.toFixed(2) + ' ms';
  const frappes = async (nom) => {
    await auMetre(page);
    await auRepos(page);
    const x = await mesurer(page, '[data-k="L"]', 50, { tailles: true });
    const [entree, octets] = x.tailles[0] || ['', 0];
    console.log(`calculator edit to redrawn sheet, ${nom}: median ${f(x.mediane)}, p95 ${f(x.p95)} (engine median ${f(x.moteur)}; `
      + `longest argument of a keystroke: ${entree} ${octets} bytes)`);
    return x;
  };
  const importee = await frappes('10,000-article list just imported');
  await page.reload();
  await pret();
  const relue = await page.evaluate(() => ({
    articles: window.QV_ARTICLES.liste().length,
    fournisseurs: window.__four.liste.length,
    entrees: Object.keys(window.__four.art).length,
    etat: document.getElementById('catEtat').textContent,
  }));
  console.log(`after a reload: ${relue.articles} articles, ${relue.fournisseurs} suppliers, purchase entries for ${relue.entrees} codes ("${relue.etat}")`);
  const rechargee = await frappes('the list read from storage at start');
  await page.evaluate(() => { const b = document.getElementById('catVider'); b.click(); b.click(); });
  const vide = await frappes('without a list');
  const pire = Math.max(importee.p95, rechargee.p95);
  console.log(`with the list, p95 ${(pire / vide.p95).toFixed(2)} times the p95 without it; target p95 < 16 ms with the list: `
    + `${pire < 16 ? 'met' : 'NOT met'} (load average after: ${charge()})`);
} finally {
  await nav.close();
  await stopHost(hote);
}
