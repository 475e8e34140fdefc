// Translation of the calculator page with a warm cache, in headless Chromium:
// the French page (as the application leaves it after a recomputation) is
// loaded into the English page as fresh text nodes, so that every node is
// visited and translated from the cache, as after a recomputation that
// rewrote them all. Medians of 31 runs, each timing 10 copies in a row
// (the page's clock is coarse).
import { startHost, stopHost, launchBrowser, ORIGINE, sonde } from '../tests/browser/lib.mjs';

if (await sonde()) {
  console.log('i18n: port 47321 is in use by another copy; run again when it is free');
  process.exit(1);
}
const hote = await startHost();
const nav = await launchBrowser();
try {
  const ouvrir = async (lang) => {
    const page = await nav.newPage();
    await page.goto(`${ORIGINE}/?lang=${lang}`);
    await page.evaluate(() => window.QV_MOTEUR_PRET);
    await page.waitForTimeout(500);
    return page;
  };
  const fr = await ouvrir('fr');
  // The body as French users see it, scripts left out.
  const html = await fr.evaluate(() => {
    const b = document.body.cloneNode(true);
    b.querySelectorAll('script').forEach((s) => s.remove());
    return b.innerHTML;
  });
  await fr.close();

  const en = await ouvrir('en');
  const r = await en.evaluate(async (html) => {
    const COPIES = 10;
    const compter = (el) => {
      let n = 0;
      const w = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      while (w.nextNode()) if (/[A-Za-zÀ-ÿ]/.test(w.currentNode.nodeValue)) n++;
      return n;
    };
    const copies = () => Array.from({ length: COPIES }, () => { const d = document.createElement('div'); d.innerHTML = html; return d; });
    const med = (l) => l.sort((a, b) => a - b)[Math.floor(l.length / 2)];
    // Cold pass fills the cache.
    copies().forEach((d) => window.QV_I18N.parcourir(d));
    const parcours = [];
    const observateur = [];
    const revisite = [];
    for (let i = 0; i < 31; i++) {
      // Walk of fresh French nodes, as the observer does for added subtrees.
      let lot = copies();
      let t0 = performance.now();
      for (const d of lot) window.QV_I18N.parcourir(d);
      parcours.push((performance.now() - t0) / COPIES);
      // The same through the page's observer: nodes appended to the body.
      lot = copies();
      const hote = document.createElement('div');
      hote.hidden = true;
      t0 = performance.now();
      for (const d of lot) hote.appendChild(d);
      document.body.appendChild(hote);
      await Promise.resolve();
      observateur.push((performance.now() - t0) / COPIES);
      // Walk of nodes already translated (recognised by the value last written).
      t0 = performance.now();
      for (const d of lot) window.QV_I18N.parcourir(d);
      revisite.push((performance.now() - t0) / COPIES);
      hote.remove();
    }
    const d = document.createElement('div');
    d.innerHTML = html;
    return { noeuds: compter(d), parcours: med(parcours), observateur: med(observateur), revisite: med(revisite), cache: window.QV_I18N.tailleCache() };
  }, html);
  const f = (x) => x.toFixed(3).padStart(7);
  console.log(`calculator page: ${r.noeuds} text nodes with letters, ${r.cache} texts in the cache`);
  console.log(`fresh French nodes, walk       median ${f(r.parcours)} ms per page   (target < 2 ms)`);
  console.log(`fresh French nodes, observer   median ${f(r.observateur)} ms per page`);
  console.log(`nodes already translated       median ${f(r.revisite)} ms per page`);
  await en.close();
} finally {
  await nav.close();
  await stopHost(hote);
}
