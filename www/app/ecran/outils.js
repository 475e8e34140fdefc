// Small tools shared by the calculator screen: translation glue, number display
// in the page's locale, element building (text only, never markup), and the
// call into the calculation engine.
(function () {
  'use strict';
  const E = (window.QV_ECRAN = window.QV_ECRAN || {});

  E.T = (s) => (typeof window.QV_T === 'function' ? window.QV_T(s) : s);
  E.lang = () => window.QV_LANG || 'fr';
  E.loc = () => window.QV_LOC || 'fr-FR';

  const formats = new Map();
  function format(cle, fabrique) {
    let f = formats.get(cle);
    if (!f) { f = fabrique(); formats.set(cle, f); }
    return f;
  }
  const fini = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
  // Figures with d decimals in the display locale; anything not finite shows as 0.
  // The same figures come back at every keystroke (sheet and quote rows,
  // placeholders, card totals): their texts are kept by format and value, each
  // list emptied when it grows.
  const textes = new Map();
  function ecrire(cle, fabrique, x) {
    let t = textes.get(cle);
    if (!t) { t = new Map(); textes.set(cle, t); }
    const v = fini(x);
    const k = Object.is(v, -0) ? '-0' : v;
    let s = t.get(k);
    if (s === undefined) {
      s = format(cle, fabrique).format(v);
      if (t.size > 4000) t.clear();
      t.set(k, s);
    }
    return s;
  }
  E.num = (x, d = 2) => ecrire('n' + d + E.loc(), () => new Intl.NumberFormat(E.loc(), { minimumFractionDigits: d, maximumFractionDigits: d }), x);
  // Figures without grouping, for files.
  E.numBrut = (x, d = 2) => format('b' + d + E.loc(), () => new Intl.NumberFormat(E.loc(), { minimumFractionDigits: d, maximumFractionDigits: d, useGrouping: false })).format(fini(x));
  E.eur = (x) => ecrire('e' + E.loc(), () => new Intl.NumberFormat(E.loc(), { style: 'currency', currency: 'EUR' }), x);
  E.eurEntier = (x) => format('E' + E.loc(), () => new Intl.NumberFormat(E.loc(), { style: 'currency', currency: 'EUR', minimumFractionDigits: 0, maximumFractionDigits: 0 })).format(fini(x));
  E.sep = () => format('s' + E.loc(), () => ({ v: (new Intl.NumberFormat(E.loc()).formatToParts(1.5).find((p) => p.type === 'decimal') || { value: ',' }).value })).v;

  // A stored value as shown in its field: text as typed, a number with the
  // locale's decimal separator.
  E.montrer = (v) => {
    if (v === undefined || v === null) return '';
    if (typeof v === 'number') return Number.isFinite(v) ? String(v).replace('.', E.sep()) : '';
    if (typeof v === 'boolean') return '';
    return String(v);
  };

  // ---- engine ----
  E.moteurPret = () => !!window.QV_MOTEUR;
  // One call into the engine; null when the engine is missing, refuses the entry
  // or answers with an error, so that the screen keeps working with what it has.
  E.appeler = (nom, args) => {
    const m = window.QV_MOTEUR;
    if (!m) return null;
    try {
      const r = m.appeler(nom, args);
      if (!r || typeof r !== 'object' || (typeof r.erreur === 'string' && Object.keys(r).length === 1)) return null;
      return r;
    } catch (e) {
      return null;
    }
  };
  // Lenient reading of a typed number, by the engine's own rule.
  const lus = new Map();
  E.lire = (v) => {
    if (typeof v === 'number') return Number.isFinite(v) ? v : 0;
    if (v === undefined || v === null || v === '' || typeof v === 'boolean') return 0;
    const s = String(v);
    if (lus.has(s)) return lus.get(s);
    const r = E.appeler('outils', { op: 'lire', v: s });
    const n = r && typeof r.r === 'number' && Number.isFinite(r.r) ? r.r : 0;
    if (lus.size > 2000) lus.clear();
    lus.set(s, n);
    return n;
  };

  // ---- DOM ----
  // h('tag.class#id', {attrs}, children...): strings become text nodes.
  E.h = (sel, attrs, ...enfants) => {
    const m = /^([a-z0-9]+)?((?:[.#][\w-]+)*)$/i.exec(sel) || [];
    const el = document.createElement(m[1] || 'div');
    (m[2] || '').replace(/([.#])([\w-]+)/g, (_, t, n) => { if (t === '.') el.classList.add(n); else el.id = n; return ''; });
    if (attrs) {
      for (const [k, v] of Object.entries(attrs)) {
        if (v === undefined || v === null || v === false) continue;
        if (k === 'texte') el.textContent = String(v);
        else if (k === 'valeur') el.value = String(v);
        else if (k.startsWith('on') && typeof v === 'function') el.addEventListener(k.slice(2), v);
        else el.setAttribute(k, v === true ? '' : String(v));
      }
    }
    for (const c of enfants.flat()) {
      if (c === undefined || c === null || c === false) continue;
      el.append(c instanceof Node ? c : document.createTextNode(String(c)));
    }
    return el;
  };
  E.$ = (id) => document.getElementById(id);
  // A lone text child is changed in place: replacing the node would also make
  // the layout and the translation layer treat it as new.
  E.texte = (el, t) => {
    if (!el || el.textContent === t) return;
    const n = el.firstChild;
    if (n !== null && n === el.lastChild && n.nodeType === 3 && t !== '') n.data = t;
    else el.textContent = t;
  };
  E.cacher = (el, cache) => { if (el && el.hidden !== !!cache) el.hidden = !!cache; };
  // A control that has the keyboard focus is never rewritten by a refresh. One
  // the visibility rules have just hidden is not being typed in, even while the
  // browser has not yet moved the focus away from it (it does so later, in a task
  // of its own), so its new value is written.
  E.focalise = (el) => el === document.activeElement && !el.closest('[hidden]');
  E.valeur = (el, v) => { if (el && el.value !== v && !E.focalise(el)) el.value = v; };

  // Options of a select: [{v, t, notr, desactive}] or option groups {groupe, options}.
  E.options = (sel, liste) => {
    const sig = JSON.stringify(liste);
    if (sel.__qvSig === sig) return;
    sel.__qvSig = sig;
    const avant = sel.value;
    const frag = document.createDocumentFragment();
    const opt = (o) => E.h('option', { value: o.v, 'data-notr': o.notr || undefined, disabled: o.desactive || undefined, texte: o.t });
    for (const o of liste) {
      if (o.groupe) {
        const g = E.h('optgroup', { label: o.groupe, 'data-notr': o.notr || undefined });
        for (const x of o.options) g.append(opt(x));
        frag.append(g);
      } else frag.append(opt(o));
    }
    sel.replaceChildren(frag);
    if (E.focalise(sel)) sel.value = avant;
  };
  // Selects the stored value, or shows the first option when it is not offered.
  E.choisir = (sel, v) => {
    if (!sel || E.focalise(sel)) return;
    const s = v === undefined || v === null ? '' : String(v);
    if (sel.value !== s) sel.value = s;
    if (sel.selectedIndex < 0 && sel.options.length) sel.selectedIndex = 0;
  };

  // Two-click destructive button: the first click relabels it for 5 s.
  E.deuxClics = (bouton, texteConfirmation, agir) => {
    let arme = null;
    let libelle = null;
    bouton.addEventListener('click', () => {
      if (arme) {
        clearTimeout(arme);
        arme = null;
        bouton.textContent = libelle;
        bouton.classList.remove('arme');
        agir();
        return;
      }
      libelle = bouton.textContent;
      bouton.textContent = E.T(texteConfirmation);
      bouton.classList.add('arme');
      arme = setTimeout(() => {
        arme = null;
        bouton.textContent = libelle;
        bouton.classList.remove('arme');
      }, 5000);
    });
  };

  // Status line that clears itself.
  const minuteries = new WeakMap();
  E.statut = (el, texte, ms, erreur) => {
    if (!el) return;
    clearTimeout(minuteries.get(el));
    el.textContent = texte;
    el.classList.toggle('erreur', !!erreur);
    if (ms) minuteries.set(el, setTimeout(() => { if (el.textContent === texte) el.textContent = ''; }, ms));
  };

  E.aujourdhui = () => {
    const d = new Date();
    const p = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + p(d.getMonth() + 1) + '-' + p(d.getDate());
  };
})();
