// Edits of a calculator field timed from the input event to the redrawn result
// sheet, in the page (shared by bench/ecran.mjs and bench/articles.mjs).
// An edit ends once the listener has run, the microtasks it queued (mutation
// observers such as the translation layer's) have run and the sheet has been
// laid out again. The time spent inside the engine is reported per entry, so
// that the page's own share shows; `taille` is the longest argument text an
// entry was given during the timed edits (measured on a second, untimed pass,
// so that serialising it costs the timed edits nothing).

// Edits made before timing starts: the first ones run code the engine and the
// page have not compiled yet (V8 optimises hot code in the background), which
// is start-up time, not the time of a keystroke.
export const ECHAUFFEMENT = 20;

export async function mesurer(page, selecteur, ecart, { n = 200, echauffement = ECHAUFFEMENT, tailles = false } = {}) {
  return page.evaluate(async ([n, sel, echauffement, ecart, tailles]) => {
    const M = window.QV_MOTEUR;
    const natif = M.appeler;
    const moteur = new Map();
    let dansMoteur = 0;
    M.appeler = function (nom, args) {
      const t = performance.now();
      try { return natif.call(this, nom, args); } finally {
        const d = performance.now() - t;
        dansMoteur += d;
        moteur.set(nom, (moteur.get(nom) || 0) + d);
      }
    };
    const champ = document.querySelector(sel);
    const feuille = document.getElementById('feuille');
    const temps = [];
    const moteurParEdit = [];
    try {
      for (let i = -echauffement; i < n; i++) {
        if (i === 0) moteur.clear();
        champ.value = String(8 + ((i + 50) % 50) / 10).replace('.', ',');
        dansMoteur = 0;
        const t0 = performance.now();
        champ.dispatchEvent(new Event('input', { bubbles: true }));
        await null;
        void feuille.getBoundingClientRect().height;
        if (i >= 0) {
          temps.push(performance.now() - t0);
          moteurParEdit.push(dansMoteur);
        }
        await new Promise((r) => setTimeout(r, ecart));
      }
    } finally {
      M.appeler = natif;
    }
    const taille = new Map();
    if (tailles) {
      M.appeler = function (nom, args, options) {
        taille.set(nom, Math.max(taille.get(nom) || 0, JSON.stringify(args === undefined ? {} : args).length));
        return natif.call(this, nom, args, options);
      };
      try {
        for (let i = 0; i < 20; i++) {
          champ.value = String(8 + (i % 50) / 10).replace('.', ',');
          champ.dispatchEvent(new Event('input', { bubbles: true }));
          await null;
          await new Promise((r) => setTimeout(r, ecart));
        }
      } finally {
        M.appeler = natif;
      }
    }
    const q = (l, f) => [...l].sort((a, b) => a - b)[Math.min(l.length - 1, Math.floor(l.length * f))];
    const parEntree = [...moteur].map(([nom, t]) => [nom, t / n]).sort((a, b) => b[1] - a[1]);
    return { mediane: q(temps, 0.5), p95: q(temps, 0.95), moteur: q(moteurParEdit, 0.5), parEntree, tailles: [...taille].sort((a, b) => b[1] - a[1]) };
  }, [n, selecteur, echauffement, ecart, tailles]);
}

// The record just loaded or enlarged has its 3D preview rebuilt and drawn
// once (seconds of software rendering on the other core): timing starts
// after it, as a keystroke comes after the page has settled.
export async function auRepos(page) {
  await page.waitForFunction(() => { const V = window.QV_3D; return !V || !V.etat().enAttente; }, null, { timeout: 60000 });
  await page.waitForTimeout(2000);
}
