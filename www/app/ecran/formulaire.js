// Calculator form: writes the record's values into the controls, the pressed
// state of the segmented groups, the visibility rules, the automatic
// placeholders, the floor warnings and the welcome card.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;

  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : {});
  const liste = (s) => String(s || '').split(/[\s,]+/).filter(Boolean);

  // The record's object a control edits, and the field name.
  function cible(el) {
    const d = el.dataset;
    const p = E.projet;
    if ('k' in d) return [p, d.k];
    if ('o' in d) return [objet(p.opts), d.o];
    if ('c' in d) return [objet(p.client), d.c];
    if ('e' in d) return [objet(p.ent), d.e];
    return null;
  }

  function ecrireControle(el) {
    const c = cible(el);
    if (!c) return;
    const [o, k] = c;
    const p = E.projet;
    // Lists that act rather than hold a field: the membrane card keeps them.
    if (k === 'fabSel' || k === 'mixSel') return;
    if (el.type === 'checkbox') {
      const v = k === 'feutre' && el.dataset.o ? objet(p.opts).feutre !== false : o[k] === true;
      if (!E.focalise(el) && el.checked !== v) el.checked = v;
      return;
    }
    if (el.tagName === 'SELECT') {
      let v = o[k];
      if (k === 'feutreType' && objet(p.opts).feutre === false) v = 'aucun';
      if (k === 'rail') v = p.accroche === 'hung' ? (p.hungType || '159761') : (p.accroche || 'tole');
      E.choisir(el, v === undefined || v === null ? '' : String(v));
      return;
    }
    if (el.type === 'color') {
      const v = typeof o[k] === 'string' && /^#[0-9a-f]{6}$/i.test(o[k]) ? o[k] : null;
      if (v) E.valeur(el, v);
      return;
    }
    E.valeur(el, E.montrer(o[k]));
  }

  // Conditions of the visibility attributes; an element carrying several
  // attributes is shown when all hold.
  function etat() {
    const p = E.projet;
    const shape = p.shape || 'rect';
    const fond = p.fond || 'zones';
    const diamant = p.diamant === true && (shape === 'rect' || shape === 'ovale');
    return { p, shape, fond, diamant, pro: p.ctype === 'pro' };
  }
  function visible(el, s) {
    const d = el.dataset;
    if ('show' in d && !liste(d.show).includes(s.shape)) return false;
    if ('fshow' in d && !liste(d.fshow).includes(s.fond)) return false;
    if ('dshow' in d && !s.diamant) return false;
    if ('mshow' in d && !(s.fond !== 'plat' && s.p.msec === true && s.shape === 'rect')) return false;
    if ('pro' in d && !s.pro) return false;
    if ('chantierPart' in d && s.pro) return false;
    if ('anglesR' in d && (s.p.angles || 'vif') === 'vif') return false;
    if ('fournir' in d && objet(s.p.opts).fournir === false) return false;
    return true;
  }
  const SELECTEUR_VIS = '[data-show],[data-fshow],[data-dshow],[data-mshow],[data-pro],[data-chantier-part],[data-angles-r],[data-fournir]';
  E.visibilite = () => {
    const s = etat();
    for (const el of document.querySelectorAll(SELECTEUR_VIS)) {
      if (el.closest('#elements')) continue;
      E.cacher(el, !visible(el, s));
    }
    const chantier = $('clientChantier');
    if (chantier) chantier.required = s.pro;
  };

  function presser(groupe, attr, valeur) {
    for (const b of document.querySelectorAll(groupe + ' [' + attr + ']')) {
      const v = b.getAttribute(attr) === valeur ? 'true' : 'false';
      if (b.getAttribute('aria-pressed') !== v) b.setAttribute('aria-pressed', v);
    }
  }
  E.segments = () => {
    const s = etat();
    const p = s.p;
    presser('#shapeSeg', 'data-shape', s.shape);
    E.cacher($('btnLibre'), s.shape !== 'libre');
    presser('#fondSeg', 'data-fond', s.diamant ? 'diamant' : s.fond);
    presser('#baseSeg', 'data-base', p.base === 'net' ? 'net' : 'matiere');
    const memb = ['m2', 'rouleau', 'posee'].includes(objet(p.opts).memb) ? p.opts.memb : 'm2';
    presser('#membSeg', 'data-memb', memb);
    presser('#m2PoseChoix', 'data-memb', memb);
    presser('#clientSeg', 'data-ctype', p.ctype === 'pro' ? 'pro' : 'part');
    E.texte($('baseLegende'), E.textesMode.autre(p.base === 'net' ? 3 : 4));
    for (const el of document.querySelectorAll('[data-mode-legende]')) {
      E.texte(el, E.textesMode.mode(memb === 'rouleau' ? 6 : memb === 'posee' ? 7 : 5) + (memb === 'rouleau' ? ' ' + E.textesMode.autre(5) : ''));
    }
    E.cacher($('m2PoseCarte'), objet(p.opts).fournir === false);
  };

  // Form refresh.
  E.rafraichirFormulaire = () => {
    const p = E.projet;
    if (!p.client || typeof p.client !== 'object') p.client = {};
    if (!p.client.date) p.client.date = E.aujourdhui();
    E.rafraichirMembrane();
    for (const el of document.querySelectorAll('[data-k],[data-o],[data-c],[data-e]')) {
      if (el.closest('#elements')) continue;
      ecrireControle(el);
    }
    E.segments();
    E.visibilite();
    if (E.rafraichirTva) E.rafraichirTva();
    E.bienvenue();
  };

  // ---- automatic placeholders ----
  function placeholder(k, v) {
    const el = document.querySelector('[data-k="' + k + '"]');
    if (!el) return;
    const t = v === undefined || v === null || v === '' ? '' : (typeof v === 'number' ? E.num(v, 2) : String(v));
    if (el.placeholder !== t) el.placeholder = t;
  }
  E.placeholders = (calcul) => {
    const p = E.projet;
    const auto = objet(calcul.auto);
    const prof = objet(calcul.prof);
    placeholder('cIn', typeof auto.cIn === 'number' ? auto.cIn : (typeof prof.c === 'number' ? prof.c : ''));
    const msecL = E.montrer(p.msecL);
    for (const k of ['msecLg', 'msecLd', 'msecLb']) placeholder(k, msecL);
    placeholder('msecH', E.montrer(p.h1));
    placeholder('dPg', typeof auto.dPg === 'number' ? auto.dPg : '');
    placeholder('dPd', typeof auto.dPd === 'number' ? auto.dPd : '');
    placeholder('dR', p.shape === 'rect' && typeof auto.dR === 'number' ? auto.dR : '');
  };

  // ---- floor warnings, repeated under the floor card ----
  const DEBUTS_FOND = ['Erreur de cotes : petit bain', 'Erreur de cotes : la zone diamant', 'Erreur de cotes : le carré de fosse',
    'Erreur de cotes : la profondeur totale', 'Erreur de cotes : la remontée', 'Erreur de cotes : pan de gauche',
    'Erreur de cotes : les pans', 'Petit bain + rampe', 'Le carré de fosse', 'Indiquez la longueur dans le sens'];
  E.texteAlerte = (w) => String(w === undefined || w === null ? '' : w).replace(/<[^>]*>/g, '');
  E.alertesFond = (calcul) => {
    const warns = Array.isArray(calcul.warns) ? calcul.warns : [];
    const fond = warns.map(E.texteAlerte).filter((w) => DEBUTS_FOND.some((d) => w.startsWith(d)));
    const box = $('fondAlertes');
    const sig = fond.join('\n');
    if (box.__sig !== sig) {
      box.__sig = sig;
      box.replaceChildren(...fond.map((w) => E.h('p', null, T(w))));
    }
    E.cacher(box, !fond.length);
  };

  // ---- welcome card ----
  E.bienvenue = () => {
    const p = E.projet;
    const entFait = String(objet(p.ent).nom || '').trim() !== '';
    const tarifs = objet(p.tarifs);
    const tarifsFait = Object.keys(tarifs).some((k) => E.lire(tarifs[k]) > 0);
    $('bvEnt').classList.toggle('fait', entFait);
    $('bvTarifs').classList.toggle('fait', tarifsFait);
    E.cacher($('carteBienvenue'), (entFait && tarifsFait) || p.setupMasque === true);
  };

  // ---- laying reference of the interface language ----
  const AIDE_DE = 'Valeurs par défaut selon la directive bsw 4/2021 (Allemagne) : recouvrement 5 à 7 cm, 6 cm par défaut. Les autres valeurs reprennent la NF T54-804 française : vérifiez-les avec la notice du fabricant de la membrane.';
  const AIDE_AUTRE = 'Aucune norme de pose retenue pour ce pays : les valeurs par défaut reprennent la NF T54-804 française. Vérifiez-les avec la notice du fabricant de la membrane.';
  E.referencePose = () => {
    const l = E.lang();
    if (l === 'fr') return;
    for (const el of document.querySelectorAll('[data-ref-pose]')) {
      const t = el.textContent.trim();
      if (t.startsWith('Valeurs par défaut selon la NF T54-804') || t.startsWith('Valeurs par défaut reprises de la NF T54-804')) {
        el.textContent = l === 'de' ? AIDE_DE : AIDE_AUTRE;
      }
    }
  };

  E.initFormulaire = () => {
    $('bvMasquer').addEventListener('click', () => {
      E.projet.setupMasque = true;
      E.sauver();
      E.bienvenue();
    });
    $('bvEntRemplir').addEventListener('click', () => {
      const nav = window.__navbas;
      if (nav && typeof nav.aller === 'function') nav.aller('ent');
    });
    $('bvTarifsRemplir').addEventListener('click', () => {
      if (E.allerEtape) E.allerEtape('devis');
      const g = $('grille');
      g.open = true;
      setTimeout(() => g.scrollIntoView({ block: 'start', behavior: 'smooth' }), 80);
    });
    E.referencePose();
  };
})();
