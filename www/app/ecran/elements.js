// Element editor: one card per element of projet.items, with the fields of its
// kind and the blocks that only make sense in a given arrangement. Values the
// calculation derives (heights, free sides, automatic positions, the per-step
// check) are read from `calcul`; what an edit sets besides is the engine's.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const h = (...a) => E.h(...a);

  const PLACES = [['larg_c', 'Largeur du petit bain, au centre'], ['larg_g', 'Largeur du petit bain, à gauche'], ['larg_d', 'Largeur du petit bain, à droite'],
    ['long_g', 'Longueur de gauche (vu du petit bain)'], ['long_d', 'Longueur de droite (vu du petit bain)']];
  const N = ['n', 'Nombre de marches', 'u'];
  const HC = ['hc', 'Contremarche', 'm'];
  const H = ['H', 'Hauteur de paroi à l’escalier', 'm'];
  const JOUES = ['joues', 'Côtés libres (joues) : 0, 1 ou 2', 'u'];
  const GENRES = {
    droit: { titre: 'Escalier droit', champs: [['w', 'Largeur', 'm'], N, ['g', 'Dessus de marche', 'm'], HC, H, JOUES],
      choix: ['pos', 'Position', [['paroi', 'Contre la paroi'], ['dans', 'Dans banquette'], ['bout', 'Bout de banquette'], ['face', 'Contre la face avant de la banquette']]] },
    angle: { titre: 'Escalier d’angle', champs: [N, ['g', 'Dessus de marche (le long de chaque paroi)', 'm'], HC, H] },
    roman: { titre: 'Escalier roman inversé', tag: 'intérieur du bassin', champs: [['R', 'Rayon de la marche basse', 'm'], N, HC, H, ['angle', 'Ouverture (180 ou 90)', '°']] },
    plage: { titre: 'Plage immergée / banquette', champs: [['la', 'Longueur le long de la paroi', 'm'], ['lb', 'Avancée', 'm'], ['p', 'Profondeur de la plage sous margelle', 'm'], ['H', 'Hauteur de paroi à cet endroit', 'm'], JOUES],
      choix: ['cote', 'Côté du bassin', [['long', 'Sur la longueur de droite'], ['longg', 'Sur la longueur de gauche'], ['larg', 'Sur la largeur du petit bain']]],
      coche: ['ad', 'Dessus en antidérapant'] },
    coffre: { titre: 'Mur de coffre de volet', champs: [['lm', 'Longueur du mur', 'm'], ['hm', 'Hauteur du mur', 'm'], ['e', 'Épaisseur', 'm']],
      choix: ['cote', 'Position', [['gb', 'Côté grand bain'], ['pb', 'Côté petit bain (sous l’escalier)']]] },
    libre: { titre: 'Surface libre', champs: [['nom', 'Désignation', null], ['m2', 'Surface', 'm²']], coche: ['ad', 'En antidérapant'] },
    romanExt: { titre: 'Escalier roman extérieur', tag: 'en extension du bassin', champs: [['R', 'Rayon de la marche haute', 'm'], N, HC, H],
      choix: ['place', 'Position', PLACES], coche: ['droites', 'Marches droites (sinon arrondies)'] },
    droitExt: { titre: 'Escalier droit extérieur', tag: 'en extension du bassin', champs: [['w', 'Largeur', 'm'], N, ['g', 'Dessus de marche', 'm'], HC, H],
      choix: ['place', 'Position', PLACES] },
    poly: { titre: 'Escalier polyester / acrylique', tag: 'du commerce, à recouvrir',
      champs: [['nom', 'Marque et modèle', null], ['w', 'Largeur le long de la paroi', 'm'], ['p', 'Avancée dans le bassin', 'm'], N, H, JOUES],
      choix: ['forme', 'Forme', [['roman', 'Roman (arrondi)'], ['droit', 'Droit (rectangulaire)'], ['angle', 'D’angle (quart arrondi)']]] },
    bac: { titre: 'Bac de débordement / bac tampon',
      champs: [['lbac', 'Longueur', 'm'], ['lb', 'Largeur intérieure du bac', 'm'], ['es', 'Épaisseur du mur de séparation', 'm'], ['hB', 'Hauteur du mur côté bassin', 'm'], ['hE', 'Hauteur du mur côté bac', 'm'], ['m2', 'Surface complémentaire (facultatif)', 'm²']],
      choix: ['place', 'Position', [['larg_gb', 'Largeur du grand bain'], ['larg_pb', 'Largeur du petit bain'], ['long_g', 'Longueur de gauche (vu du petit bain)'], ['long_d', 'Longueur de droite (vu du petit bain)']]] },
  };
  E.genresElements = GENRES;
  const DETAIL = ['droit', 'droitExt', 'angle', 'roman', 'romanExt'];
  const REBATIR = ['cote', 'banq', 'pos', 'sens', 'surB', 'orientationBout', 'detail', 'hRef', 'forme', 'ali'];

  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const items = () => (Array.isArray(E.projet.items) ? E.projet.items : []);
  const tab = (calcul, k, i) => (calcul && Array.isArray(calcul[k]) ? calcul[k][i] : undefined);

  // ---- the arrangement of the pool around an element ----
  function bancs() { return items().map((it, i) => ({ it, i })).filter((x) => x && x.it && x.it.type === 'plage'); }
  function bancDe(it) {
    const b = bancs();
    if (!b.length) return null;
    const r = Math.round(E.lire(it.banq));
    const k = Math.min(b.length, Math.max(1, r || 1));
    return b[k - 1].it;
  }
  const ouverture = (it) => E.lire(it.angle === undefined || it.angle === '' ? 180 : it.angle);
  const lieBanc = (it) => bancs().length > 0 && (it.type === 'angle' || (it.type === 'droit' && ['dans', 'bout', 'face'].includes(it.pos)));
  const romanLarge = (it) => it.type === 'roman' && ouverture(it) >= 135;
  const surLongueur = (cote) => cote === 'long' || cote === 'longg';

  // ---- building blocks ----
  function champNum(i, f, lib, unite, extra) {
    const attrs = Object.assign({ 'data-i': i, 'data-f': f, autocomplete: 'off' }, unite ? { inputmode: 'decimal' } : {}, extra || {});
    return h('label.champ', null, h('span.lib', null, T(lib)), h('span.saisie', null, h('input', attrs), unite ? h('i', null, unite) : null));
  }
  function champListe(i, f, lib, options, valeur, extra) {
    const sel = h('select', Object.assign({ 'data-i': i, 'data-f': f }, extra || {}));
    E.options(sel, options.map(([v, t]) => ({ v, t: T(t) })));
    E.choisir(sel, valeur);
    return h('label.champ', null, h('span.lib', null, T(lib)), h('span.saisie', null, sel));
  }
  function coche(i, f, lib, valeur) {
    return h('label.coche', null, h('input', { type: 'checkbox', 'data-i': i, 'data-f': f, checked: valeur === true || undefined }), ' ', h('span', null, T(lib)));
  }
  const aide = (t) => h('p.aide', null, T(t));

  function optionsCote(it) {
    if (lieBanc(it)) {
      const b = bancDe(it) || {};
      const largOuGauche = b.cote === 'larg' || b.cote === 'longg';
      const [x, y] = largOuGauche ? ['paroi', 'libre'] : ['libre', 'paroi'];
      if (it.type === 'angle') {
        const opts = b.cote === 'larg'
          ? [['paroi', 'Contre la longueur à gauche de la banquette'], ['libre', 'Contre la longueur à droite de la banquette']]
          : [['paroi', 'Contre la largeur du petit bain'], ['libre', 'Contre la largeur du grand bain']];
        return { opts, sel: it.sens === 'libre' ? 'libre' : 'paroi' };
      }
      if (it.pos === 'face') {
        return { opts: [['centre', 'Au milieu de la banquette'], [x, 'Au bout gauche de la banquette'], [y, 'Au bout droit de la banquette']],
          sel: it.sens === 'paroi' || it.sens === 'libre' ? it.sens : 'centre' };
      }
      const sel = it.pos === 'dans' ? (it.sens === 'libre' ? 'libre' : 'paroi') : (it.sens === 'paroi' ? 'paroi' : 'libre');
      return { opts: [[x, 'À gauche de la banquette'], [y, 'À droite de la banquette']], sel };
    }
    if (it.type === 'droit') {
      return { opts: [['', 'Automatique'], ['d', 'À droite (vu du petit bain)'], ['g', 'À gauche (vu du petit bain)'], ['c', 'Au centre de la largeur'], ['ld', 'Longueur de droite'], ['lg', 'Longueur de gauche']], sel: txt(it.sens) };
    }
    if (romanLarge(it)) return { opts: [['', 'Largeur du petit bain'], ['ld', 'Longueur de droite'], ['lg', 'Longueur de gauche']], sel: txt(it.sens) };
    return { opts: [['', 'Automatique'], ['d', 'À droite (vu du petit bain)'], ['g', 'À gauche (vu du petit bain)']], sel: txt(it.sens) };
  }

  // Orientation of the element against the walls for its wall dimensions:
  // "larg" across the width, "long" along a long side, null when none apply.
  function axeCotes(it) {
    if (E.projet.shape && E.projet.shape !== 'rect') return null;
    if (it.type === 'plage') return surLongueur(it.cote) ? 'long' : 'larg';
    if (lieBanc(it)) { const b = bancDe(it) || {}; return surLongueur(b.cote) ? 'long' : 'larg'; }
    if (romanLarge(it)) {
      if (it.pos === 'face') { const b = bancDe(it); if (b) return surLongueur(b.cote) ? 'long' : 'larg'; }
      return it.sens === 'ld' || it.sens === 'lg' ? 'long' : 'larg';
    }
    if (['droit', 'angle', 'roman'].includes(it.type) && txt(it.sens)) return it.sens === 'ld' || it.sens === 'lg' ? 'long' : 'larg';
    return null;
  }

  function blocsOptionnels(it, i, calcul) {
    const out = [];
    const aBanc = bancs().length > 0;
    const rect = (E.projet.shape || 'rect') === 'rect';
    if (it.type === 'angle' || (it.type === 'droit' && aBanc && ['dans', 'bout', 'face'].includes(it.pos))) {
      if (aBanc && !(it.type === 'angle' && it.surB === 'dessus')) {
        const def = it.type === 'droit' && it.pos === 'face' ? 'banq' : 'pb';
        out.push(champListe(i, 'hRef', 'Hauteur prise', [['pb', 'ht petit bain'], ['banq', 'ht banquette']], it.hRef === 'pb' || it.hRef === 'banq' ? it.hRef : def));
      }
    }
    if (rect && it.type === 'droit' && it.pos === 'bout' && aBanc && surLongueur((bancDe(it) || {}).cote)) {
      out.push(champListe(i, 'orientationBout', 'Orientation', [['', 'Vers le bassin'], ['axe', T('Dans le prolongement de la banquette') + ' (90°)']], txt(it.orientationBout)));
    }
    if (it.type === 'bac') {
      const long = it.place === 'long_g' || it.place === 'long_d';
      out.push(champListe(i, 'ali', 'Alignement sur la paroi', [['c', 'Centré'], ['a', long ? 'Côté petit bain' : 'À gauche (vu du petit bain)'], ['b', long ? 'Côté grand bain' : 'À droite (vu du petit bain)']],
        it.ali === 'a' || it.ali === 'b' ? it.ali : 'c'));
    }
    if (it.type === 'angle' && aBanc) {
      out.push(champListe(i, 'surB', 'Départ de l’escalier', [['face', 'Du fond, contre la face de la banquette'], ['dessus', 'Du dessus de la banquette, sur son avancée']], it.surB === 'dessus' ? 'dessus' : 'face'));
    }
    if (it.type === 'roman' && aBanc) {
      out.push(champListe(i, 'pos', 'Position', [['', 'Contre la paroi'], ['face', 'Contre le mur de banquette']], it.pos === 'face' ? 'face' : ''));
    }
    if (['droit', 'angle', 'roman'].includes(it.type) && !(it.type === 'roman' && aBanc && it.pos === 'face')) {
      const { opts, sel } = optionsCote(it);
      out.push(champListe(i, 'sens', 'Côté', opts, sel));
    }
    const nb = bancs().length;
    if (nb > 1 && (lieBanc(it) || (romanLarge(it) && it.pos === 'face'))) {
      const r = Math.min(nb, Math.max(1, Math.round(E.lire(it.banq)) || 1));
      out.push(champListe(i, 'banq', 'Banquette', bancs().map((_, k) => [String(k + 1), T('Banquette') + ' ' + (k + 1)]), String(r)));
    }
    const libreLong = it.type === 'droit' && !lieBanc(it) && (it.sens === 'ld' || it.sens === 'lg');
    if (libreLong && !rect) out.push(champNum(i, 'dist', 'Distance depuis la paroi du petit bain (bord de l’escalier)', 'm'));
    if (it.type === 'romanExt' || it.type === 'droitExt') {
      const long = it.place === 'long_g' || it.place === 'long_d';
      out.push(h('div.champs', null,
        champNum(i, 'cg', long ? 'Cote côté petit bain' : 'Cote à gauche (vu du petit bain)', 'm', { 'data-auto': 'cg' }),
        champNum(i, 'cd', long ? 'Cote côté grand bain' : 'Cote à droite (vu du petit bain)', 'm', { 'data-auto': 'cd' })));
      out.push(aide(long
        ? 'Cotes du bord de l’escalier à l’angle du bassin. Une seule suffit ; avec les deux, cote + largeur de l’escalier + cote doit faire la longueur du bassin (contrôlé). Vides : calé dans l’angle à gauche ou à droite, ou centré.'
        : 'Cotes du bord de l’escalier à l’angle du bassin. Une seule suffit ; avec les deux, cote + largeur de l’escalier + cote doit faire la largeur du bassin (contrôlé). Vides : calé dans l’angle à gauche ou à droite, ou centré.'));
    }
    const axe = axeCotes(it);
    if (axe) {
      const [libA, libB] = axe === 'larg' ? ['Cote à droite (vu du petit bain)', 'Cote à gauche (vu du petit bain)'] : ['Cote côté petit bain', 'Cote côté grand bain'];
      const ca = champNum(i, 'ca', libA, 'm', { 'data-auto': 'ca' });
      const cb = champNum(i, 'cb', libB, 'm', { 'data-auto': 'cb' });
      let rangee;
      if (libreLong) rangee = [champNum(i, 'dist', libA, 'm', { 'data-auto': 'ca' }), cb];
      else rangee = axe === 'larg' ? [cb, ca] : [ca, cb];
      out.push(h('div.champs', null, ...rangee));
      out.push(aide('Cotes depuis les parois du bassin. Une seule suffit, l’autre est calculée ; vides : position automatique (en grisé).'));
    } else if (libreLong && rect) {
      out.push(champNum(i, 'dist', 'Distance depuis la paroi du petit bain (bord de l’escalier)', 'm'));
    }
    if (it.type === 'poly') {
      out.push(champListe(i, 'sens', 'Côté', [['c', 'Au centre de la largeur'], ['g', 'À gauche (vu du petit bain)'], ['d', 'À droite (vu du petit bain)']], ['c', 'g', 'd'].includes(it.sens) ? it.sens : 'c'));
      out.push(aide('Contre la paroi du petit bain. Surfaces indicatives à vérifier sur le modèle ; la pose est comptée au forfait « Escalier spécial à recouvrir » (ESCSPE), une fois par escalier.'));
    }
    return out;
  }

  // Per-step entry: risers and treads in step order.
  function blocMarches(it, i) {
    const out = [coche(i, 'detail', 'Saisir chaque marche (dessus de marche et contremarche)', it.detail)];
    if (it.detail !== true) return out;
    const n = Math.max(0, Math.round(E.lire(it.n)));
    const rond = it.type === 'roman' || it.type === 'romanExt';
    const libG = (k) => T('Dessus de marche') + ' ' + k + (rond ? ' ' + T('(sur le rayon)') : '');
    const riser = (k, lib) => champNum(i, null, lib, 'm', { 'data-hck': k, 'data-f': undefined });
    const tread = (k) => champNum(i, null, libG(k + 1), 'm', { 'data-gik': k, 'data-f': undefined });
    const champs = [];
    let texteAide;
    if (it.type === 'droit' || it.type === 'droitExt' || it.type === 'romanExt') {
      for (let k = 1; k <= n; k++) {
        champs.push(riser(k - 1, k === 1 ? T('Contremarche margelle → marche 1') : T('Contremarche marche') + ' ' + (k - 1) + ' → ' + T('marche') + ' ' + k));
        champs.push(tread(k - 1));
      }
      if (it.type === 'droit') {
        champs.push(riser(n, T('Contremarche marche') + ' ' + n + ' → ' + T('fond')));
        texteAide = T('Dessus de marche : du nez de marche à la contremarche de la marche suivante. Contremarches de la margelle jusqu’au fond : leur cumul doit faire la hauteur du bassin à l’escalier.');
      } else {
        texteAide = T(rond ? 'Dessus de marche : largeur de chaque marche sur le rayon, leur somme fait le rayon.' : 'Dessus de marche : du nez de marche à la contremarche de la marche suivante.') + T(' Contremarches de la margelle jusqu’à la dernière marche, en bas c’est la paroi du bassin.');
      }
    } else {
      for (let k = 1; k <= n; k++) {
        champs.push(tread(k - 1));
        champs.push(riser(k - 1, k === n ? T('Contremarche marche') + ' ' + n + ' → ' + T('fond') : T('Contremarche marche') + ' ' + k + ' → ' + T('marche') + ' ' + (k + 1)));
      }
      texteAide = T(it.type === 'angle' ? 'Dessus de marche : mesuré le long de chaque paroi.' : 'Dessus de marche : largeur de chaque marche sur le rayon, leur somme fait le rayon.') + T(' Contremarches de la 1re marche jusqu’au fond : au-dessus de la 1re marche, c’est de la paroi.');
    }
    out.push(h('p.aide', null, texteAide));
    out.push(h('div.champs.marches', null, ...champs));
    out.push(h('p.controle', { 'data-controle': i, 'data-notr': true }));
    return out;
  }

  function carte(it, i, calcul) {
    const g = GENRES[it && it.type];
    if (!g) {
      return h('div.element', { 'data-el': i }, h('div.el-tete', null, h('b', { 'data-notr': 'donnee' }, txt(it && it.type) + ' ' + (i + 1)),
        boutonSupprimer(i, txt(it && it.type) + ' ' + (i + 1))));
    }
    const titre = T(g.titre) + ' ' + (i + 1);
    const pict = window.QV_PICTO && typeof window.QV_PICTO.creer === 'function' ? window.QV_PICTO.creer(it.type, 'picto') : null;
    const tete = h('div.el-tete', null, pict, h('b', null, titre), g.tag ? h('small.tag', null, T(g.tag)) : null, boutonSupprimer(i, titre));
    const hCalc = it.type === 'angle' || (it.type === 'droit' && bancs().length > 0 && ['dans', 'bout', 'face'].includes(it.pos));
    const champs = g.champs.map(([f, lib, unite]) => {
      if (f === 'H' && hCalc) return champNum(i, null, 'Hauteur au pied (calculée)', 'm', { disabled: true, 'data-auto': 'hAuto', 'data-f': undefined });
      const extra = {};
      if (f === 'joues') extra['data-auto-j'] = '';
      if (it.detail === true && DETAIL.includes(it.type) && ((rondKind(it) ? f === 'R' : f === 'g') || f === 'hc')) {
        extra.disabled = true;
        extra.title = T(f === 'R' ? 'Somme des marches saisies une par une' : 'Moyenne des marches saisies une par une');
      }
      return champNum(i, f, lib, unite, extra);
    });
    const corps = [h('div.champs', null, ...champs)];
    if (g.choix) {
      const [f, lib, opts] = g.choix;
      corps.push(h('div.champs', null, champListe(i, f, lib, opts, txt(it[f]))));
    }
    corps.push(...blocsOptionnels(it, i, calcul));
    if (DETAIL.includes(it.type)) corps.push(...blocMarches(it, i));
    if (g.coche) corps.push(coche(i, g.coche[0], g.coche[1], it[g.coche[0]]));
    return h('div.element', { 'data-el': i, 'data-type': it.type }, tete, ...corps);
  }
  const rondKind = (it) => it.type === 'roman' || it.type === 'romanExt';

  function boutonSupprimer(i, titre) {
    const b = h('button.btn.petit.supprimer', { type: 'button', 'aria-label': T('Supprimer') + ' ' + titre }, T('Supprimer'));
    E.deuxClics(b, 'Confirmer ?', () => {
      E.effet({ retirer: i });
      E.reconstruireElements();
      E.recalculer();
    });
    return b;
  }

  // Elements rebuild; the field that had the keyboard focus gets it back.
  E.reconstruireElements = () => {
    const boite = E.$('elements');
    const actif = document.activeElement;
    let repere = null;
    if (actif && boite.contains(actif)) {
      repere = { i: actif.getAttribute('data-i'), f: actif.getAttribute('data-f'), hck: actif.getAttribute('data-hck'), gik: actif.getAttribute('data-gik'),
        debut: actif.selectionStart, fin: actif.selectionEnd };
    }
    const liste = items();
    if (!liste.length) {
      boite.replaceChildren(h('p.vide', null, T('Aucun escalier ni élément. Ajoutez-les avec les boutons ci-dessus.')));
    } else {
      boite.replaceChildren(...liste.map((it, i) => carte(it || {}, i, E.calcul)));
    }
    for (const el of boite.querySelectorAll('[data-i]')) ecrire(el, false);
    if (repere) {
      let sel = '[data-i="' + repere.i + '"]';
      if (repere.f) sel += '[data-f="' + repere.f + '"]';
      if (repere.hck) sel += '[data-hck="' + repere.hck + '"]';
      if (repere.gik) sel += '[data-gik="' + repere.gik + '"]';
      const el = boite.querySelector(sel);
      if (el) {
        el.focus();
        try { if (repere.debut !== null && el.setSelectionRange) el.setSelectionRange(repere.debut, repere.fin); } catch (e) { /* not a text field */ }
      }
    }
    if (E.calcul) E.rafraichirElements(E.calcul);
  };

  function ecrire(el, seulementAuto) {
    const i = Number(el.getAttribute('data-i'));
    const it = items()[i];
    if (!it) return;
    if (seulementAuto) return;
    const f = el.getAttribute('data-f');
    if (el.hasAttribute('data-hck') || el.hasAttribute('data-gik')) {
      const liste = el.hasAttribute('data-hck') ? it.hcs : it.gis;
      const k = Number(el.getAttribute(el.hasAttribute('data-hck') ? 'data-hck' : 'data-gik'));
      E.valeur(el, Array.isArray(liste) ? E.montrer(liste[k]) : '');
      return;
    }
    if (!f || el.tagName === 'SELECT') return;
    if (el.type === 'checkbox') { if (!E.focalise(el)) el.checked = it[f] === true; return; }
    E.valeur(el, E.montrer(it[f]));
  }

  // Refresh after each recomputation: computed heights and free sides, the
  // automatic positions as placeholders, the per-step check lines.
  E.rafraichirElements = (calcul) => {
    const boite = E.$('elements');
    for (const carteEl of boite.querySelectorAll('.element')) {
      const i = Number(carteEl.getAttribute('data-el'));
      const it = items()[i] || {};
      const hA = tab(calcul, 'hAuto', i);
      const elH = carteEl.querySelector('[data-auto="hAuto"]');
      if (elH) E.valeur(elH, typeof hA === 'number' ? E.num(hA, 2) : '');
      const jA = tab(calcul, 'jAuto', i);
      const elJ = carteEl.querySelector('[data-auto-j]');
      if (elJ) {
        const auto = typeof jA === 'number';
        if (elJ.disabled !== auto) elJ.disabled = auto;
        if (auto) E.valeur(elJ, String(jA));
        else if (!E.focalise(elJ)) E.valeur(elJ, E.montrer(it.joues));
      }
      const pl = positionsAuto(calcul, i, it);
      for (const el of carteEl.querySelectorAll('[data-auto]')) {
        const k = el.getAttribute('data-auto');
        if (k === 'hAuto') continue;
        const v = pl[k];
        const t = typeof v === 'number' ? E.num(Math.max(0, v), 2) : '';
        if (el.placeholder !== t) el.placeholder = t;
      }
      // Summary fields derived by the engine while the detail is on.
      if (it.detail === true) {
        for (const f of ['R', 'g', 'hc']) {
          const el = carteEl.querySelector('[data-f="' + f + '"]');
          if (el) E.valeur(el, E.montrer(it[f]));
        }
      }
      const ctrl = carteEl.querySelector('[data-controle]');
      if (ctrl) {
        const m = tab(calcul, 'marches', i);
        if (m && typeof m.somme === 'number' && typeof m.H === 'number') {
          const ok = m.ok === true;
          const t = (ok ? '✓ ' : '⚠ ') + T('Cumul des contremarches') + ' ' + E.num(m.somme, 3) + ' m · ' + T('hauteur à l’escalier') + ' ' + E.num(m.H, 3) + ' m'
            + (ok ? '' : ' · ' + T('écart') + ' ' + E.num(m.somme - m.H, 3) + ' m');
          E.texte(ctrl, t);
          ctrl.classList.toggle('ok', ok);
          ctrl.classList.toggle('ko', !ok);
          E.cacher(ctrl, false);
        } else E.cacher(ctrl, true);
        const defauts = m && m.defauts ? m.defauts : null;
        if (defauts) {
          for (const el of carteEl.querySelectorAll('[data-hck],[data-gik]')) {
            const riser = el.hasAttribute('data-hck');
            const k = Number(el.getAttribute(riser ? 'data-hck' : 'data-gik'));
            const v = (riser ? defauts.hcs : defauts.gis) || [];
            const t = typeof v[k] === 'number' ? E.num(v[k], 3) : '';
            if (el.placeholder !== t) el.placeholder = t;
          }
        }
      }
    }
  };

  // Automatic position of an element against the walls, from the engine's
  // layout: the offset from the first wall and what remains to the other.
  function positionsAuto(calcul, i, it) {
    const plages = Array.isArray(calcul.plages) ? calcul.plages : [];
    const pl = tab(calcul, 'placement', i);
    const reste = (lim, taille, debut) => Math.max(0, lim - taille - debut);
    const ext = tab(calcul, 'positionsExt', i);
    if (ext && typeof ext.cg === 'number' && typeof ext.cd === 'number') return { cg: ext.cg, cd: ext.cd };
    if (it.type === 'plage') {
      const b = plages.find((x) => x && x.i === i);
      if (b && typeof b.bs === 'number') return { ca: b.bs, cb: reste(b.lim, b.be - b.bs, b.bs) };
      return {};
    }
    if (pl && typeof pl === 'object' && typeof pl.debut === 'number') {
      const b = plages[pl.plage];
      const lim = b && typeof b.lim === 'number' ? b.lim : null;
      const out = { ca: pl.debut, cg: pl.debut };
      if (lim !== null && typeof pl.taille === 'number') out.cb = out.cd = reste(lim, pl.taille, pl.debut);
      return out;
    }
    return {};
  }

  // ---- edits ----
  // The per-step lists follow the stair's height as calculated when it has one.
  function avecHauteur(changement) {
    const hA = tab(E.calcul, 'hAuto', changement.element);
    if (typeof hA === 'number') changement.hAuto = hA;
    return changement;
  }
  // Returns true when the edit was an element's.
  E.saisieElement = (el) => {
    const i = Number(el.getAttribute('data-i'));
    const it = items()[i];
    if (!it) return true;
    if (el.hasAttribute('data-hck') || el.hasAttribute('data-gik')) {
      const riser = el.hasAttribute('data-hck');
      const f = riser ? 'hcs' : 'gis';
      const k = Number(el.getAttribute(riser ? 'data-hck' : 'data-gik'));
      const liste = Array.isArray(it[f]) ? it[f].slice() : [];
      while (liste.length <= k) liste.push('');
      liste[k] = el.value;
      E.recalculer({ changement: avecHauteur({ element: i, champ: f, valeur: liste }) });
      return true;
    }
    const f = el.getAttribute('data-f');
    if (!f) return true;
    const v = el.type === 'checkbox' ? el.checked : el.value;
    const avaitCotes = it.ca !== undefined || it.cb !== undefined;
    // Decided on the element as it stands: the edit changes neither its kind
    // nor, for a step count, its per-step entry.
    const rebatir = REBATIR.includes(f) || (f === 'place' && ['bac', 'romanExt', 'droitExt'].includes(it.type))
      || (f === 'angle' && avaitCotes) || (f === 'angle' && it.type === 'roman') || (f === 'n' && it.detail === true);
    const changement = avecHauteur({ element: i, champ: f, valeur: v });
    if (!rebatir) { E.recalculer({ changement }); return true; }
    E.effet(changement);
    E.reconstruireElements();
    E.recalculer();
    return true;
  };

  E.initElements = () => {
    document.addEventListener('click', (ev) => {
      const b = ev.target.closest && ev.target.closest('[data-ajout]');
      if (!b) return;
      E.effet({ ajouter: b.getAttribute('data-ajout') });
      E.reconstruireElements();
      E.recalculer();
    });
  };
})();
