// The application frame: opening a page from the side menu, from the click to
// the first frame painted with the page on screen (median and p95 over 40
// openings, each from the calculator). Target: median at most 50 ms.
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../tests/browser/lib.mjs';

const hote = await startHost();
const nav = await launchBrowser();
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.evaluate(() => { localStorage.clear(); localStorage.setItem('quilventaro-v1', JSON.stringify({ accueil: 2 })); });
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('acc-pret'), null, { timeout: 60000 });
  await page.waitForTimeout(2000);
  const mesures = await page.evaluate(async () => {
    const attendreTrame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const t = [];
    const sync = [];
    for (let i = 0; i < 40; i++) {
      window.__navbas.aller('metre');
      await attendreTrame();
      await new Promise((r) => setTimeout(r, 30));
      const b = document.querySelector('#menuLateral [data-pnav="ent"]');
      const t0 = performance.now();
      b.click();
      sync.push(performance.now() - t0);
      // The frame that shows the page: its paint follows the next animation frame.
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      if (document.getElementById('pageEnt').hidden) throw new Error('page not opened');
      t.push(performance.now() - t0);
    }
    return { t, sync };
  });
  const trier = (l) => l.slice().sort((a, b) => a - b);
  const t = trier(mesures.t);
  const s = trier(mesures.sync);
  const med = t[Math.floor(t.length / 2)];
  const p95 = t[Math.floor(t.length * 0.95)];
  console.log(`side menu → company page painted: median ${med.toFixed(1)} ms, p95 ${p95.toFixed(1)} ms (target: median ≤ 50 ms, ratio ${(med / 50).toFixed(2)}); `
    + `the click's own script: median ${s[Math.floor(s.length / 2)].toFixed(1)} ms`);
} finally {
  await nav.close();
  await stopHost(hote);
}
