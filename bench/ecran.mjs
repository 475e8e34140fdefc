// One edit of the calculator, from the input event to the redrawn result
// sheet, in headless Chromium against the real host: median and 95th
// percentile over 200 edits (after 20 untimed ones), on the default record
// and on a heavy one.
// An edit ends once the listener has run, the microtasks it queued (mutation
// observers such as the translation layer's) have run and the sheet has been
// laid out again. The time spent inside the engine is reported per entry, so
// that the page's own share shows. The record's save comes after the paint,
// in a task of its own, and is not counted here.
// Two cadences: a keystroke every 50 ms (faster than anyone types: each edit
// finds the previous one's frame drawn) gives the figure of the target; edits
// back to back (each in the task after the last) also show what an edit costs
// while the previous frames are still being painted beside it.
// The browser composites in software, as Chromium does on a machine without a
// usable GPU (the 3D preview still draws through SwiftShader): composing every
// frame through SwiftShader instead kept the second core of this two-core
// machine busy and preempted the page's own thread. QV_BENCH_GPU=1 composes
// through SwiftShader; QV_BENCH_ARGS adds browser options.
import os from 'node:os';
import { startHost, stopHost, launchBrowser, openPage, auMetre, ORIGINE } from '../tests/browser/lib.mjs';
import { mesurer as mesurerFrappes, auRepos as auReposPage } from './outils/frappes.mjs';

const N = 200;

const mesurer = (page, selecteur, ecart) => mesurerFrappes(page, selecteur, ecart, { n: N });

// The machine's load goes with the figures: wall-clock percentiles mean little
// on a busy machine.
const charge = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');
console.log(`load average before: ${charge()} (${os.cpus().length} cores)`);
const hote = await startHost();
const nav = await launchBrowser({
  args: (process.env.QV_BENCH_ARGS || '').split(' ').filter(Boolean),
  gpuCompositing: process.env.QV_BENCH_GPU === '1',
});
try {
  const page = await openPage(nav, { url: `${ORIGINE}/?lang=fr` });
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => document.documentElement.classList.contains('qv-pret'), null, { timeout: 60000 });
  await auMetre(page);
  const f = (x) => x.toFixed(2) + ' ms';
  const montrer = (nom, r) => {
    console.log(`edit to redrawn sheet, ${nom}: median ${f(r.mediane)}, p95 ${f(r.p95)} (engine median ${f(r.moteur)} per edit: `
      + r.parEntree.map(([e, t]) => `${e} ${t.toFixed(2)}`).join(', ') + ')');
  };
  const CADENCES = [[50, 'keystrokes 50 ms apart'], [0, 'back to back']];
  const auRepos = () => auReposPage(page);
  const cas = async (nom, sel) => {
    await auRepos();
    const r = [];
    for (const [ecart, libelle] of CADENCES) {
      const x = await mesurer(page, sel, ecart);
      montrer(`${nom}, ${libelle}`, x);
      r.push(x);
    }
    return r[0];
  };
  // Once the typing pauses, the sheet consults the cutting plan: one more
  // engine call, off the keystroke path (the timer of 300 ms never fires
  // between keystrokes 50 ms apart).
  const pause = async (nom) => {
    const r = await page.evaluate(() => {
      const t = [];
      const args = { projet: window.__ecran.projet(), lang: 'fr', loc: 'fr-FR', calepinage: true };
      for (let i = 0; i < 30; i++) {
        const t0 = performance.now();
        window.QV_MOTEUR.appeler('ecran', args);
        t.push(performance.now() - t0);
      }
      t.sort((a, b) => a - b);
      return { mediane: t[15], p95: t[28] };
    });
    console.log(`cutting plan consulted once the typing pauses, ${nom}: median ${f(r.mediane)}, p95 ${f(r.p95)}`);
  };
  const defaut = await cas('default record', '[data-k="L"]');
  await pause('default record');
  // The heaviest record: three of each element kind, floor in its own membrane,
  // twenty extra lines, every supply listed.
  await page.evaluate(() => {
    const kinds = ['droit', 'angle', 'roman', 'plage', 'coffre', 'libre', 'romanExt', 'droitExt', 'poly', 'bac'];
    for (let k = 0; k < 3; k++) for (const t of kinds) document.querySelector(`[data-ajout="${t}"]`).click();
    const fm = document.querySelector('[data-k="fondMeme"]');
    fm.checked = false;
    fm.dispatchEvent(new Event('change', { bubbles: true }));
    for (let k = 0; k < 20; k++) document.getElementById('extraLibre').click();
    const tout = document.querySelector('[data-k="accAll"]');
    tout.checked = true;
    tout.dispatchEvent(new Event('change', { bubbles: true }));
  });
  const lourd = await cas('heavy record (30 elements, 2 membranes, 20 extra lines)', '[data-k="L"]');
  const element = await cas('heavy record, a field of an element card', '#elements [data-el="0"] [data-f="w"]');
  await pause('heavy record');
  const ok = [defaut, lourd, element].every((r) => r.p95 < 16);
  console.log(`target p95 < 16 ms at 50 ms keystrokes: ${ok ? 'met' : 'not met'} (load average after: ${charge()})`);
} finally {
  await nav.close();
  await stopHost(hote);
}
