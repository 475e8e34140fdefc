// The home page: the brand, the grid of shortcuts (arranged and hidden by the
// installer, on this device), the language selector; and the first-use guide
// that leads a new installer through the company page before it.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const CLE = 'tovelisk-accueil-raccourcis-v1';
  const FIXE = 'abo';

  const RACCOURCIS = {
    metre: ['Métré', 'Cotes du bassin'],
    stock: ['Stock physique', 'Rouleaux et chutes'],
    catalogue: ['Catalogue et tarifs', 'Articles et prix'],
    chantiers: ['Chantiers', 'Suivi des travaux'],
    clients: ['Clients', 'Fiches et tarifs négociés'],
    fact: ['Devis et facturations', 'Devis, factures et règlements'],
    ent: ['Entreprise', 'Coordonnées et réglages'],
    abo: ['Mon compte', 'Connexion et appareils'],
  };
  const C = () => window.QV_CADRE;

  // ---- arrangement record, normalised by the engine ----
  function lire() {
    let texte = null;
    try { texte = localStorage.getItem(CLE); } catch (e) { texte = null; }
    const r = E.appeler('cadre', { op: 'raccourcis', texte });
    return r && Array.isArray(r.ordre) ? { ordre: r.ordre, caches: r.caches || [] } : { ordre: Object.keys(RACCOURCIS), caches: [] };
  }
  function ecrire(a) {
    try { localStorage.setItem(CLE, JSON.stringify({ ordre: a.ordre, caches: a.caches })); return true; } catch (e) { return false; }
  }
  const deplacer = (ordre, id, cible) => {
    const r = E.appeler('cadre', { op: 'deplacer', ordre, id, cible });
    return r && Array.isArray(r.ordre) ? r.ordre : ordre;
  };
  const dispo = (id) => (id === 'catalogue' || id === 'stock' || id === 'chantiers' ? C().dispo(id) : C().dispo(id, 'accueil'));
  const libelle = (id) => (id === FIXE ? C().libelle('abo') : RACCOURCIS[id][0]);

  let page = null;
  let sig = '';
  function visibles(a) { return a.ordre.filter((id) => dispo(id) && !a.caches.includes(id)); }

  function dessiner(force) {
    const a = lire();
    const ids = visibles(a);
    const s = ids.map((id) => id + ':' + T(libelle(id)) + ':' + T(RACCOURCIS[id][1])).join('|');
    if (s === sig && !force) return;
    sig = s;
    $('accGrille').replaceChildren(...ids.map((id) => h('button.acc-raccourci', { type: 'button', 'data-acc': id },
      C().icone(id),
      h('span.acc-textes', null, h('b', null, T(libelle(id))), h('small', null, T(RACCOURCIS[id][1]))),
      h('span.acc-poignee', { 'aria-hidden': 'true', 'data-poignee': '' }, '⠿'))));
  }

  function annoncer(id, ordre) {
    const ids = visibles({ ordre, caches: lire().caches });
    E.texte($('accAnnonce'), T(libelle(id)) + ' · ' + (ids.indexOf(id) + 1) + '/' + ids.length);
  }
  function deplacerSur(id, cible) {
    const a = lire();
    a.ordre = deplacer(a.ordre, id, cible);
    if (!ecrire(a)) { E.texte($('accAnnonce'), T('Impossible de mémoriser les raccourcis sur cet appareil.')); return; }
    dessiner(true);
    annoncer(id, a.ordre);
  }

  // ---- actions ----
  function action(id) {
    if (id === 'ouvrir') { C().aller('acc'); return; }
    if (id === 'metre') {
      fermer();
      if (!C().large() && E.allerEtape) E.allerEtape('bassin');
      else window.scrollTo(0, 0);
      return;
    }
    if (id === 'stock' || id === 'catalogue' || id === 'abo') { C().aller(id); return; }
    // Opened above the home page, which stays below.
    const montre = estOuvert();
    C().aller(id);
    if (montre) montrer(true);
  }

  const estOuvert = () => !page.hidden;
  function montrer(oui) {
    page.hidden = !oui;
    document.body.classList.toggle('acc-on', !!oui);
    C().rafraichir();
  }
  function ouvrir() {
    dessiner(true);
    montrer(true);
    page.scrollTop = 0;
  }
  function fermer() { montrer(false); }

  // ---- pointer drag ----
  function glisser() {
    const grille = $('accGrille');
    let g = null;
    let finDeGlisse = false;
    grille.addEventListener('pointerdown', (ev) => {
      const b = ev.target.closest('[data-acc]');
      if (!b || ev.button !== 0) return;
      if (ev.pointerType === 'touch' && !ev.target.closest('[data-poignee]')) return;
      g = { b, id: b.getAttribute('data-acc'), x: ev.clientX, y: ev.clientY, actif: false, cible: null, pid: ev.pointerId };
    });
    grille.addEventListener('pointermove', (ev) => {
      if (!g || ev.pointerId !== g.pid) return;
      const dx = ev.clientX - g.x;
      const dy = ev.clientY - g.y;
      if (!g.actif && Math.hypot(dx, dy) > 7) {
        g.actif = true;
        try { g.b.setPointerCapture(g.pid); } catch (e) { /* capture refused: the drag goes on without */ }
        g.b.classList.add('glisse');
      }
      if (!g.actif) return;
      g.b.style.transform = 'translate(' + dx + 'px,' + dy + 'px)';
      const sous = document.elementsFromPoint(ev.clientX, ev.clientY).map((el) => el.closest && el.closest('[data-acc]')).find((el) => el && el !== g.b && grille.contains(el));
      if (g.cible !== sous) {
        if (g.cible) g.cible.classList.remove('cible');
        g.cible = sous || null;
        if (g.cible) g.cible.classList.add('cible');
      }
    });
    const finir = (ev, garder) => {
      if (!g || (ev && ev.pointerId !== g.pid)) return;
      const x = g;
      g = null;
      x.b.classList.remove('glisse');
      x.b.style.transform = '';
      if (x.cible) x.cible.classList.remove('cible');
      if (x.actif) {
        finDeGlisse = true;
        setTimeout(() => { finDeGlisse = false; }, 0);
        if (garder && x.cible) deplacerSur(x.id, x.cible.getAttribute('data-acc'));
      }
    };
    grille.addEventListener('pointerup', (ev) => finir(ev, true));
    grille.addEventListener('pointercancel', (ev) => finir(ev, false));
    grille.addEventListener('lostpointercapture', (ev) => finir(ev, false));
    grille.addEventListener('pointerleave', (ev) => { if (g && !g.actif) finir(ev, false); });
    grille.addEventListener('click', (ev) => {
      if (finDeGlisse || ev.target.closest('[data-poignee]')) { ev.stopPropagation(); ev.preventDefault(); }
    }, true);
    grille.addEventListener('keydown', (ev) => {
      const b = ev.target.closest('[data-acc]');
      if (!b || !ev.altKey) return;
      const sens = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 }[ev.key];
      if (!sens) return;
      ev.preventDefault();
      const ids = [...grille.querySelectorAll('[data-acc]')].map((x) => x.getAttribute('data-acc'));
      const id = b.getAttribute('data-acc');
      const voisin = ids[ids.indexOf(id) + sens];
      if (!voisin) return;
      deplacerSur(id, voisin);
      const nb = grille.querySelector('[data-acc="' + id + '"]');
      if (nb) nb.focus();
    });
  }

  // ---- settings dialog ----
  let dlg = null;
  let travail = null;
  function dialogue() {
    if (dlg) return dlg;
    dlg = h('dialog.dialogue#dlgAccueil', { 'aria-labelledby': 'dlgAccueilTitre' },
      h('h2#dlgAccueilTitre', null, T('Personnaliser l’accueil')),
      h('p.aide', null, T('Sur cet appareil uniquement')),
      h('ul.acc-reglages#accReglages'),
      h('p.statut#accReglagesMsg', { role: 'status' }),
      h('div.dlg-actions', null,
        h('button.btn', { type: 'button', id: 'accDefaut', 'aria-label': T('Rétablir l’ordre par défaut') }, T('Ordre par défaut')),
        h('button.btn', { type: 'button', id: 'accAnnuler' }, T('Annuler')),
        h('button.btn.primaire', { type: 'button', id: 'accEnregistrer' }, T('Enregistrer'))));
    document.body.append(dlg);
    $('accAnnuler').addEventListener('click', () => dlg.close());
    $('accDefaut').addEventListener('click', () => { travail = { ordre: Object.keys(RACCOURCIS), caches: [] }; lignes(); });
    $('accEnregistrer').addEventListener('click', () => {
      if (!ecrire(travail)) { E.texte($('accReglagesMsg'), T('Impossible de mémoriser les raccourcis sur cet appareil.')); return; }
      dessiner(true);
      dlg.close();
    });
    dlg.addEventListener('close', () => { const g = $('accReglerBtn'); if (g) g.focus(); });
    $('accReglages').addEventListener('change', (ev) => {
      const c = ev.target.closest('[data-visible]');
      if (!c) return;
      const id = c.getAttribute('data-visible');
      travail.caches = travail.caches.filter((x) => x !== id);
      if (!c.checked) travail.caches.push(id);
    });
    $('accReglages').addEventListener('click', (ev) => {
      const b = ev.target.closest('[data-monter],[data-descendre]');
      if (!b) return;
      const haut = b.hasAttribute('data-monter');
      const id = b.getAttribute(haut ? 'data-monter' : 'data-descendre');
      const ids = travail.ordre.filter((x) => dispo(x));
      const voisin = ids[ids.indexOf(id) + (haut ? -1 : 1)];
      if (!voisin) return;
      travail.ordre = deplacer(travail.ordre, id, voisin);
      lignes();
      const n = ids.length;
      const pos = travail.ordre.filter((x) => dispo(x)).indexOf(id) + 1;
      E.texte($('accReglagesMsg'), T(libelle(id)) + ' · ' + pos + '/' + n);
      const meme = dlg.querySelector('[' + (haut ? 'data-monter' : 'data-descendre') + '="' + id + '"]');
      const autre = dlg.querySelector('[' + (haut ? 'data-descendre' : 'data-monter') + '="' + id + '"]');
      (meme && !meme.disabled ? meme : autre).focus();
    });
    window.QV_CADRE.surRetour(() => { if (dlg.open) { dlg.close(); return true; } return false; });
    return dlg;
  }
  function lignes() {
    const ids = travail.ordre.filter((x) => dispo(x));
    $('accReglages').replaceChildren(...ids.map((id, i) => {
      const nom = T(libelle(id));
      return h('li', null,
        h('label.coche', null, h('input', { type: 'checkbox', 'data-visible': id, checked: !travail.caches.includes(id) || undefined, disabled: id === FIXE || undefined }), ' ', h('span', null, nom)),
        h('button.btn.petit', { type: 'button', 'data-monter': id, 'aria-label': T('Monter') + ' : ' + nom, title: T('Monter'), disabled: i === 0 || undefined }, '↑'),
        h('button.btn.petit', { type: 'button', 'data-descendre': id, 'aria-label': T('Descendre') + ' : ' + nom, title: T('Descendre'), disabled: i === ids.length - 1 || undefined }, '↓'));
    }));
  }
  function regler() {
    travail = lire();
    dialogue();
    lignes();
    E.texte($('accReglagesMsg'), '');
    dlg.showModal();
  }

  // ---- first-use guide ----
  function niveau() { return Number(E.projet && E.projet.accueil) || 0; }
  function fixerNiveau(n) {
    E.projet.accueil = n;
    E.sauver();
  }
  function pret() {
    if (document.body.classList.contains('acc-pret')) return;
    document.body.classList.add('acc-pret');
    C().rafraichir();
    ouvrir();
  }
  // The company card of the guide is done: the article list comes next when
  // its page exists; without it the guide ends here.
  function entrepriseFaite() {
    fixerNiveau(1);
    if (C().dispo('art')) C().aller('art', { guide: true });
    else terminer();
  }
  function terminer() {
    fixerNiveau(2);
    C().fermerPages();
    pret();
  }

  function construire() {
    page = h('section.page-acc#pageAcc', { role: 'region', 'aria-labelledby': 'accTitre', hidden: true },
      h('div.acc-haut', null,
        h('img.acc-embleme', { src: 'tovelisk-embleme-blanc.svg', alt: '', width: 56, height: 56 }),
        h('h1#accTitre', { 'data-notr': '' }, 'TOVELISK'),
        h('label.tete-langue.acc-langue', null, h('select.langsel', { 'aria-label': 'Langue / Language' }))),
      h('div.acc-grille#accGrille', { role: 'group', 'aria-label': T('Raccourcis') }),
      h('button.btn.acc-regler#accReglerBtn', { type: 'button', title: T('Personnaliser l’accueil') }, '⚙ ', T('Personnaliser l’accueil')),
      h('p.visuellement-cache#accAnnonce', { role: 'status' }));
    document.body.append(page);
    if (window.QV_I18N && typeof window.QV_I18N.selecteurs === 'function') window.QV_I18N.selecteurs(page);
    document.body.classList.add('acc-dispo');
    document.addEventListener('click', (ev) => {
      const b = ev.target.closest && ev.target.closest('button[data-acc]');
      const id = b && b.getAttribute('data-acc');
      if (b && !ev.defaultPrevented && (id === 'ouvrir' || RACCOURCIS[id])) action(id);
    });
    $('accReglerBtn').addEventListener('click', regler);
    glisser();
  }

  function demarrer() {
    if (!window.QV_CADRE || !E.projet) return;
    construire();
    const p = E.projet;
    const nom = String((p.ent && p.ent.nom) || '').trim();
    if (niveau() < 2 && niveau() !== 1 && nom) fixerNiveau(2);
    if (niveau() >= 2) pret();
    else if (niveau() === 1) {
      // The article-list page belongs to a script further down the page: it is
      // looked for once every script has run.
      const suite = () => { if (C().dispo('art')) C().aller('art', { guide: true }); else terminer(); };
      if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', suite, { once: true });
      else suite();
    } else C().aller('ent', { guide: true });
    C().rafraichir();
  }

  window.__acc = {
    ouvrir, fermer,
    rafraichir: () => dessiner(false),
    entrepriseFaite,
    terminer,
    // Asked by the back chain once nothing closer took the call: true or false
    // decides, undefined lets the chain go on.
    retour() {
      if (!document.body.classList.contains('acc-pret')) return undefined;
      if (estOuvert() && !C().pageOuverte()) return false;
      return undefined;
    },
  };

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(demarrer).catch((e) => { if (window.console) console.error(e); });
  }
})();
