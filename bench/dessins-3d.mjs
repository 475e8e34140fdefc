// 3D preview rebuild (engine scene + three.js meshes) in headless Chromium
// with WebGL (SwiftShader) against the real host: median over 40 rebuilds on
// the default record, with one lowered overflow tank and on the heaviest one;
// the JavaScript heap after 10 and after 200 rebuilds (after a collection) to
// show that nothing piles up; the cross-section redraw as well.
import { startHost, stopHost, launchBrowser, openPage, auMetre, ORIGINE } from '../tests/browser/lib.mjs';

const N = 40;

async function mesurer(page, n) {
  return page.evaluate(async (k) => {
    const temps = [];
    for (let i = 0; i < k; i++) {
      const t0 = performance.now();
      window.QV_3D.reconstruire();
      temps.push(performance.now() - t0);
      await new Promise((r) => setTimeout(r, 0));
    }
    temps.sort((a, b) => a - b);
    return temps[Math.floor(k / 2)];
  }, n);
}

async function coupe(page, n) {
  return page.evaluate((k) => {
    const temps = [];
    for (let i = 0; i < k; i++) {
      const t0 = performance.now();
      window.QV_COUPE.dessiner();
      temps.push(performance.now() - t0);
    }
    temps.sort((a, b) => a - b);
    return temps[Math.floor(k / 2)];
  }, n);
}

async function tas(page, cdp) {
  await cdp.send('HeapProfiler.collectGarbage');
  return page.evaluate(() => performance.memory.usedJSHeapSize);
}

const hote = await startHost();
const nav = await launchBrowser({ args: ['--enable-precise-memory-info'] });
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  // A fresh store opens the first-use guide over the calculator.
  await auMetre(page);
  await page.click('#btn3d');
  await page.waitForFunction(() => window.QV_3D.etat().construit, null, { timeout: 60000 });
  const cdp = await page.context().newCDPSession(page);

  const defaut = await mesurer(page, N);
  const coupeDefaut = await coupe(page, 200);
  // One overflow tank lower on its outer side: the garden beyond it is cut and lowered.
  await page.evaluate(() => {
    const pr = window.__ecran.projet();
    pr.items = [{ type: 'bac', place: 'larg_gb', hB: 0.9, hE: 0.3 }];
    window.__ecran.rafraichir();
  });
  const abaisse = await mesurer(page, N);
  // The heaviest record: three of each element kind on an oval-free 12 × 6 m
  // pool with a diamond pit and a safety step.
  await page.evaluate(() => {
    const kinds = ['droit', 'angle', 'roman', 'plage', 'coffre', 'libre', 'romanExt', 'droitExt', 'poly', 'bac'];
    const pr = window.__ecran.projet();
    Object.assign(pr, { L: 12, l: 6, diamant: true, msec: true, items: [] });
    for (let k = 0; k < 3; k++) for (const type of kinds) pr.items.push({ type });
    window.__ecran.rafraichir();
  });
  const lourd = await mesurer(page, N);
  const coupeLourd = await coupe(page, 200);
  const ovale = await (async () => {
    await page.evaluate(() => { Object.assign(window.__ecran.projet(), { shape: 'ovale' }); window.__ecran.rafraichir(); });
    return mesurer(page, N);
  })();

  await page.evaluate(() => { Object.assign(window.__ecran.projet(), { shape: 'rect' }); window.__ecran.rafraichir(); });
  await mesurer(page, 10);
  const tas10 = await tas(page, cdp);
  await mesurer(page, 190);
  const tas200 = await tas(page, cdp);
  const gpu = await page.evaluate(() => window.QV_3D.etat());

  const f = (x) => x.toFixed(1) + ' ms';
  const mo = (x) => (x / 1048576).toFixed(2) + ' MB';
  console.log(`3D rebuild, default record: median ${f(defaut)}`);
  console.log(`3D rebuild, one lowered overflow tank: median ${f(abaisse)}`);
  console.log(`3D rebuild, heaviest record (30 elements, diamond, safety step): median ${f(lourd)}`);
  console.log(`3D rebuild, same as an oval with the diamond pit: median ${f(ovale)}`);
  console.log(`cross-section redraw: default ${f(coupeDefaut)}, heaviest ${f(coupeLourd)}`);
  console.log(`JS heap after 10 rebuilds ${mo(tas10)}, after 200 ${mo(tas200)} (ratio ${(tas200 / tas10).toFixed(3)})`);
  console.log(`renderer memory after 200 rebuilds: ${gpu.geometries} geometries, ${gpu.textures} textures`);
} finally {
  await nav.close();
  await stopHost(hote);
}
