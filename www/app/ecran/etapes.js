// Narrow screens (760 px or less): the calculator becomes a sequence of steps
// with a bottom bar, previous/next buttons, a summary bar and the platform's
// back action; the result column's totals and actions gather at its end.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const CLE = 'quilventaro-onglet';
  const SVG = 'http://www.w3.org/2000/svg';

  const ETAPES = [
    ['bassin', 'Bassin', 'M3 15c2 0 2-1.5 4.5-1.5S10 15 12 15s2.5-1.5 4.5-1.5S19 15 21 15M4 6h16v12H4z'],
    ['elements', 'Éléments', 'M4 20h4v-4h4v-4h4V8h4'],
    ['membrane', 'Membrane', 'M12 3a9 9 0 1 0 0 18a9 9 0 1 0 0-18'],
    ['devis', 'Devis', 'M6 3h9l3 3v15H6zM9 10h6M9 14h6M9 18h4'],
    ['resultat', 'Résultat', 'M5 20V11M10 20V5M15 20v-8M20 20v-4'],
    ['cmd', 'Commande', 'M3 4h3l2.5 11h10L21 8H7M10 20a1 1 0 1 0 0-.01M17 20a1 1 0 1 0 0-.01'],
  ];
  const ORDINAIRES = ETAPES.slice(0, 5).map((e) => e[0]);
  const nomEtape = (id) => (ETAPES.find((e) => e[0] === id) || ETAPES[0])[1];

  function icone(d) {
    const s = document.createElementNS(SVG, 'svg');
    s.setAttribute('viewBox', '0 0 24 24');
    s.setAttribute('aria-hidden', 'true');
    s.setAttribute('class', 'icone-etape');
    const p = document.createElementNS(SVG, 'path');
    p.setAttribute('d', d);
    s.append(p);
    return s;
  }

  let etape = 'bassin';
  let etroit = false;
  const requete = () => (typeof window.mediaInterface === 'function' ? window.mediaInterface('(max-width: 760px)') : window.matchMedia('(max-width: 760px)'));

  E.etapeCourante = () => etape;
  E.allerEtape = (id, sansDefiler) => {
    if (!ETAPES.some((e) => e[0] === id)) id = 'bassin';
    etape = id;
    try { localStorage.setItem(CLE, id); } catch (e) { /* storage unavailable */ }
    appliquer();
    if (!sansDefiler && etroit) window.scrollTo(0, 0);
    else if (!sansDefiler && document.documentElement.classList.contains('barre-pc')) {
      const cible = document.querySelector('#calc [data-tab="' + id + '"]:not([hidden])');
      if (cible) requestAnimationFrame(() => cible.scrollIntoView({ block: 'start' }));
    }
    if (window.QV_3D && typeof window.QV_3D.redessiner === 'function') window.QV_3D.redessiner();
  };

  // Previous/next buttons at the end of each ordinary step's last card.
  function navigationEtapes() {
    for (const el of document.querySelectorAll('.nav-etapes')) el.remove();
    ORDINAIRES.slice(0, -1).forEach((id, k) => {
      const cartes = document.querySelectorAll('#colForm [data-tab="' + id + '"]');
      const derniere = cartes[cartes.length - 1];
      if (!derniere) return;
      const boutons = [];
      if (k > 0) boutons.push(h('button.btn', { type: 'button', 'data-aller': ORDINAIRES[k - 1] }, '← ' + T(nomEtape(ORDINAIRES[k - 1]))));
      boutons.push(h('button.btn.primaire', { type: 'button', 'data-aller': ORDINAIRES[k + 1] }, T(nomEtape(ORDINAIRES[k + 1])) + ' →'));
      derniere.append(h('div.nav-etapes', null, ...boutons));
    });
  }

  // The result column's totals and actions gather in cards at its end.
  const places = new Map();
  function rassembler(oui) {
    const col = $('colRes');
    const blocs = [['totaux', 'carteTotaux'], ['actions', 'carteActions'], ['copieTexte', 'carteActions']];
    if (oui) {
      if (!$('carteTotaux')) {
        col.append(h('section.carte.regroupe#carteTotaux', { 'data-tab': 'resultat' }), h('section.carte.regroupe#carteActions', { 'data-tab': 'resultat' }));
      }
      for (const [id, dest] of blocs) {
        const el = $(id);
        if (!places.has(id)) places.set(id, { parent: el.parentNode, suivant: el.nextSibling });
        $(dest).append(el);
      }
    } else if ($('carteTotaux')) {
      for (const [id] of blocs.slice().reverse()) {
        const el = $(id);
        const pl = places.get(id);
        if (pl) pl.parent.insertBefore(el, pl.suivant && pl.suivant.parentNode === pl.parent ? pl.suivant : null);
      }
      places.clear();
      $('carteTotaux').remove();
      $('carteActions').remove();
    }
  }

  function placer3d() {
    const bloc = $('bloc3d');
    const dansEtape = etroit && (etape === 'bassin' || etape === 'elements');
    if (dansEtape) {
      const premiere = document.querySelector('#colForm [data-tab="' + etape + '"]');
      if (premiere && bloc.nextElementSibling !== premiere) premiere.before(bloc);
    } else if (bloc.parentNode !== $('colRes')) $('colRes').prepend(bloc);
  }

  function appliquer() {
    const racine = document.documentElement;
    racine.classList.toggle('etroit', etroit);
    document.body.setAttribute('data-etape', etape);
    for (const b of $('mnav').querySelectorAll('[data-etape]')) {
      const v = b.getAttribute('data-etape') === etape ? 'page' : null;
      if (v) b.setAttribute('aria-current', v); else b.removeAttribute('aria-current');
    }
    for (const el of document.querySelectorAll('#calc [data-tab]')) {
      el.classList.toggle('hors-etape', etroit && el.getAttribute('data-tab') !== etape);
    }
    // The 3D preview goes with the pool's steps as well as with the result.
    $('bloc3d').classList.toggle('hors-etape', etroit && !['bassin', 'elements', 'resultat'].includes(etape));
    placer3d();
    E.cacher($('resume'), !etroit);
  }

  function basculer() {
    const etait = etroit;
    etroit = requete().matches;
    if (etait !== etroit) rassembler(etroit);
    appliquer();
  }

  // Summary bar of narrow screens.
  E.resume = (c) => {
    const p = E.projet;
    const nom = String((p.client && p.client.nom) || '').trim();
    E.texte($('rNom'), nom || 'Tovelisk');
    const warns = Array.isArray(c.warns) ? c.warns.map(E.texteAlerte) : [];
    const a = $('rAlertes');
    E.texte(a, warns.length + ' ⚠');
    const titre = warns.map((w) => T(w)).join('\n');
    if (a.title !== titre) a.title = titre;
    E.cacher(a, !warns.length);
    E.texte($('rNet'), E.num(typeof c.net === 'number' ? c.net : 0) + ' m²');
    const ht = typeof c.totalHT === 'number' ? c.totalHT : 0;
    E.texte($('rTtc'), ht === 0 || c.devisPoseIncomplet === true ? '—' : E.eurEntier(typeof c.ttc === 'number' ? c.ttc : 0));
  };

  E.initEtapes = () => {
    const nav = $('mnav');
    nav.replaceChildren(...ETAPES.map(([id, lib, d]) => h('button', { type: 'button', 'data-etape': id, class: id === 'cmd' ? 'etape-extra' : null }, icone(d), h('span', null, T(lib)))));
    nav.addEventListener('click', (ev) => {
      const b = ev.target.closest('[data-etape]');
      if (b) E.allerEtape(b.getAttribute('data-etape'));
    });
    document.addEventListener('click', (ev) => {
      const b = ev.target.closest && ev.target.closest('[data-aller]');
      if (b) E.allerEtape(b.getAttribute('data-aller'));
    });
    $('resume').addEventListener('click', () => E.allerEtape('resultat'));
    navigationEtapes();
    let stocke = null;
    try { stocke = localStorage.getItem(CLE); } catch (e) { stocke = null; }
    etape = ETAPES.some((e) => e[0] === stocke) ? stocke : 'bassin';
    const mq = requete();
    if (mq.addEventListener) mq.addEventListener('change', basculer);
    else if (mq.addListener) mq.addListener(basculer);
    basculer();
    const precedent = window.onAndroidBack;
    window.onAndroidBack = function () {
      if (etroit) {
        const k = ORDINAIRES.indexOf(etape);
        if (etape === 'cmd') { E.allerEtape('resultat'); return true; }
        if (k > 0) { E.allerEtape(ORDINAIRES[k - 1]); return true; }
      }
      return typeof precedent === 'function' ? precedent.apply(this, arguments) : false;
    };
  };
})();
