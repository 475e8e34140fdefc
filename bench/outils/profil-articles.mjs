// Where the time of an article-list import through the page goes: the same
// workbook and click-to-report path as bench/articles.mjs, with the engine
// call, the JSON decoding of its answer, the storage writes and the rest (the
// page's redraw) timed apart, and a CPU profile of Chromium's main thread
// summed by function (self time). Not part of `make bench`.
//   TOVELISK_PORT=47410 node bench/outils/profil-articles.mjs [profile.cpuprofile]
import fs from 'node:fs';
import { startHost, stopHost, launchBrowser, openPage, ORIGINE } from '../../tests/browser/lib.mjs';

const hote = await startHost();
const nav = await launchBrowser();
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 30000 });
  await page.evaluate(() => {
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
    window.__octets = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    // Stage timers around what the import goes through.
    const M = window.QV_MOTEUR;
    const t = (window.__t = { lecture: 0, moteur: 0, json: 0, stockage: 0, recalcul: 0, appelerTexte: 0, appeler: 0 });
    const parse = JSON.parse;
    JSON.parse = function (s, ...r) { const a = performance.now(); try { return parse.call(this, s, ...r); } finally { t.json += performance.now() - a; } };
    const stringify = JSON.stringify;
    JSON.stringify = function (...a) { const d = performance.now(); try { return stringify.apply(this, a); } finally { t.json += performance.now() - d; } };
    for (const k of ['appelerOctets', 'appelerTexte', 'appeler']) {
      const f = M[k];
      M[k] = function (...a) { const d = performance.now(); try { return f.apply(this, a); } finally { t[k === 'appelerOctets' ? 'moteur' : k] += performance.now() - d; } };
    }
    const E = window.QV_ECRAN;
    const recalculer = E.recalculer;
    E.recalculer = function (...a) { const d = performance.now(); try { return recalculer.apply(this, a); } finally { t.recalcul += performance.now() - d; } };
    const lire = Blob.prototype.arrayBuffer;
    Blob.prototype.arrayBuffer = function () { const d = performance.now(); return lire.call(this).then((b) => { t.lecture += performance.now() - d; return b; }); };
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (...a) { const d = performance.now(); try { return set.apply(this, a); } finally { t.stockage += performance.now() - d; } };
  });
  const une = () => page.evaluate(() => new Promise((fin) => {
    const input = document.getElementById('catFile');
    const rapport = document.getElementById('catRapport');
    const dt = new DataTransfer();
    dt.items.add(new File([window.__octets], 'articles.xlsx'));
    input.files = dt.files;
    rapport.textContent = '';
    for (const k of Object.keys(window.__t)) window.__t[k] = 0;
    const obs = new MutationObserver(() => {
      if (!/articles importés/.test(rapport.textContent)) return;
      obs.disconnect();
      const avantImage = performance.now() - t0;
      requestAnimationFrame(() => setTimeout(() => fin({ total: performance.now() - t0, avantImage, ...window.__t }), 0));
    });
    obs.observe(rapport, { childList: true, subtree: true, characterData: true });
    const t0 = performance.now();
    input.dispatchEvent(new Event('change', { bubbles: true }));
  }));
  for (let i = 0; i < 2; i++) await une();
  const runs = [];
  for (let i = 0; i < 7; i++) runs.push(await une());
  const med = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[3];
  console.log('medians over 7 imports (ms); json = JSON.parse/stringify on the page, moteur includes the parse of its answer');
  for (const k of Object.keys(runs[0])) console.log(`  ${k.padEnd(14)} ${med(k).toFixed(1)}`);
  // CPU profile of three more imports.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
  for (let i = 0; i < 3; i++) await une();
  const { profile } = await cdp.send('Profiler.stop');
  if (process.argv[2]) fs.writeFileSync(process.argv[2], JSON.stringify(profile));
  const self = new Map();
  const parNoeud = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const n = parNoeud.get(profile.samples[i]);
    const f = n.callFrame;
    const cle = `${f.functionName || '(anonyme)'} ${f.url ? f.url.replace(/^.*\//, '') + ':' + (f.lineNumber + 1) : ''}`;
    self.set(cle, (self.get(cle) || 0) + (dt[i] || 0) / 1000);
  }
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  console.log(`CPU profile, 3 imports, self time by function (of ${total.toFixed(0)} ms sampled):`);
  for (const [k, v] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 25)) console.log(`  ${(v / 3).toFixed(1).padStart(7)} ms/import  ${k}`);
  // A trace of two more imports: the renderer main thread's top-level tasks,
  // summed by kind (what the CPU profile shows only as "(program)").
  const ev = [];
  cdp.on('Tracing.dataCollected', (d) => ev.push(...d.value));
  const fini = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
  await cdp.send('Tracing.start', { categories: 'devtools.timeline,disabled-by-default-devtools.timeline,blink,v8', transferMode: 'ReportEvents' });
  for (let i = 0; i < 2; i++) await une();
  await cdp.send('Tracing.end');
  await fini;
  // The page's renderer main thread: of the threads so named, the busiest.
  const fils = new Set(ev.filter((e) => e.name === 'thread_name' && e.args && e.args.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
  const charge = new Map();
  for (const e of ev) if (e.ph === 'X' && e.dur && fils.has(`${e.pid}:${e.tid}`)) charge.set(`${e.pid}:${e.tid}`, (charge.get(`${e.pid}:${e.tid}`) || 0) + e.dur);
  const principal = [...charge].sort((a, b) => b[1] - a[1])[0]?.[0];
  const parNom = new Map();
  for (const e of ev) {
    if (`${e.pid}:${e.tid}` !== principal || e.ph !== 'X' || !e.dur) continue;
    parNom.set(e.name, (parNom.get(e.name) || 0) + e.dur / 1000);
  }
  console.log('trace, 2 imports, renderer main thread, time by event name (nested events counted in each):');
  for (const [k, v] of [...parNom].sort((a, b) => b[1] - a[1]).slice(0, 22)) console.log(`  ${(v / 2).toFixed(1).padStart(7)} ms/import  ${k}`);
} finally {
  await nav.close();
  await stopHost(hote);
}
