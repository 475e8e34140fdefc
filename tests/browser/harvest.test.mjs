// Harvest check: every page state the browser tests reach (etats.mjs), in
// every language, with the development hook that records each text the page
// shows or asks to translate. A French text that comes out untranslated fails
// the check, listed with the states and languages where it was met: a change
// that adds a text must add its translations.
//
// Elements marked data-notr are never translated by the layer. What the user
// typed (and the catalogue's names) is marked data-notr="donnee" and exempt;
// any other data-notr element holds texts of ours that its component writes in
// the language itself, so its words are checked too: a French word left in it
// fails the check.
import test from 'node:test';
import assert from 'node:assert/strict';

import { startHost, stopHost, launchBrowser, auMetre, moteurPret, ORIGINE } from './lib.mjs';
import { etats } from './etats.mjs';

const LANGUES = ['en', 'de', 'es', 'it'];

let hote;
let nav;
test.before(async () => {
  hote = await startHost();
  nav = await launchBrowser();
  await nav.addInitScript(() => { window.__harvest = new Set(); });
});
test.after(async () => {
  if (nav) await nav.close();
  await stopHost(hote);
});

async function ouvrir(lang) {
  const page = await nav.newPage();
  page.erreursPage = [];
  page.on('pageerror', (e) => page.erreursPage.push(String(e)));
  // Each state starts from the default project: the origin's storage emptied
  // from the host's probe address (a page of two letters), then the page.
  await page.goto(`${ORIGINE}/__quilventaro`);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${ORIGINE}/?lang=${lang}`, { timeout: 90000 });
  await moteurPret(page, { timeout: 90000 });
  await page.waitForFunction(() => !document.documentElement.classList.contains('boot'), null, { timeout: 15000 }).catch(() => {});
  await auMetre(page);
  return page;
}

// In the page, two lists. First the parts of harvested texts that no entry
// covers and that hold a word foreign to the language's own translations.
// Texts the application translated before showing them are made of such words
// and are let through; brand, range and colour names of the catalogue count
// as known words. Then the texts of data-notr elements (user data left out)
// that hold a word of the dictionary's French texts foreign to the language;
// there the catalogue's notes do not count as known words (they are French
// texts to translate), the language names do.
function nonTraduits() {
  const idx = { en: 0, de: 1, es: 2, it: 3 }[window.QV_LANG];
  const mots = (s) => (String(s).match(/[A-Za-zÀ-ÿ][A-Za-zÀ-ÿ'’-]*/g) || []).map((w) => w.toLowerCase());
  const connus = new Set();
  const notes = new Set();
  const ajouter = (s, ens = connus) => { for (const w of mots(s)) ens.add(w); };
  for (const v of Object.values(window.QV_DICT || {})) if (Array.isArray(v)) ajouter(v[idx]);
  for (const r of window.QV_RULES || []) if (r.t) ajouter(String(r.t[idx]).replace(/\$\d/g, ' '));
  for (const g of window.QV_GLOSS || []) if (typeof g[1][idx] === 'string') ajouter(g[1][idx].replace(/\$\d/g, ' '));
  for (const l of window.QV_LANGS || []) ajouter(l[1]);
  (function parcourir(o, prof, ens) {
    if (prof > 8 || o === null || o === undefined) return;
    if (typeof o === 'string') { ajouter(o, ens); return; }
    if (typeof o === 'object') for (const [k, v] of Object.entries(o)) parcourir(v, prof + 1, k === 'info' ? notes : ens);
  })(window.QV_DATA, 0, connus);

  const manques = new Set();
  for (const t of window.__harvest) {
    for (const m of window.QV_I18N.diagnostic(t).manques) {
      if (mots(m).some((w) => w.length > 1 && !connus.has(w) && !notes.has(w))) manques.add(m);
    }
  }

  const francais = new Set();
  for (const k of Object.keys(window.QV_DICT || {})) ajouter(k, francais);
  for (const el of document.querySelectorAll('[data-notr]:not([data-notr="donnee"])')) {
    if (el.parentElement && el.parentElement.closest('[data-notr]')) continue;
    const copie = el.cloneNode(true);
    for (const d of copie.querySelectorAll('[data-notr="donnee"], textarea, script, style')) d.remove();
    const texte = copie.textContent.replace(/\s+/g, ' ').trim();
    const etrangers = mots(texte).filter((w) => w.length > 1 && francais.has(w) && !connus.has(w));
    if (etrangers.length) manques.add(`${texte.slice(0, 120)} [data-notr: ${etrangers.join(', ')}]`);
  }
  return [...manques];
}

for (const lang of LANGUES) {
  test(`every French text the page shows is translated into ${lang}`, async () => {
    const manques = new Map();
    const erreurs = [];
    // QV_ETATS keeps the states whose name holds it (to check one state alone).
    for (const etat of etats.filter((e) => !process.env.QV_ETATS || e.nom.includes(process.env.QV_ETATS))) {
      const page = await ouvrir(lang);
      try {
        await etat.aller(page);
        await page.waitForTimeout(200);
        assert.equal(await page.evaluate(() => window.QV_LANG), lang);
        for (const m of await page.evaluate(nonTraduits)) {
          if (!manques.has(m)) manques.set(m, []);
          manques.get(m).push(etat.nom);
        }
        erreurs.push(...page.erreursPage.map((e) => `${etat.nom}: ${e}`));
      } finally {
        await page.close();
      }
    }
    const liste = [...manques].map(([t, ou]) => `  ${JSON.stringify(t)}  (${ou.join(', ')})`);
    assert.equal(liste.length, 0, `${liste.length} French texts left untranslated in ${lang}:\n${liste.join('\n')}`);
    assert.deepEqual(erreurs, []);
  });
}
