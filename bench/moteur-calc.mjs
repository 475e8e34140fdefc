// Times the calculation entry of the WebAssembly engine on a list of cases,
// in node and, when the browser helpers are there, in headless Chromium.
// Each case: {nom, cible (ms), textes (JSON argument texts it cycles through)}.
//
// V8 first runs WebAssembly with its baseline compiler and moves hot functions
// to the optimising one in the background; on a busy machine that can take
// seconds. Each case is therefore called until its speed settles before it is
// timed, so the figures are those of the optimised code a user gets after a
// few edits.
// Medians over 15 batches of about 50 ms.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// Runs in node and, as a string, in the page: `appeler(nom, texte)` → text.
// `cpu()` (node only) gives the process's CPU time in ms: on a busy machine it
// shows what a call costs, where the wall clock also counts the waits.
export function mesurer(cas, appeler, maintenant, cpu) {
  const out = [];
  // Every case first, for 3 s: most of the engine is shared by all of them.
  const fin = maintenant() + 3000;
  while (maintenant() < fin) for (const c of cas) appeler('calc', c.textes[0]);
  for (const c of cas) {
    let k = 0;
    const un = () => appeler('calc', c.textes[k++ % c.textes.length]);
    let sortie = un();
    // Warm up in batches of about 100 ms until three batches in a row are no
    // faster than the best before them (the optimised code is in), 10 s at most.
    const debut = maintenant();
    let meilleur = Infinity;
    let calmes = 0;
    let une = 1;
    while (calmes < 3 && maintenant() - debut < 10000) {
      const t0 = maintenant();
      let appels = 0;
      while (maintenant() - t0 < 100) un(), appels++;
      une = Math.max(0.001, (maintenant() - t0) / appels);
      calmes = une < meilleur * 0.95 ? 0 : calmes + 1;
      meilleur = Math.min(meilleur, une);
    }
    const n = Math.max(c.textes.length, Math.min(400, Math.round(50 / une)));
    const durees = [];
    const cpus = [];
    for (let lot = 0; lot < 15; lot++) {
      const t0 = maintenant();
      const c0 = cpu ? cpu() : 0;
      for (let i = 0; i < n; i++) sortie = un();
      durees.push((maintenant() - t0) / n);
      if (cpu) cpus.push((cpu() - c0) / n);
    }
    durees.sort((a, b) => a - b);
    cpus.sort((a, b) => a - b);
    out.push({ nom: c.nom, cible: c.cible, mediane: durees[7], cpu: cpu ? cpus[7] : null, sortie });
  }
  return out;
}

/**
 * Prints one line per case and engine, `titre` first; `resumer(sortie)` gives
 * the note at the end of each line from the last output text.
 */
export async function chronometrer(titre, cas, resumer) {
  const require = createRequire(import.meta.url);
  const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  const { WWW } = require(path.join(racine, 'tests/unit/moteur.cjs'));
  const createEngine = require(path.join(WWW, 'engine.js'));
  const { envelopper } = require(path.join(WWW, 'app/calcul/moteur.js'));
  const m = envelopper(await createEngine({ wasmBinary: fs.readFileSync(path.join(WWW, 'engine.wasm')) }));
  const afficher = (ou, resultats) => {
    for (const r of resultats)
      console.log(`${ou} ${titre} ${r.nom.padEnd(46)} median ${r.mediane.toFixed(3).padStart(8)} ms`
        + `${r.cpu === null ? '' : `, CPU ${r.cpu.toFixed(3)} ms`}${r.cible ? `   (target ${r.cible} ms)` : ''}  (${resumer(r.sortie)})`);
  };
  console.log(`${titre}: node ${process.version}, load ${fs.readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  const cpu = () => {
    const u = process.cpuUsage();
    return (u.user + u.system) / 1000;
  };
  afficher('wasm/node', mesurer(cas, (n, t) => m.appelerTexte(n, t), () => performance.now(), cpu));

  const lib = path.join(racine, 'tests/browser/lib.mjs');
  if (!fs.existsSync(lib) || process.env.QV_BENCH_SANS_NAVIGATEUR) return;
  const { startHost, stopHost, launchBrowser, openPage, HOTE } = await import(pathToFileURL(lib).href);
  if (!fs.existsSync(HOTE)) {
    console.log(`${titre}: ${HOTE} not built, no Chromium figures`);
    return;
  }
  const hote = await startHost();
  const nav = await launchBrowser();
  try {
    const page = await openPage(nav);
    const res = await page.evaluate(([source, liste]) => {
      // eslint-disable-next-line no-new-func
      const f = new Function(`return (${source})`)();
      return f(liste, (n, t) => window.QV_MOTEUR.appelerTexte(n, t), () => performance.now(), null);
    }, [mesurer.toString(), cas]);
    afficher('wasm/chromium', res);
  } finally {
    await nav.close();
    await stopHost(hote);
  }
}
