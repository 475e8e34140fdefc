// The calculation loop: one listener at document level serves every form
// control by its data-* attribute; each edit writes into the record, runs the
// whole calculation in the engine, redraws the result sheet and the quote
// tables, schedules the 3D preview and saves. Then the start of the screen.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : null);

  E.calcul = {};

  // The cross-section is drawn from the same calculation as the sheet, in the
  // frame after it (keystrokes in a row draw it once), and only while it can
  // be seen: one scrolled away or on another step is drawn when it shows again.
  const coupe = { visible: true, perimee: false, attente: null, trame: 0 };
  function dessinerCoupe(c) {
    const C = window.QV_COUPE;
    const svg = $('coupe');
    if (!C || !svg) return;
    if (c && typeof C.remplir === 'function') C.remplir(svg, c);
    else if (typeof C.dessiner === 'function') C.dessiner(E.calcul.prof, E.calcul);
    coupe.perimee = false;
  }
  function planifierCoupe(c, immediat) {
    if (coupe.trame) { cancelAnimationFrame(coupe.trame); coupe.trame = 0; }
    coupe.attente = null;
    if (immediat) { dessinerCoupe(c); return; }
    if (!coupe.visible) { coupe.perimee = true; return; }
    coupe.attente = c;
    coupe.trame = requestAnimationFrame(() => {
      coupe.trame = 0;
      const x = coupe.attente;
      coupe.attente = null;
      try { dessinerCoupe(x); } catch (e) { if (window.console) console.error(e); }
    });
  }
  function surveillerCoupe() {
    const svg = $('coupe');
    if (!svg || typeof IntersectionObserver !== 'function') return;
    new IntersectionObserver((entrees) => {
      const e = entrees[entrees.length - 1];
      coupe.visible = !!(e && e.isIntersecting);
      if (coupe.visible && coupe.perimee) planifierCoupe(null, false);
    }, { rootMargin: '200px' }).observe(svg);
  }

  // Recompute and redraw. An edit's change is applied by the engine in the
  // same call as the calculation; `immediat` draws the cross-section at once
  // (whole refreshes), otherwise it follows in the next frame.
  E.recalculer = (o) => {
    const { changement, immediat } = o && typeof o === 'object' ? o : {};
    const avecCoupe = !!immediat || coupe.visible;
    const args = { projet: E.projet, lang: E.lang(), loc: E.loc(), coupe: avecCoupe };
    if (changement) args.changement = changement;
    let r = E.appeler('ecran', args);
    if (r && changement && objet(r.projet)) E.remplacer(r.projet);
    if (!r) {
      // An engine without the combined entry: the change, then the calculation.
      if (changement) E.effet(changement);
      r = { calcul: E.appeler('calc', { projet: E.projet, lang: E.lang(), loc: E.loc() }) };
    }
    E.calcul = objet(r.calcul) || {};
    const etapes = [
      () => E.remplirFeuille(E.calcul),
      () => E.rafraichirDevis(E.calcul),
      () => E.rafraichirElements(E.calcul),
      () => E.placeholders(E.calcul),
      () => E.alertesFond(E.calcul),
      () => E.marqueurs(E.calcul),
      () => E.bienvenue(),
      () => E.resume(E.calcul),
      () => planifierCoupe(objet(r.coupe), !!immediat),
      () => { const V = window.QV_3D; if (V && typeof V.planifier === 'function') V.planifier(E.calcul); },
      () => { const R = window.__replis; if (R && typeof R.maj === 'function') R.maj(); },
    ];
    // One failing part of the screen must not stop the others nor the save.
    for (const f of etapes) {
      try { f(); } catch (e) { if (window.console) console.error(e); }
    }
    E.sauverBientot();
    planifierCalepinage();
    document.dispatchEvent(new CustomEvent('qv:recalcul'));
  };

  // The cutting plan takes several milliseconds, too many for a keystroke: it
  // is consulted once the typing has paused, on the same record. The sheet and
  // the quote are redrawn only when the strips need more rolls than the zones'
  // own count (the quote in whole rolls then sells those).
  const calepinage = { minuteur: 0 };
  function planifierCalepinage() {
    clearTimeout(calepinage.minuteur);
    calepinage.minuteur = setTimeout(consulterCalepinage, 300);
  }
  function consulterCalepinage() {
    calepinage.minuteur = 0;
    const r = E.appeler('ecran', { projet: E.projet, lang: E.lang(), loc: E.loc(), calepinage: true });
    const c = objet(r && r.calcul);
    if (!c || typeof c.rollsCalepinage !== 'number') return;
    E.calcul = c;
    if (!(c.rollsCalepinage > c.rollsN)) return;
    for (const f of [() => E.remplirFeuille(c), () => E.rafraichirDevis(c), () => E.resume(c)]) {
      try { f(); } catch (e) { if (window.console) console.error(e); }
    }
  }

  const estTexte = (el) => el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit'].includes(el.type));
  const CHAMPS_REFRESH = ['angles', 'diamant', 'gamme', 'coloris', 'fGamme', 'fColoris', 'fondMeme', 'adColoris', 'adGirons',
    'fabSel', 'laize', 'lzFond', 'fLaize', 'shape', 'fond', 'msec', 'pose', 'rail', 'feutreType', 'ctype', 'accAll', 'rouleau'];

  function saisieK(el) {
    const k = el.dataset.k;
    const v = el.type === 'checkbox' ? el.checked : el.value;
    if (k === 'mixSel') {
      // The pair's ranges, colours and widths are the engine's to set.
      if (v === '') return;
      E.effet({ champ: k, valeur: v });
      E.rafraichirFormulaire();
      E.recalculer();
      return;
    }
    // A keystroke that changes nothing else on the form: one engine call.
    if (estTexte(el) && !CHAMPS_REFRESH.includes(k) && k !== 'tva' && k !== 'ctype') return E.recalculer({ changement: { champ: k, valeur: v } });
    E.effet({ champ: k, valeur: v });
    if (CHAMPS_REFRESH.includes(k) || !estTexte(el)) E.rafraichirFormulaire();
    if (k === 'tva' || k === 'ctype') E.rafraichirTva();
    E.recalculer();
  }

  function saisie(el) {
    const d = el.dataset;
    const p = E.projet;
    if ('k' in d) return saisieK(el);
    if ('o' in d) {
      if (estTexte(el)) return E.recalculer({ changement: { opt: d.o, valeur: el.value } });
      E.effet({ opt: d.o, valeur: el.type === 'checkbox' ? el.checked : el.value });
      if (!estTexte(el)) { E.segments(); E.visibilite(); }
      return E.recalculer();
    }
    if ('c' in d) {
      if (!objet(p.client)) p.client = {};
      p.client[d.c] = el.type === 'checkbox' ? el.checked : el.value;
      return E.recalculer();
    }
    if ('e' in d) {
      if (!objet(p.ent)) p.ent = {};
      p.ent[d.e] = el.value;
      return E.recalculer();
    }
    if ('i' in d && ('f' in d || 'hck' in d || 'gik' in d)) return E.saisieElement(el);
    if ('t' in d) {
      if (!objet(p.tarifs)) p.tarifs = {};
      p.tarifs[d.t] = E.lire(el.value);
      return E.recalculer();
    }
    if ('code' in d) {
      if (!objet(p.codes)) p.codes = {};
      const v = el.value.trim();
      if (v) p.codes[d.code] = el.value; else delete p.codes[d.code];
      return E.recalculer();
    }
    if ('aq' in d) {
      if (!objet(p.acc)) p.acc = {};
      p.acc[d.aq] = el.value.trim();
      return E.recalculer();
    }
    if ('xf' in d) {
      E.saisieExtra(el);
      return E.recalculer();
    }
    if ('tvasel' in d) {
      E.choixTva(el.value);
      return E.recalculer();
    }
    if ('tvataux' in d) {
      E.saisieTaux(el.value);
      return E.recalculer();
    }
    return undefined;
  }

  const GERES = '[data-k],[data-o],[data-c],[data-e],[data-i],[data-t],[data-code],[data-aq],[data-xf],[data-tvasel],[data-tvataux]';
  function surEvenement(ev) {
    const el = ev.target;
    if (!(el instanceof Element) || !el.matches(GERES) || !E.projet) return;
    // Text fields act on each keystroke; lists and boxes on their change.
    if (ev.type === 'input' && !estTexte(el)) return;
    if (ev.type === 'change' && estTexte(el)) return;
    saisie(el);
  }

  function surClic(ev) {
    const b = ev.target.closest && ev.target.closest('[data-shape],[data-fond],[data-base],[data-memb],[data-ctype]');
    if (!b || !E.projet) return;
    const d = b.dataset;
    if ('shape' in d) E.effet({ champ: 'shape', valeur: d.shape });
    else if ('fond' in d) E.effet({ champ: 'profil', valeur: d.fond });
    else if ('base' in d) E.effet({ champ: 'base', valeur: d.base });
    else if ('memb' in d) E.effet({ opt: 'memb', valeur: d.memb });
    else if ('ctype' in d) E.effet({ champ: 'ctype', valeur: d.ctype });
    E.rafraichirFormulaire();
    if ('shape' in d) E.reconstruireElements();
    E.recalculer();
  }

  function toutRafraichir() {
    E.rafraichirFormulaire();
    E.reconstruireElements();
    E.recalculer({ immediat: true });
    E.rafraichirFormulaire();
  }

  function actions() {
    E.deuxClics($('btnRaz'), 'Confirmer : tout effacer ?', () => {
      E.reinitialiser('zero');
      toutRafraichir();
    });
    E.deuxClics($('btnExemple'), 'Confirmer : revenir à l’exemple ?', () => {
      E.reinitialiser('exemple');
      E.oublierAutreTaux();
      toutRafraichir();
    });
    E.deuxClics($('btnNouveauClient'), 'Confirmer : vider la fiche client ?', () => {
      // The client card, the VAT rate and the supplier order's job figures are
      // reset by the engine.
      E.effet({ nouveauClient: true });
      E.oublierAutreTaux();
      toutRafraichir();
    });
    $('chkFondInv').addEventListener('click', (ev) => E.refuserInversion(ev));
    const btn3d = $('btn3d');
    btn3d.addEventListener('click', () => {
      const ouvert = btn3d.getAttribute('aria-expanded') === 'true';
      btn3d.setAttribute('aria-expanded', String(!ouvert));
      $('panneau3d').hidden = ouvert;
      E.texte($('btn3dAction'), T(ouvert ? 'Ouvrir' : 'Réduire'));
      const V = window.QV_3D;
      if (V && typeof V.panneau === 'function') V.panneau(!ouvert);
    });
    for (const id of ['btnPdf', 'btnPdfDevis', 'btnCalep', 'btnExport']) {
      $(id).addEventListener('click', () => {
        const D = window.QV_DOCUMENTS;
        const action = { btnPdf: 'pdfClient', btnPdfDevis: 'pdfDevis', btnCalep: 'calepinage', btnExport: 'exportExterne' }[id];
        if (D && typeof D[action] === 'function') D[action]();
        // Nothing provides the outside export yet: say so plainly, not as a fault.
        else if (id === 'btnExport') E.statut($('msgExport'), T('L’export vers un logiciel externe n’est pas disponible dans cette version.'), 6000);
        else E.statut($('msgPdf'), T('Le module PDF ne s’est pas chargé. Rechargez la page.'), 4000, true);
      });
    }
  }

  // Inspection hooks for tests and the other scripts of the page.
  window.__ecran = {
    projet: () => E.projet,
    calcul: () => E.calcul,
    recalculer: () => E.recalculer({ immediat: true }),
    rafraichir: () => toutRafraichir(),
    // The save a burst of keystrokes leaves pending: whether there is one, and
    // writing it now.
    sauvegardeEnAttente: () => E.sauvegardeEnAttente(),
    sauver: () => E.sauver(),
    sections: () => E.sections(E.calcul),
    etape: () => E.etapeCourante(),
    allerEtape: (id) => E.allerEtape(id),
  };

  function demarrer() {
    E.initFormulaire();
    E.initElements();
    E.initDevis();
    E.initExport();
    E.initPrix && E.initPrix();
    E.initEtapes();
    actions();
    E.surveillerMarqueurs();
    surveillerCoupe();
    document.addEventListener('input', surEvenement);
    document.addEventListener('change', surEvenement);
    document.addEventListener('click', surClic);
    for (const el of document.querySelectorAll('[data-mode-txt]')) el.textContent = E.textesMode.mode(Number(el.getAttribute('data-mode-txt')));
    for (const el of document.querySelectorAll('[data-mode-bloque]')) el.textContent = E.textesMode.mode(8);
    E.charger();
    toutRafraichir();
    const v = E.appeler('version', {});
    E.texte($('versionMoteur'), v && v.version ? String(v.version) : '');
    document.documentElement.classList.add('qv-pret');
    if (typeof window.__qvtOuvrirAppli === 'function') window.__qvtOuvrirAppli();
  }

  function echec() {
    E.projet = E.projet || {};
    const a = $('alertes');
    a.replaceChildren(E.h('p', null, T('Le moteur de calcul n’a pas pu démarrer.')));
    a.hidden = false;
    if (typeof window.__qvtOuvrirAppli === 'function') window.__qvtOuvrirAppli();
  }

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(demarrer, echec).catch((e) => { if (window.console) console.error(e); echec(); });
  } else echec();
})();
