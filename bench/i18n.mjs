// Translation of the calculator page with a warm cache, in headless Chromium.
//
// Target (< 2 ms): the English page after a recomputation. The user types a
// new pool length, the calculation runs and the screen is redrawn; the time
// counted is what the translation layer spends on it: its observer
// translating what the redraw changed, then a walk of the whole page in which
// every text node is revisited. Ten recomputations per sample (the page's
// clock only ticks every 0.1 ms), median of 31 samples.
//
// Worst case, for comparison: every text node of the page rewritten in French
// at once (the French page's body loaded as fresh nodes), walked directly and
// through the observer; and the walk of those nodes once translated.
import { startHost, stopHost, launchBrowser, ORIGINE, sonde } from '../tests/browser/lib.mjs';

if (await sonde()) {
  console.log('i18n: port 47321 is in use by another copy; run again when it is free');
  process.exit(1);
}
const hote = await startHost();
const nav = await launchBrowser();
// Times the layer's own observer (and no other) in window.__tempsObservateur.
await nav.addInitScript(() => {
  const MO = window.MutationObserver;
  window.__tempsObservateur = 0;
  window.MutationObserver = class extends MO {
    constructor(rappel) {
      if (!/i18n\.js/.test(new Error().stack)) { super(rappel); return; }
      super((liste, o) => {
        const t0 = performance.now();
        try { rappel(liste, o); } finally { window.__tempsObservateur += performance.now() - t0; }
      });
    }
  };
});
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
    const I = window.QV_I18N;
    const med = (l) => l.sort((a, b) => a - b)[Math.floor(l.length / 2)];
    const tache = () => new Promise((ok) => setTimeout(ok, 0));
    const compter = (el) => {
      let n = 0;
      const w = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      while (w.nextNode()) if (/[A-Za-zÀ-ÿ]/.test(w.currentNode.nodeValue)) n++;
      return n;
    };
    const champ = document.querySelector('input[data-k="L"]');
    const RECALCULS = 10;
    const COPIES = 10;
    const copies = () => Array.from({ length: COPIES }, () => { const d = document.createElement('div'); d.innerHTML = html; return d; });

    // Warm-up: the cache holds every text of both cases.
    copies().forEach((d) => I.parcourir(d));
    for (let i = 0; i < 4; i++) {
      champ.value = i % 2 ? '8,5' : '9';
      champ.dispatchEvent(new Event('input', { bubbles: true }));
      await tache();
    }

    const res = { total: [], observateur: [], page: [], parcours: [], observateurCopies: [], revisite: [] };
    for (let i = 0; i < 31; i++) {
      let obs = 0;
      let page = 0;
      for (let j = 0; j < RECALCULS; j++) {
        champ.value = (i * RECALCULS + j) % 2 ? '8,5' : '9';
        window.__tempsObservateur = 0;
        champ.dispatchEvent(new Event('input', { bubbles: true }));
        await tache();
        obs += window.__tempsObservateur;
        const t0 = performance.now();
        I.traduirePage();
        page += performance.now() - t0;
      }
      res.observateur.push(obs / RECALCULS);
      res.page.push(page / RECALCULS);
      res.total.push((obs + page) / RECALCULS);

      // Worst case: fresh French nodes, walked directly...
      let lot = copies();
      let t0 = performance.now();
      for (const d of lot) I.parcourir(d);
      res.parcours.push((performance.now() - t0) / COPIES);
      // ...and through the page's observer, once appended to the body...
      lot = copies();
      const conteneur = document.createElement('div');
      conteneur.hidden = true;
      for (const d of lot) conteneur.appendChild(d);
      window.__tempsObservateur = 0;
      document.body.appendChild(conteneur);
      await tache();
      res.observateurCopies.push(window.__tempsObservateur / COPIES);
      // ...then walked again once translated.
      t0 = performance.now();
      for (const d of lot) I.parcourir(d);
      res.revisite.push((performance.now() - t0) / COPIES);
      conteneur.remove();
      await tache();
    }
    const d = document.createElement('div');
    d.innerHTML = html;
    const sortie = { noeuds: compter(d), noeudsPage: compter(document.body), cache: I.tailleCache() };
    for (const k of Object.keys(res)) sortie[k] = med(res[k]);
    return sortie;
  }, html);
  const f = (x) => x.toFixed(3).padStart(7);
  console.log(`calculator page: ${r.noeudsPage} text nodes with letters (${r.noeuds} in the French copy), ${r.cache} texts in the cache`);
  console.log(`after a recomputation, total   median ${f(r.total)} ms   (target < 2 ms)`);
  console.log(`  observer, changed nodes      median ${f(r.observateur)} ms`);
  console.log(`  whole page revisited         median ${f(r.page)} ms`);
  console.log(`every node fresh French, walk  median ${f(r.parcours)} ms per page   (worst case)`);
  console.log(`every node fresh, observer     median ${f(r.observateurCopies)} ms per page`);
  console.log(`those nodes walked again       median ${f(r.revisite)} ms per page`);
  await en.close();
} finally {
  await nav.close();
  await stopHost(hote);
}
