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

  // Recompute and redraw.
  E.recalculer = () => {
    const c = E.appeler('calc', { projet: E.projet, lang: E.lang(), loc: E.loc() });
    E.calcul = objet(c) || {};
    const etapes = [
      () => E.remplirFeuille(E.calcul),
      () => E.rafraichirDevis(E.calcul),
      () => E.rafraichirElements(E.calcul),
      () => E.placeholders(E.calcul),
      () => E.alertesFond(E.calcul),
      () => E.marqueurs(E.calcul),
      () => E.bienvenue(),
      () => E.resume(E.calcul),
      () => { const C = window.QV_COUPE; if (C && typeof C.dessiner === 'function') C.dessiner(E.calcul.prof, E.calcul); },
      () => { const V = window.QV_3D; if (V && typeof V.planifier === 'function') V.planifier(E.calcul); },
      () => { const R = window.__replis; if (R && typeof R.maj === 'function') R.maj(); },
    ];
    // One failing part of the screen must not stop the others nor the save.
    for (const f of etapes) {
      try { f(); } catch (e) { if (window.console) console.error(e); }
    }
    E.sauver();
    document.dispatchEvent(new CustomEvent('qv:recalcul'));
  };

  const estTexte = (el) => el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'submit'].includes(el.type));
  const CHAMPS_REFRESH = ['angles', 'diamant', 'gamme', 'coloris', 'fGamme', 'fColoris', 'fondMeme', 'adColoris', 'adGirons',
    'fabSel', 'laize', 'lzFond', 'fLaize', 'shape', 'fond', 'msec', 'pose', 'rail', 'feutreType', 'ctype', 'accAll', 'rouleau'];

  // A Mix&Match pair: walls in Aquasense Signature, floor in Aquasense when
  // that range has the colour.
  function associer([mur, fond]) {
    const p = E.projet;
    const g = (window.QV_DATA && window.QV_DATA.gammes) || {};
    const a = g.aquasense && Array.isArray(g.aquasense.col) ? g.aquasense.col.map((c) => c[0]) : [];
    Object.assign(p, { fab: 'cgt', fondMeme: false, gamme: 'signature', coloris: mur, laize: '1.65',
      fGamme: a.includes(fond) ? 'aquasense' : 'signature', fColoris: fond, fLaize: '1.65' });
  }

  function saisieK(el) {
    const k = el.dataset.k;
    const v = el.type === 'checkbox' ? el.checked : el.value;
    if (k === 'mixSel') {
      const paire = ((window.QV_DATA && window.QV_DATA.mix) || [])[Number(v)];
      if (v === '' || !paire) return;
      associer(paire);
      E.rafraichirFormulaire();
      E.recalculer();
      return;
    }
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
    E.recalculer();
    E.rafraichirFormulaire();
  }

  function actions() {
    E.deuxClics($('btnRaz'), 'Confirmer : tout effacer ?', () => {
      E.reinitialiser('zero');
      toutRafraichir();
    });
    E.deuxClics($('btnExemple'), 'Confirmer : revenir à l’exemple ?', () => {
      E.reinitialiser('exemple');
      toutRafraichir();
    });
    E.deuxClics($('btnNouveauClient'), 'Confirmer : vider la fiche client ?', () => {
      const p = E.projet;
      p.client = { nom: '', tel: '', mail: '', adr: '', ville: '', chantier: '', ref: '', date: '', notes: '' };
      p.tva = '20';
      const C = window.QV_COMMANDE;
      if (C && typeof C.viderClient === 'function') C.viderClient(p);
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
        else E.statut($('msgPdf'), T('Le module PDF ne s’est pas chargé. Rechargez la page.'), 4000, true);
      });
    }
  }

  // Inspection hooks for tests and the other scripts of the page.
  window.__ecran = {
    projet: () => E.projet,
    calcul: () => E.calcul,
    recalculer: () => E.recalculer(),
    rafraichir: () => toutRafraichir(),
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
