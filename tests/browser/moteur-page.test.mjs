// The WebAssembly engine as the page loads it, in headless Chromium, through
// the real host: the page shows the engine's version, and the engine writes
// figures exactly as the browser's own Intl.NumberFormat does.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, stopHost, launchBrowser, openPage } from './lib.mjs';

let hote;
let nav;
let page;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
  page = await openPage(nav);
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

test('the page loads the engine from the host and shows its version', async () => {
  const version = await page.evaluate(() => window.QV_MOTEUR.appeler('version', {}).version);
  assert.match(String(version), /\S/);
  await page.waitForFunction((v) => document.getElementById('versionMoteur')?.textContent === v, String(version), { timeout: 15000 });
  assert.equal(await page.evaluate(() => window.QV_DESKTOP), 1);
  // Served by the host, compiled in: the module comes with its own type.
  const type = await page.evaluate(async () => (await fetch('engine.wasm')).headers.get('content-type'));
  assert.equal(type, 'application/wasm');
  assert.deepEqual(page.erreursPage, []);
});

test('figures are written as the browser\'s Intl.NumberFormat writes them, in the five locales', async () => {
  const ecarts = await page.evaluate(() => {
    const locs = ['fr-FR', 'en-GB', 'de-DE', 'es-ES', 'it-IT'];
    // (-0 is left out: JSON writes it as 0, so it cannot reach the engine.)
    const valeurs = [0, 0.005, 0.015, 1.005, 2.675, -0.125, -0.001, 5, 12.3, 999.995, 1000, 1234.5, 9999.99,
      9999.995, 10000, 12345.678, 99999.5, 123456.789, 1e6, -1234567.891, 1e15 + 0.3, 1e21, 123456789.125, -98765.4321];
    let s = 20240611;
    const alea = () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
    for (let i = 0; i < 400; i++) valeurs.push((alea() - 0.3) * 10 ** Math.floor(alea() * 10 - 2));
    const out = [];
    for (const loc of locs) {
      const intl = new Intl.NumberFormat(loc, { minimumFractionDigits: 2, maximumFractionDigits: 2 });
      for (const v of valeurs) {
        const moteur = window.QV_MOTEUR.appeler('outils', { op: 'format', v, loc }).r;
        const navigateur = intl.format(v);
        if (moteur !== navigateur) out.push({ loc, v, moteur, navigateur });
      }
    }
    return out;
  });
  assert.deepEqual(ecarts, []);
});
