// The application frame: the destinations and the switch between them, the
// page layers drawn over the calculator, the desktop side menu, the shortcut
// bars, the step bar's desktop additions, the phone's back chain, the
// grouped-order reminder and the collapsible cards of the result sheet.
//
// A module with a page registers it:
//   QV_CADRE.enregistrer(id, { ouvrir(opts), fermer(), ouverte(), disponible(), libelle, menu, icone })
// and calls QV_CADRE.rafraichir() when what makes it available changes. The
// account module also gives the server address and the numbering state:
//   QV_CADRE.fournir({ serveur: () => 'https://…', numerotation: () => bool, compte: () => bool })
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const SVG = 'http://www.w3.org/2000/svg';
  const LARGE = '(min-width: 761px)';
  const CLE_AVERT = 'qv-avert-cmd-groupee';
  const CLE_SERVEUR = 'quilventaro-serveur';

  const ICONES = {
    acc: 'M3 11l9-7 9 7M5 10v10h5v-6h4v6h5V10',
    metre: 'M3 15c2 0 2-1.5 4.5-1.5S10 15 12 15s2.5-1.5 4.5-1.5S19 15 21 15M4 6h16v12H4z',
    stock: 'M4 8l8-4 8 4v8l-8 4-8-4zM4 8l8 4 8-4M12 12v8',
    catalogue: 'M5 4h11l3 3v13H5zM8 9h8M8 13h8M8 17h5',
    chantiers: 'M3 20h18M5 20V10l7-5 7 5v10M10 20v-5h4v5',
    fact: 'M6 3h9l3 3v15H6zM9 10h6M9 14h6M9 18h4',
    clients: 'M9 11a3.5 3.5 0 1 0 0-7a3.5 3.5 0 0 0 0 7M3 20c0-3.5 2.7-6 6-6s6 2.5 6 6M16 5.5a3 3 0 0 1 0 5.5M18 14c2 .8 3 2.8 3 5',
    ent: 'M4 20V6l8-3 8 3v14M9 20v-4h6v4M8 9h2M14 9h2M8 13h2M14 13h2',
    abo: 'M12 12a4 4 0 1 0 0-8a4 4 0 0 0 0 8M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7',
  };

  // Base order of the destinations; "catalogue" is offered by the side menu
  // and the home page only.
  const DESTINATIONS = [
    { id: 'metre', libelle: 'Métré', menu: 'Métré' },
    { id: 'acc', libelle: 'Accueil', menu: 'Accueil' },
    { id: 'stock', libelle: 'Stock', menu: 'Stock physique' },
    { id: 'chantiers', libelle: 'Chantiers', menu: 'Chantiers' },
    { id: 'fact', libelle: 'Devis', menu: 'Devis et facturations' },
    { id: 'clients', libelle: 'Clients', menu: 'Clients' },
    { id: 'ent', libelle: 'Entreprise', menu: 'Entreprise' },
    { id: 'abo', libelle: 'Mon compte', menu: 'Mon compte' },
    { id: 'catalogue', libelle: 'Catalogue et tarifs', menu: 'Catalogue et tarifs', horsBarres: true },
  ];
  const ORDRE_MENU = ['acc', 'metre', 'stock', 'catalogue', 'chantiers', 'fact', 'clients', 'ent', 'abo'];
  const SUPPLEMENTS = ['acc', 'stock', 'fact', 'clients', 'ent', 'abo'];
  const dest = (id) => DESTINATIONS.find((d) => d.id === id);

  const pages = new Map();
  const fournisseurs = {};
  const android = () => !!window.AndroidApp;
  const large = () => (typeof window.mediaInterface === 'function' ? window.mediaInterface(LARGE) : window.matchMedia(LARGE)).matches;

  function icone(id) {
    const s = document.createElementNS(SVG, 'svg');
    s.setAttribute('viewBox', '0 0 24 24');
    s.setAttribute('aria-hidden', 'true');
    s.setAttribute('class', 'icone-dest');
    const p = document.createElementNS(SVG, 'path');
    p.setAttribute('d', (pages.get(id) && pages.get(id).icone) || ICONES[id] || ICONES.metre);
    s.append(p);
    return s;
  }

  // ---- what the server side makes available ----
  function serveur() {
    if (typeof fournisseurs.serveur === 'function') {
      try { return String(fournisseurs.serveur() || ''); } catch (e) { return ''; }
    }
    try { return String(localStorage.getItem(CLE_SERVEUR) || '').trim(); } catch (e) { return ''; }
  }
  function abonnement() {
    try {
      const a = JSON.parse(localStorage.getItem('quilventaro-abonnement') || 'null');
      return a && typeof a === 'object' ? a : {};
    } catch (e) { return {}; }
  }
  const compte = () => (typeof fournisseurs.compte === 'function' ? !!fournisseurs.compte() : !!abonnement().jeton);
  const numerotation = () => (typeof fournisseurs.numerotation === 'function' ? !!fournisseurs.numerotation() : !!serveur() && compte());

  function pageDispo(id) {
    const pg = pages.get(id);
    if (!pg) return false;
    try { return typeof pg.disponible === 'function' ? pg.disponible() !== false : true; } catch (e) { return false; }
  }
  // Whether a destination button leads anywhere, by the place it sits in.
  function dispo(id, lieu) {
    if (id === 'metre') return true;
    if (id === 'acc') return document.body.classList.contains('acc-dispo');
    if (id === 'abo') return !!serveur() && pageDispo('abo');
    if (id === 'fact') {
      if (!pageDispo('fact')) return false;
      if (numerotation()) return true;
      // The menu's entry leads to the account page, where one signs in.
      return lieu === 'menu' && !!serveur() && pageDispo('abo');
    }
    return pageDispo(id);
  }
  const libelle = (id) => (pages.get(id) && pages.get(id).libelle) || (dest(id) || {}).libelle || id;
  const libelleMenu = (id) => (pages.get(id) && (pages.get(id).menu || pages.get(id).libelle)) || (dest(id) || {}).menu || id;

  // ---- page layers ----
  let ouverte = null;
  function etatPages() {
    const avec = !!ouverte;
    document.body.classList.toggle('page-on', avec);
    marquerCourant();
  }
  function courant() {
    if (ouverte) return ouverte;
    return document.body.classList.contains('acc-on') ? 'acc' : 'metre';
  }
  function marquerCourant() {
    const c = courant();
    for (const b of document.querySelectorAll('#menuLateral [data-pnav]')) {
      if (b.getAttribute('data-pnav') === c) b.setAttribute('aria-current', 'page');
      else b.removeAttribute('aria-current');
    }
  }

  function fermerTout() {
    for (const [id, pg] of pages) {
      try {
        if (typeof pg.ouverte === 'function' ? pg.ouverte() : ouverte === id) pg.fermer();
      } catch (e) { if (window.console) console.error(e); }
    }
    ouverte = null;
    etatPages();
  }

  function accueil() { return window.__acc || null; }

  // The switch: every open page closed, then the destination opened.
  function aller(id, opts) {
    if (id === 'fact' && pageDispo('fact') && !numerotation()) {
      if (serveur() && pageDispo('abo')) id = 'abo';
      else return false;
    }
    fermerTout();
    if (id === 'metre') {
      if (accueil()) accueil().fermer();
      return true;
    }
    if (id === 'acc') {
      if (accueil() && document.body.classList.contains('acc-dispo')) accueil().ouvrir();
      return true;
    }
    const pg = pages.get(id);
    if (!pg || !pageDispo(id)) return false;
    pg.ouvrir(opts || {});
    return true;
  }

  // A full-window page built the frame's way: bar with the way back and the
  // home button, title, body, and the shortcut row unless asked otherwise.
  // `id` is the element's, `dest` the destination it shows.
  function creerPage({ id, dest, titre, raccourcis = true, classe }) {
    const hid = id + 'Titre';
    const moi = dest || id;
    const retour = h('button.btn.page-retour', { type: 'button', 'data-page-retour': '' }, '← ' + T('Retour au métré'));
    const maison = h('button.btn.page-accueil', { type: 'button', 'data-acc': 'ouvrir' }, T('Accueil'));
    const droite = h('div.page-droite');
    const barre = h('div.page-barre', null, retour, maison, h('h1.page-titre', { id: hid }, T(titre)), droite);
    const corps = h('div.page-corps');
    const section = h('section.page-cadre' + (classe ? '.' + classe : ''), { id, role: 'region', 'aria-labelledby': hid, hidden: true }, barre, corps);
    if (raccourcis) section.classList.add('avec-raccourcis');
    document.body.append(section);
    const page = { section, corps, barre, droite, id };
    page.montrer = () => {
      if (ouverte && ouverte !== moi) fermerTout();
      section.hidden = false;
      ouverte = moi;
      section.scrollTop = 0;
      etatPages();
      requestAnimationFrame(() => { const t = $(hid); if (t && !section.hidden) { t.setAttribute('tabindex', '-1'); t.focus({ preventScroll: true }); } });
    };
    page.cacher = () => {
      section.hidden = true;
      if (ouverte === moi) ouverte = null;
      etatPages();
    };
    page.ouverte = () => !section.hidden;
    page.raccourcis = () => {
      if (!raccourcis) return;
      const ids = DESTINATIONS.filter((d) => !d.horsBarres && d.id !== moi).map((d) => d.id);
      const nav = h('nav.raccourcis', { 'aria-label': T('Raccourcis') },
        ...ids.map((k) => h('button', { type: 'button', 'data-pnav': k, 'data-barre': '' }, icone(k), h('span', null, T(libelle(k))))));
      section.append(nav);
    };
    return page;
  }

  // ---- phone back chain ----
  // Pages and dialogs push their handler; the steps of the calculator come
  // next, the home page last (it lets the application leave).
  const pile = [];
  function surRetour(f) { pile.push(f); return () => { const i = pile.indexOf(f); if (i >= 0) pile.splice(i, 1); }; }
  function installerRetour() {
    const avant = window.onAndroidBack;
    window.onAndroidBack = function () {
      for (let i = pile.length - 1; i >= 0; i--) {
        try { if (pile[i]()) return true; } catch (e) { if (window.console) console.error(e); }
      }
      const A = accueil();
      const accOn = document.body.classList.contains('acc-on');
      if (A && typeof A.retour === 'function') {
        const r = A.retour();
        if (r === true || r === false) return r;
      }
      if (accOn) return false;
      if (typeof avant === 'function' && avant.apply(this, arguments)) return true;
      if (A && document.body.classList.contains('acc-pret')) { A.ouvrir(); return true; }
      return false;
    };
  }

  // ---- side menu, shortcut bars and step-bar additions ----
  function construireMenu() {
    if (android()) return;
    const nav = h('nav.menu-lateral#menuLateral', { 'aria-label': T('Navigation principale') },
      h('div.menu-marque', { 'data-notr': '' }, 'TOVELISK'),
      ...ORDRE_MENU.map((id) => h('button', { type: 'button', 'data-pnav': id, 'data-menu': '' }, icone(id), h('span', null, T(libelleMenu(id))))));
    document.body.prepend(nav);
  }
  function supplements() {
    if (android()) return;
    const mnav = $('mnav');
    if (!mnav) return;
    for (const id of SUPPLEMENTS) {
      mnav.append(h('button.pc-supplement', { type: 'button', 'data-pnav': id, 'data-supplement': '', title: T(libelle(id)), 'aria-label': T(libelle(id)) }, icone(id), h('span', null, T(libelle(id)))));
    }
  }

  function rafraichir() {
    for (const b of document.querySelectorAll('[data-pnav]')) {
      const id = b.getAttribute('data-pnav');
      const lieu = b.hasAttribute('data-menu') ? 'menu' : 'barre';
      E.cacher(b, !dispo(id, lieu));
    }
    for (const nav of document.querySelectorAll('.raccourcis')) {
      const n = [...nav.children].filter((b) => !b.hidden).length;
      const v = 'repeat(' + Math.max(1, n) + ', minmax(0, 1fr))';
      if (nav.style.gridTemplateColumns !== v) nav.style.gridTemplateColumns = v;
    }
    for (const b of document.querySelectorAll('[data-page-compte]')) E.cacher(b, !dispo('abo'));
    marquerCourant();
    const A = accueil();
    if (A && typeof A.rafraichir === 'function' && document.body.classList.contains('acc-on')) A.rafraichir();
    if (typeof window.__preferences === 'object' && window.__preferences && typeof window.__preferences.appliquer === 'function') window.__preferences.appliquer();
  }

  // ---- grouped-order reminder ----
  const avertVu = () => { try { return localStorage.getItem(CLE_AVERT) === '1'; } catch (e) { return false; } };
  let dlgAvert = null;
  function avertissement() {
    if (!dlgAvert) {
      const coche = h('input#avertCoche', { type: 'checkbox' });
      const stock = h('button.btn', { type: 'button', 'data-avert-stock': '' }, T('Gestion de stock'));
      const continuer = h('button.btn.primaire', { type: 'button', 'data-avert-ok': '', autofocus: true }, T('Continuer'));
      dlgAvert = h('dialog.dialogue#dlgAvertCmd', { 'aria-labelledby': 'dlgAvertTitre' },
        h('h2#dlgAvertTitre', null, T('Pensez à la commande groupée')),
        h('p', null, T('Plusieurs chantiers à commander chez le même fournisseur ? Enregistrez-les dans Mes chantiers, puis passez une seule commande groupée depuis Gestion de stock : un seul calepinage et un seul bon de commande, avec les chutes du stock utilisées en priorité.')),
        h('label.coche', null, coche, ' ', h('span', null, T('Ne plus afficher ce message'))),
        h('div.dlg-actions', null, stock, continuer));
      document.body.append(dlgAvert);
      stock.addEventListener('click', () => { dlgAvert.close(); aller('stock'); });
      continuer.addEventListener('click', () => dlgAvert.close());
      dlgAvert.addEventListener('click', (ev) => { if (ev.target === dlgAvert) dlgAvert.close(); });
      dlgAvert.addEventListener('close', () => {
        if (coche.checked) { try { localStorage.setItem(CLE_AVERT, '1'); } catch (e) { /* refused: shown again next time */ } }
      });
      surRetour(() => { if (dlgAvert.open) { dlgAvert.close(); return true; } return false; });
    }
    dlgAvert.querySelector('#avertCoche').checked = false;
    E.cacher(dlgAvert.querySelector('[data-avert-stock]'), !pageDispo('stock'));
    if (!dlgAvert.open) dlgAvert.showModal();
    dlgAvert.querySelector('[data-avert-ok]').focus();
  }

  // ---- collapsible cards of the result sheet ----
  const replis = new Map();
  function replier(carte, titre, resume) {
    const etat = { ouvert: false, resume };
    const zone = h('span.repli-resume', { 'data-notr': '' });
    const b = h('button.repli', { type: 'button', 'aria-expanded': 'false', 'aria-controls': carte.id }, zone, h('span.repli-chevron', { 'aria-hidden': 'true' }, '▾'));
    titre.after(b);
    carte.classList.add('repliable', 'replie');
    b.addEventListener('click', () => {
      etat.ouvert = !etat.ouvert;
      carte.classList.toggle('replie', !etat.ouvert);
      b.setAttribute('aria-expanded', String(etat.ouvert));
      maj();
      if (!etat.ouvert) carte.scrollIntoView({ block: 'nearest' });
    });
    etat.bouton = b;
    etat.zone = zone;
    replis.set(carte.id, etat);
  }
  // French counts 0 and 1 in the singular.
  const articles = (n) => n + ' ' + T(n <= 1 ? 'article' : 'articles');
  function resumeAcc() {
    const c = E.calcul || {};
    const rows = (Array.isArray(c.accRows) ? c.accRows : []).filter((r) => (Number(r.qte) || 0) > 0);
    return [rows.length, rows.reduce((s, r) => s + (Number(r.tot) || 0), 0)];
  }
  function resumeExtras() {
    const l = (Array.isArray(E.projet && E.projet.extras) ? E.projet.extras : []).filter((x) => E.lire(x && x.qte) !== 0);
    return [l.length, l.reduce((s, x) => s + Math.round(E.lire(x.qte) * E.lire(x.pu) * 100) / 100, 0)];
  }
  function maj() {
    for (const [, etat] of replis) {
      const [n, tot] = etat.resume();
      const t = (etat.ouvert ? T('Replier') + ' · ' : '') + articles(n) + ' · ' + E.eur(tot) + ' ' + T('HT');
      E.texte(etat.zone, t);
    }
    const g = $('grille');
    if (g) {
      let s = g.querySelector('.grille-compte');
      if (!s) { s = h('span.grille-compte', { 'data-notr': '' }); g.querySelector('summary').append(s); }
      const tarifs = (E.projet && E.projet.tarifs) || {};
      const n = Object.keys(tarifs).filter((k) => E.lire(tarifs[k]) > 0).length;
      E.texte(s, ' · ' + n + ' ' + T(n <= 1 ? 'prix saisi' : 'prix saisis'));
    }
  }
  function initReplis() {
    const acc = $('t-acc');
    if (acc) replier(acc, acc.querySelector('h2'), resumeAcc);
    const ex = $('extrasBox');
    if (ex) replier(ex, ex.querySelector('h3'), resumeExtras);
    const g = $('grille');
    if (g) g.open = false;
    maj();
  }

  // ---- start ----
  function demarrer() {
    if (!android()) document.documentElement.classList.add('barre-pc');
    construireMenu();
    supplements();
    installerRetour();
    initReplis();
    document.addEventListener('click', (ev) => {
      const t = ev.target.closest ? ev.target : null;
      if (!t) return;
      const n = t.closest('[data-pnav]');
      if (n) { aller(n.getAttribute('data-pnav')); return; }
      const r = t.closest('[data-page-retour]');
      if (r) {
        fermerTout();
        const A = accueil();
        if (A && document.body.classList.contains('acc-on')) A.fermer();
        return;
      }
      const etape = t.closest('#mnav [data-etape="cmd"]');
      if (etape && !avertVu()) avertissement();
    });
    document.addEventListener('qv:recalcul', () => { rafraichir(); maj(); });
    const mq = typeof window.mediaInterface === 'function' ? window.mediaInterface(LARGE) : window.matchMedia(LARGE);
    if (mq.addEventListener) mq.addEventListener('change', rafraichir);
    window.addEventListener('storage', (ev) => { if (ev.key === CLE_SERVEUR || ev.key === 'quilventaro-abonnement') rafraichir(); });
    rafraichir();
  }

  window.QV_CADRE = {
    DESTINATIONS: DESTINATIONS.map((d) => Object.assign({}, d)),
    enregistrer(id, page) { pages.set(id, page); if (document.body) rafraichir(); },
    fournir(f) { Object.assign(fournisseurs, f || {}); rafraichir(); },
    aller, creerPage, surRetour, rafraichir, icone, dispo, serveur, compte, numerotation, libelle,
    fermerPages: fermerTout,
    pageOuverte: () => ouverte,
    large,
  };
  window.__navbas = { aller, avertVu };
  window.__replis = {
    maj,
    // Every card opened, for whoever works in them at once.
    deplier() {
      for (const [id, etat] of replis) if (!etat.ouvert) { etat.ouvert = true; $(id).classList.remove('replie'); etat.bouton.setAttribute('aria-expanded', 'true'); }
      maj();
    },
  };

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(() => { if (E.projet) demarrer(); }).catch((e) => { if (window.console) console.error(e); });
  }
})();
