// The screen's link to the project record: loading, saving, the form's side
// effects and the resets all belong to the engine (entries "record",
// "projet-effet", "projet-reset"); this file only carries the record there and back.
// When the record's own page script (window.QV_PROJET) is present, loading and
// saving go through it.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const CLE = 'quilventaro-v1';

  const cleStockage = () => (typeof window.QVT_CLE === 'function' ? window.QVT_CLE(CLE) : CLE);
  const extraireProjet = (r) => (r && r.projet && typeof r.projet === 'object' && !Array.isArray(r.projet) ? r.projet : null);

  E.projet = null;

  // The repaired record from what is stored (or the defaults).
  E.charger = () => {
    const P = window.QV_PROJET;
    if (P && typeof P.charger === 'function') {
      try {
        const p = P.charger();
        if (p && typeof p === 'object') return (E.projet = p);
      } catch (e) { /* fall back to the plain storage below */ }
    }
    let texte = null;
    try { texte = localStorage.getItem(cleStockage()); } catch (e) { texte = null; }
    let stocke = null;
    if (texte) { try { stocke = JSON.parse(texte); } catch (e) { stocke = texte; } }
    const r = extraireProjet(E.appeler('record', { projet: stocke, lang: E.lang(), details: true }));
    E.projet = r || (stocke && typeof stocke === 'object' && !Array.isArray(stocke) ? stocke : {});
    return E.projet;
  };

  // Saving writes the whole record; a storage failure leaves it in memory, silently.
  E.sauver = () => {
    if (attente) { clearTimeout(attente); attente = 0; }
    const P = window.QV_PROJET;
    if (P && typeof P.sauver === 'function') {
      try { P.sauver(E.projet); return; } catch (e) { /* try the plain storage */ }
    }
    try { localStorage.setItem(cleStockage(), JSON.stringify(E.projet)); } catch (e) { /* full or unavailable */ }
  };

  // A keystroke's save waits until the redrawn screen has been painted (the
  // task after the next frame), once for the keystrokes of that frame: writing
  // the whole record before the paint costs the redraw its frame. The wait is
  // kept that short on purpose (a shell that ends the page without telling it
  // loses at most one frame of typing); whatever is pending is also written
  // before the page can go away (closed, reloaded, sent to the background), and
  // an explicit save writes it at once.
  let attente = 0;
  const RECOURS_MS = 50;
  E.sauverBientot = () => {
    if (attente) return;
    // The timer alone serves a page that gets no frames (hidden, throttled).
    attente = setTimeout(E.sauver, RECOURS_MS);
    requestAnimationFrame(() => setTimeout(() => { if (attente) E.sauver(); }, 0));
  };
  E.sauvegardeEnAttente = () => attente !== 0;
  const vider = () => { if (attente) E.sauver(); };
  window.addEventListener('pagehide', vider);
  window.addEventListener('beforeunload', vider);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') vider(); });
  document.addEventListener('freeze', vider);

  // One edit of the form and what the record's rules set besides. Without the
  // engine's answer the edited value alone is stored.
  E.effet = (changement) => {
    const r = extraireProjet(E.appeler('projet-effet', { projet: E.projet, changement, lang: E.lang(), details: true }));
    if (r) { E.remplacer(r); return true; }
    const p = E.projet;
    if ('opt' in changement) {
      if (!p.opts || typeof p.opts !== 'object') p.opts = {};
      p.opts[changement.opt] = changement.valeur;
    } else if ('element' in changement) {
      const it = Array.isArray(p.items) ? p.items[changement.element] : null;
      if (it && typeof it === 'object') it[changement.champ] = changement.valeur;
    } else if ('champ' in changement && !['fabSel', 'rail', 'profil'].includes(changement.champ)) {
      p[changement.champ] = changement.valeur;
    }
    return false;
  };

  // mode "exemple" or "zero".
  E.reinitialiser = (mode) => {
    const r = extraireProjet({ projet: E.appeler('projet-reset', { projet: E.projet, lang: E.lang(), mode }) });
    if (r) E.remplacer(r);
    return !!r;
  };

  // The live record stays one object: other scripts may hold it.
  E.remplacer = (nouveau) => {
    const p = E.projet;
    if (!p || p === nouveau) { E.projet = nouveau; return; }
    for (const k of Object.keys(p)) delete p[k];
    Object.assign(p, nouveau);
  };

  if (typeof window.__S !== 'function') window.__S = () => E.projet;
})();
