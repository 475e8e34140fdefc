// Card "Membrane" and the roll widths of the card "Matière": the manufacturer,
// range, colour and width lists are built from the catalogue data (QV_DATA);
// what is derived from the record (display colours, links, descriptions,
// anti-slip range, laying-direction status) is asked of the engine.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const LIBRE = '__libre';

  const data = () => window.QV_DATA || { fabs: {}, gammes: {}, mix: [] };
  const gammeDe = (k) => data().gammes[k] || null;
  const colsDe = (g) => (g && Array.isArray(g.col) ? g.col : []);
  const nomsCols = (g) => colsDe(g).map((c) => (Array.isArray(c) ? c[0] : String(c)));
  const gammesDuFab = (fab) => Object.keys(data().gammes).filter((k) => data().gammes[k].fab === fab);
  const texte = (v) => (v === undefined || v === null ? '' : String(v));

  // Manufacturer shown by the form: the stored one when the catalogue knows it,
  // else that of the wall range, else the first.
  function fabCourant(p) {
    const fabs = data().fabs;
    if (p.fab && fabs[p.fab]) return p.fab;
    const g = gammeDe(p.gamme);
    if (g && fabs[g.fab]) return g.fab;
    return Object.keys(fabs)[0] || 'cgt';
  }

  // Engine's view of the record's membranes, refreshed with each recomputation.
  let derive = {};
  E.membraneDerivee = () => derive;
  function deriver() {
    derive = E.appeler('membrane', { projet: E.projet, lang: E.lang(), loc: E.loc() }) || {};
    return derive;
  }
  const champ = (o, ...chemin) => chemin.reduce((x, k) => (x && typeof x === 'object' ? x[k] : undefined), o);
  const zoneDerivee = (zone) => champ(derive, 'zones', zone) || {};

  // ---- list building ----
  let fabsSignature = '';
  function listeFabricants(p, fab) {
    const sel = $('fabSel');
    const masques = Array.isArray(champ(p, 'ent', 'masques')) ? p.ent.masques : [];
    const cles = Object.keys(data().fabs).filter((k) => k === fab || !masques.includes(k));
    const sig = cles.join('|');
    if (sig !== fabsSignature || sel.options.length !== cles.length) {
      fabsSignature = sig;
      E.options(sel, cles.map((k) => ({ v: k, t: data().fabs[k].nom, notr: true })));
    }
    E.choisir(sel, fab);
  }

  // Range, colour and width lists of one zone; out-of-list stored values are
  // replaced so that the form never shows a value outside its list.
  function blocZone(p, fab, cles) {
    const { gamme, coloris, laize, selG, selC, selL } = cles;
    const gammes = gammesDuFab(fab);
    if (!gammes.includes(p[gamme])) p[gamme] = gammes[0] || 'autre';
    const g = gammeDe(p[gamme]);
    const liste = gammes.length ? gammes : ['autre'];
    E.options(selG, liste.map((k) => ({ v: k, t: gammeDe(k) ? gammeDe(k).nom : k, notr: true })));
    E.choisir(selG, p[gamme]);

    const noms = nomsCols(g);
    const groupes = g && g.groupesColoris && typeof g.groupesColoris === 'object' ? g.groupesColoris : {};
    const dansGroupe = new Set(Object.values(groupes).flat());
    const opts = noms.filter((n) => !dansGroupe.has(n)).map((n) => ({ v: n, t: n, notr: true }));
    for (const [nomG, membres] of Object.entries(groupes)) {
      opts.push({ groupe: nomG, notr: true, options: membres.filter((n) => noms.includes(n)).map((n) => ({ v: n, t: n, notr: true })) });
    }
    opts.push({ v: LIBRE, t: T('Autre coloris…') });
    if (p[coloris] !== LIBRE && !noms.includes(p[coloris])) p[coloris] = noms[0] || LIBRE;
    E.options(selC, opts);
    E.choisir(selC, p[coloris]);

    if (selL) {
      const laizes = g && Array.isArray(g.laizes) && g.laizes.length ? g.laizes : ['1.65'];
      if (!laizes.includes(texte(p[laize]))) p[laize] = laizes[0];
      E.options(selL, laizes.map((lz) => ({ v: lz, t: E.montrer(Number(lz)) + ' m', notr: true })));
      E.choisir(selL, texte(p[laize]));
    }
    return g;
  }

  function listeAd(p, fab) {
    const f = data().fabs[fab] || {};
    const ad = f.ad || {};
    const noms = nomsCols(ad);
    const valeurs = ['auto', ...noms, LIBRE];
    if (!valeurs.includes(p.adColoris)) p.adColoris = 'auto';
    E.options($('selAd'), [
      { v: 'auto', t: T('Assorti au fond') },
      ...noms.map((n) => ({ v: n, t: n, notr: true })),
      { v: LIBRE, t: T('Autre coloris…') },
    ]);
    E.choisir($('selAd'), p.adColoris);
    const tag = ad.nom ? ad.nom + ', ' + T('dessus de marches d\'escalier et plages') : T('dessus de marches d\'escalier et plages');
    const elTag = $('adTag');
    elTag.setAttribute('data-notr', '');
    E.texte(elTag, tag);
  }

  function listeMix(p, fab) {
    const bloc = $('blocMix');
    E.cacher(bloc, fab !== 'cgt');
    if (fab !== 'cgt') return;
    const sel = $('mixSel');
    if (!sel.options.length) {
      E.options(sel, [{ v: '', t: T('Choisir une association…') },
        ...(data().mix || []).map((m, i) => ({ v: String(i), t: m[0] + ' / ' + m[1], notr: true }))]);
    }
    if (!E.focalise(sel)) sel.selectedIndex = 0;
  }

  // Floor width override: only while the floor is the walls' membrane and the
  // range offers at least two widths; the walls' width is not offered.
  function largeurFond(p, gMurs) {
    const laizes = gMurs && Array.isArray(gMurs.laizes) ? gMurs.laizes : [];
    const montre = p.fondMeme !== false && laizes.length >= 2;
    const lz = texte(p.lzFond);
    if (lz && (!laizes.includes(lz) || lz === texte(p.laize))) p.lzFond = '';
    E.cacher($('champLzFond'), !montre);
    const sel = $('selLzFond');
    E.options(sel, [{ v: '', t: T('Même laize que les murs') },
      ...laizes.map((x) => ({ v: x, t: E.montrer(Number(x)) + ' m', notr: true, desactive: x === texte(p.laize) }))]);
    E.choisir(sel, texte(p.lzFond));
    const surcharge = montre && !!texte(p.lzFond);
    E.texte($('libLaize'), T(p.fondMeme !== false && !surcharge ? 'Laize du rouleau' : 'Laize des murs'));
  }

  function membranesDifferentes(p) {
    if (typeof derive.memeMembrane === 'boolean') return !derive.memeMembrane;
    if (p.fondMeme !== false) return !!texte(p.lzFond) && texte(p.lzFond) !== texte(p.laize);
    return texte(p.gamme) !== texte(p.fGamme) || texte(p.coloris) !== texte(p.fColoris) || texte(p.laize) !== texte(p.fLaize);
  }

  function note(p, fondAd) {
    const el = $('noteMemb');
    const gM = gammeDe(p.gamme);
    const f = data().fabs[fabCourant(p)] || {};
    const morceaux = [];
    const gras = (t) => E.h('b', null, t);
    // The range notes are the catalogue's texts in French: translated like any other.
    morceaux.push(gras(T('Murs :')), ' ', T(texte(gM && gM.info)));
    if (p.fondMeme === false && p.fGamme !== p.gamme) {
      const gF = gammeDe(p.fGamme);
      morceaux.push(' ', gras(T('Fond :')), ' ', T(texte(gF && gF.info)));
    }
    if (!fondAd && f.ad) {
      morceaux.push(' ', gras((f.ad.nom || T('Antidérapant')) + ' :'), ' ', T(texte(f.ad.info) + '.'));
    }
    el.replaceChildren(...morceaux);
  }

  function pastille(id, couleur) {
    const el = $(id);
    if (el && typeof couleur === 'string' && /^#[0-9a-f]{3,8}$/i.test(couleur)) el.style.background = couleur;
  }
  function lien(id, url) {
    const a = $(id);
    const ok = typeof url === 'string' && /^https?:\/\//i.test(url);
    if (ok && a.getAttribute('href') !== url) a.setAttribute('href', url);
    E.cacher(a, !ok);
  }

  // Membrane choices refresh (rebuilds the generated lists).
  E.rafraichirMembrane = () => {
    const p = E.projet;
    const fab = fabCourant(p);
    if (p.fab !== fab && data().fabs[fab]) p.fab = fab;
    listeFabricants(p, fab);
    const gM = blocZone(p, fab, { gamme: 'gamme', coloris: 'coloris', laize: 'laize', selG: $('selGamme'), selC: $('selColoris'), selL: $('selLaize') });
    blocZone(p, fab, { gamme: 'fGamme', coloris: 'fColoris', laize: 'fLaize', selG: $('selFGamme'), selC: $('selFColoris'), selL: $('selFLaize') });
    E.cacher($('blocFond'), p.fondMeme !== false);
    listeAd(p, fab);
    listeMix(p, fab);
    largeurFond(p, gM);
    for (const el of document.querySelectorAll('[data-libre]')) E.cacher(el, p[el.getAttribute('data-libre')] !== LIBRE);

    const d = deriver();
    const gF = gammeDe(p.fondMeme === false ? p.fGamme : p.gamme);
    const fondAd = typeof d.fondAntiderapant === 'boolean' ? d.fondAntiderapant : !!(gF && gF.ad);
    E.cacher($('adChamps'), fondAd);
    E.cacher($('adNote'), !fondAd);
    $('chkAdGirons').disabled = fondAd;

    const diff = membranesDifferentes(p);
    E.cacher($('champRouleauF'), !diff);
    E.texte($('libRouleau'), T(diff ? 'Longueur des rouleaux des murs' : 'Longueur du rouleau'));
    const inpF = document.querySelector('[data-k="rouleauF"]');
    const ph = E.montrer(p.rouleau);
    if (inpF.placeholder !== ph) inpF.placeholder = ph;
    E.cacher($('blocFondInv'), p.shape === 'libre');

    note(p, fondAd);
    const gammesUtilisees = [p.gamme, p.fondMeme === false ? p.fGamme : null].filter(Boolean);
    E.cacher($('champFourn'), !gammesUtilisees.includes('autre'));
    E.apparence();
    if (E.rafraichirTva) E.rafraichirTva();
  };

  // Swatches and links, from the engine's derivations.
  E.apparence = () => {
    const d = derive;
    pastille('pastMurs', champ(d, 'zones', 'murs', 'teinte'));
    pastille('pastFond', champ(d, 'zones', 'fond', 'teinte'));
    pastille('pastAd', champ(d, 'zones', 'ad', 'teinte'));
    lien('ficheMurs', champ(d, 'zones', 'murs', 'fiche'));
    lien('ficheFond', E.projet.fondMeme === false ? champ(d, 'zones', 'fond', 'fiche') : '');
    lien('ficheAd', champ(d, 'zones', 'ad', 'fiche'));
  };

  // ---- laying-direction markers ----
  const ETATS = {
    fixe: ['→', 'Sens imposé', 'motif non tourné'],
    libre: ['↻', 'Coupe libre', 'rotation possible'],
    doute: ['→', 'Sens conservé', 'matière non renseignée'],
    escalier: ['→', 'Fond aligné', null],
  };
  function regleZone(calcul, zone) {
    const r = champ(calcul, 'calep', 'reglesSensCoupe', zone);
    if (r && typeof r === 'object') return r;
    const z = zoneDerivee(zone);
    return z.statut ? { statut: z.statut, motifImpose: false } : null;
  }
  function marqueur(el, regle) {
    if (!el) return;
    if (!regle) { E.cacher(el, true); return; }
    const etat = regle.motifImpose ? 'escalier' : (ETATS[regle.statut] ? regle.statut : 'doute');
    const [icone, txt, det] = ETATS[etat];
    const detail = det ? T(det) : E.textesMode.escalier();
    const titre = T(txt) + ' · ' + detail;
    // Measuring forces a layout: only a marker that changed or reappears is
    // measured here; resizes are followed by the observers below.
    const change = el.dataset.etat !== etat || el.title !== titre || el.hidden;
    if (el.dataset.etat !== etat || el.title !== titre) {
      el.dataset.etat = etat;
      el.title = titre;
      el.replaceChildren(E.h('span.icone', null, icone), E.h('b', null, T(txt)), E.h('small', null, detail));
    }
    E.cacher(el, false);
    el.classList.toggle('accent', etat === 'fixe' || etat === 'escalier');
    if (change) ajusterMarqueur(el);
  }
  // Full, then text only, then icon only: the first that leaves 4 px before the
  // next field of the row and 8 px from the window edge.
  function ajusterMarqueur(el) {
    el.classList.remove('court', 'icone-seule');
    const champEl = el.closest('.champ');
    const limite = () => {
      let bord = document.documentElement.clientWidth - 8;
      const suivant = champEl && champEl.nextElementSibling;
      if (suivant && !suivant.hidden) {
        const r = suivant.getBoundingClientRect();
        const moi = champEl.getBoundingClientRect();
        if (Math.abs(r.top - moi.top) < 4 && r.left > moi.left) bord = Math.min(bord, r.left - 4);
      }
      return bord;
    };
    if (!el.offsetParent) return;
    if (el.getBoundingClientRect().right <= limite()) return;
    el.classList.add('court');
    if (el.getBoundingClientRect().right <= limite()) return;
    el.classList.remove('court');
    el.classList.add('icone-seule');
  }

  E.marqueurs = (calcul) => {
    marqueur($('sensMurs'), regleZone(calcul, 'murs'));
    marqueur($('sensFond'), E.projet.fondMeme === false ? regleZone(calcul, 'fond') : null);
    marqueur($('sensAd'), regleZone(calcul, 'ad'));
    inversion(calcul);
  };

  // Floor reversal follows the floor's record: disabled while an element on a
  // long side imposes the direction; refused when a fixed print meets an
  // element across the width.
  let refusVu = false;
  function refusInversion(calcul) {
    const r = regleZone(calcul, 'fond');
    return !!(r && (r.refusInversion || r.inversionRefusee));
  }
  function inversion(calcul) {
    const chk = $('chkFondInv');
    const r = regleZone(calcul, 'fond');
    const refus = refusInversion(calcul);
    chk.disabled = !!(r && r.motifImpose) && !refus;
    if (refus && chk.checked) chk.checked = false;
    const ligne = $('fondInvRefus');
    const montrer = refus && (refusVu || E.projet.fondInv === true);
    E.texte(ligne, montrer ? E.textesMode.refusInversion() : '');
    E.cacher(ligne, !montrer);
  }
  E.refuserInversion = (ev) => {
    if (!refusInversion(E.calcul)) return false;
    ev.preventDefault();
    $('chkFondInv').checked = false;
    refusVu = true;
    inversion(E.calcul);
    return true;
  };

  let ro = null;
  E.surveillerMarqueurs = () => {
    const remesurer = () => { for (const id of ['sensMurs', 'sensFond', 'sensAd']) { const el = $(id); if (el && !el.hidden) ajusterMarqueur(el); } };
    window.addEventListener('resize', remesurer);
    if (typeof ResizeObserver === 'function') {
      ro = new ResizeObserver(remesurer);
      for (const id of ['blocMurs', 'blocFond', 'blocAd']) ro.observe($(id));
    }
  };
})();
