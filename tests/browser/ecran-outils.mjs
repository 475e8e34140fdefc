// Helpers of the calculator-screen browser tests: a fresh page on the real
// host, the live and the stored record, and what the user sees.
import { startHost, stopHost, launchBrowser, openPage, auMetre, ORIGINE } from './lib.mjs';

export { ORIGINE };

// One host and one browser for a test file; `page()` opens the calculator
// with an empty storage, at its size.
export function banc({ largeur = 1400, hauteur = 1000 } = {}) {
  const b = { hote: null, nav: null };
  b.demarrer = async () => {
    b.hote = await startHost();
    b.nav = await launchBrowser();
  };
  b.arreter = async () => {
    if (b.nav) await b.nav.close();
    await stopHost(b.hote);
  };
  b.page = async ({ url = `${ORIGINE}/?lang=fr`, vider = true, taille } = {}) => {
    const dimensions = taille || { width: largeur, height: hauteur };
    // The storage emptied from the host's probe address (a page of two
    // letters), then the calculator loaded once, at its size.
    const avant = async (p) => {
      await p.setViewportSize(dimensions);
      if (!vider) return;
      await p.goto(`${ORIGINE}/__quilventaro`);
      await p.evaluate(() => localStorage.clear());
    };
    const p = await openPage(b.nav, { url, avant });
    p.setDefaultTimeout(8000);
    await pret(p);
    return p;
  };
  return b;
}

// Empty storage, page loaded again: the default record.
export async function recommencer(p) {
  await p.evaluate(() => localStorage.clear());
  await p.reload({ timeout: 60000 });
  await pret(p);
}


// The screen has run to its end (record loaded, first calculation drawn).
export async function pret(p) {
  await p.waitForFunction(() => document.documentElement.classList.contains('qv-pret') && !document.documentElement.classList.contains('boot'), null, { timeout: 30000 });
  await auMetre(p);
}

export const projet = (p) => p.evaluate(() => JSON.parse(JSON.stringify(window.__ecran.projet())));
export const calcul = (p) => p.evaluate(() => JSON.parse(JSON.stringify(window.__ecran.calcul())));
// What is stored, once the save that follows a keystroke (after the next
// frame) has been written on its own.
export const stocke = async (p) => {
  await p.waitForFunction(() => !window.__ecran.sauvegardeEnAttente(), null, { timeout: 5000 });
  return lireStockage(p);
};
const lireStockage = (p) => p.evaluate(() => {
  const cle = typeof window.QVT_CLE === 'function' ? window.QVT_CLE('quilventaro-v1') : 'quilventaro-v1';
  const t = localStorage.getItem(cle);
  return t ? JSON.parse(t) : null;
});
// The text of an element as shown, parts out of sight included: blocks whose
// layout the page skips while out of sight (content-visibility) would
// otherwise be left out of innerText.
export const texteRendu = (p, sel) => p.evaluate((s) => {
  const tout = document.createElement('style');
  tout.textContent = '* { content-visibility: visible !important; }';
  document.head.append(tout);
  try {
    return document.querySelector(s).innerText;
  } finally {
    tout.remove();
  }
}, sel);
export const feuille = (p) => texteRendu(p, '#feuille');
export const visible = (p, sel) => p.evaluate((s) => {
  const el = document.querySelector(s);
  return !!el && !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length);
}, sel);

// Types into a field as a user does (one input event per character).
export async function taper(p, sel, texte) {
  await p.click(sel, { clickCount: 3 });
  await p.keyboard.press('Backspace');
  if (texte) await p.type(sel, texte);
}

// Everything the user can read on the screen.
export const texteEcran = (p) => texteRendu(p, 'body');
