// Time from a document button's click to the file handed to the downloads
// facade (the facade's own work excluded), in headless Chromium against the
// real host.
//
//   const b = await ouvrirBench();       // host, browser, page on a clean store
//   const r = await mesurerClic(b.page, '#btnPdf', { n: 15 });  // {mediane, max} in ms
//   await b.fermer();
//
// `edition`: each click follows a pool edit (the depth alternates) whose 3D
// rebuild is done; `repos`: milliseconds the page then rests before the click.
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../../tests/browser/lib.mjs';

export async function ouvrirBench() {
  const hote = await startHost();
  const nav = await launchBrowser();
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.goto(page.url());
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  return { page, fermer: async () => { await nav.close(); await stopHost(hote); } };
}

export async function mesurerClic(page, bouton, { n = 15, edition = false, repos = 0 } = {}) {
  return page.evaluate(async ([n, bouton, edition, repos]) => {
    const reel = window.quorin;
    const temps = [];
    let fin = null;
    window.quorin = { use: () => ({ save: ({ data }) => { fin(data); return Promise.resolve({}); } }) };
    try {
      for (let i = 0; i < n; i++) {
        if (edition) {
          const p = window.__ecran.projet();
          p.h2 = i % 2 ? 1.85 : 1.9;
          window.__ecran.rafraichir();
          window.QV_3D.reconstruire();
          if (repos) await new Promise((r) => setTimeout(r, repos));
        }
        const t0 = performance.now();
        const fait = new Promise((r) => { fin = r; });
        document.querySelector(bouton).click();
        const blob = await fait;
        temps.push(performance.now() - t0);
        if (!blob || !blob.size) throw new Error('empty PDF');
        await new Promise((r) => setTimeout(r, 50));
      }
    } finally {
      window.quorin = reel;
    }
    temps.sort((a, b) => a - b);
    return { mediane: temps[Math.floor(n / 2)], max: temps[n - 1] };
  }, [n, bouton, edition, repos]);
}
