// The quotes register "Mes devis" with 1,000 numbered quotes of one account
// (a third of them later versions of another): from the call that opens the
// page to the first frame painted with its table filled from the device's
// cache, in Chromium on the page as served, against the real service server
// (SQLite); then to the frame with every row. Median and p95 over 15 openings
// after 3 warm-ups; the target is a median under 200 ms to the first frame.
// Then a redraw of the open register with its list unchanged.
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../tests/browser/lib.mjs';
import { appel, lancerServeur, nouveauCompte, nouvelleBase } from '../tests/server/lib.mjs';

const N = 1000;
const base = await nouvelleBase('sqlite');
const srv = await lancerServeur(base, { origines: [ORIGINE], sansJournal: true });
const hote = await startHost();
const nav = await launchBrowser();
const mediane = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
const p95 = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.ceil(s.length * 0.95) - 1)]; };
try {
  const compte = await nouveauCompte(srv);
  let precedent = null;
  for (let i = 0; i < N; i++) {
    const ht = 1000 + i;
    const donnees = {
      v: 1, client: { nom: `Client ${i}`, chantier: `${i} rue des Essais, Lyon` },
      lignes: [{ section: 'Membrane', code: '', lib: 'Membrane armée', qte: 50, unite: 'm²', pu: ht / 50, tot: ht }],
      ht, tva: ht * 0.2, ttc: ht * 1.2, taux: '20',
    };
    const uid = 'd' + i.toString(16).padStart(24, '0');
    const corps = { type: 'DEV', uid, donnees, resume: { client: `Client ${i}`, chantier: `${i} rue des Essais, Lyon`, ht, ttc: ht * 1.2 }, client: compte.client };
    if (precedent && i % 3 === 2) corps.parent = precedent;
    const r = await appel(srv, 'POST', '/api/pieces', { jeton: compte.jeton, corps });
    if (r.statut !== 201) throw new Error(`numbering ${i}: ${r.statut} ${r.texte}`);
    precedent = r.corps.numero;
  }

  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.evaluate(({ url, c }) => {
    localStorage.clear();
    localStorage.setItem('quilventaro-v1', JSON.stringify({ accueil: 2 }));
    localStorage.setItem('tovelisk-serveur', url);
    localStorage.setItem('quilventaro-abonnement', JSON.stringify({ jeton: c.jeton, client: String(c.client), srv: url, gen: 'banc', appareil: c.appareil }));
  }, { url: srv.url, c: compte });
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('acc-dispo') && window.__fact, null, { timeout: 60000 });
  // The preferences guide of a first sign-in is put off.
  await page.waitForFunction(() => document.getElementById('dlgPrefs')?.open, null, { timeout: 10000 }).catch(() => {});
  await page.evaluate(() => { const b = [...document.querySelectorAll('#dlgPrefs button')].find((x) => x.textContent === 'Configurer plus tard'); if (b) b.click(); });
  // The list received once from the server fills the device's cache.
  await page.evaluate(() => window.__fact.ouvrir());
  await page.waitForFunction((n) => document.querySelectorAll('#factCorps tr[data-numero]').length === n, N, { timeout: 60000 });
  const { mesures, entiers } = await page.evaluate(async (n) => {
    const rangs = () => document.querySelectorAll('#factCorps tr[data-numero]').length;
    const trame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const t = [];
    const tout = [];
    for (let i = 0; i < 18; i++) {
      window.QV_CADRE.aller('metre');
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
      const t0 = performance.now();
      window.__fact.ouvrir();
      await trame();
      if (!rangs()) throw new Error('register not drawn');
      const t1 = performance.now();
      while (rangs() < n) await new Promise((r) => setTimeout(r, 0));
      await trame();
      if (i >= 3) { t.push(t1 - t0); tout.push(performance.now() - t0); }
    }
    return { mesures: t, entiers: tout };
  }, N);
  // A redraw with the list unchanged (a filter chosen, a box ticked): the
  // engine's rows and the first rows laid in the table, synchronously.
  const redessins = await page.evaluate(() => {
    const t = [];
    for (let i = 0; i < 23; i++) {
      const t0 = performance.now();
      window.__fact.dessiner();
      if (i >= 3) t.push(performance.now() - t0);
    }
    return t;
  });
  // QV_BANC_DETAIL=1: where the time goes (engine call, drawing, frames).
  if (process.env.QV_BANC_DETAIL) console.log(await page.evaluate(() => {
    const c = JSON.parse(localStorage.getItem(window.QVT_CLE('quilventaro-facturation')));
    const t0 = performance.now();
    const texte = JSON.stringify({ op: 'registre', pieces: c.pieces, etatsFacturation: {}, filtre: '', masquer: false });
    const t1 = performance.now();
    const r = window.QV_MOTEUR.appelerTexte('pieces', texte);
    const t2 = performance.now();
    JSON.parse(r);
    const t3 = performance.now();
    window.__fact.dessiner();
    const t4 = performance.now();
    return { stringify: t1 - t0, moteur: t2 - t1, parse: t3 - t2, dessiner: t4 - t3, octets: texte.length };
  }));
  if (process.env.QV_BANC_DETAIL) console.log(await page.evaluate(async () => {
    const out = [];
    for (let i = 0; i < 5; i++) {
      window.QV_CADRE.aller('metre');
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 50)));
      const t0 = performance.now();
      window.__fact.ouvrir();
      const t1 = performance.now();
      await new Promise((r) => requestAnimationFrame(r));
      const t2 = performance.now();
      await new Promise((r) => requestAnimationFrame(r));
      const t3 = performance.now();
      out.push([t1 - t0, t2 - t1, t3 - t2].map((x) => Math.round(x)));
    }
    return JSON.stringify(out);
  }));
  const m = mediane(mesures);
  console.log(`register with ${N} quotes, open to painted: median ${m.toFixed(1)} ms, p95 ${p95(mesures).toFixed(1)} ms (target: median under 200 ms) ${m < 200 ? 'OK' : 'OVER'}`);
  console.log(`  all ${N} rows painted: median ${mediane(entiers).toFixed(1)} ms, p95 ${p95(entiers).toFixed(1)} ms`);
  console.log(`  redraw with the list unchanged: median ${mediane(redessins).toFixed(1)} ms, p95 ${p95(redessins).toFixed(1)} ms`);
} finally {
  await nav.close();
  await stopHost(hote);
  await srv.arreter();
  base.nettoyer();
}
