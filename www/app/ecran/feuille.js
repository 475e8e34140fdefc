// Result sheet: key figures, totals, warnings and the table of surface,
// material and quote lines, rewritten from `calcul` at each recomputation.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : {});
  const nb = (x) => (typeof x === 'number' && Number.isFinite(x) ? x : 0);
  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const LIBRE = '__libre';

  // Range name and colour of a roll zone, not translated.
  function nomZone(z) {
    z = objet(z);
    const data = window.QV_DATA || { gammes: {} };
    const g = data.gammes[z.g];
    const coloris = z.c === LIBRE || !z.c ? txt(z.cl) : txt(z.c);
    if (!g || z.g === 'autre') return coloris;
    return [g.nom, coloris].filter(Boolean).join(' ');
  }

  // A membrane description: brand, range and colour as the catalogue (or the
  // user) writes them, then the thickness and reference, which are ours.
  function description(lib) {
    const m = / \d{3}\/100e(?![\p{L}])| \(réf\. /u.exec(lib);
    return m ? [lib.slice(0, m.index), T(lib.slice(m.index))] : [lib, ''];
  }
  // Under the net surface: each zone's label and its membrane, then the anti-slip one.
  function membranes(c) {
    const d = E.membraneDerivee ? E.membraneDerivee() : {};
    const zones = objet(d.zones);
    const parts = d.fondMeme === false
      ? [['Murs', objet(zones.murs).libelle], ['Fond', objet(zones.fond).libelle]]
      : [['Murs et fond', objet(zones.murs).libelle]];
    if (nb(c.adNet) > 0) parts.push(['Antidérapant', d.libelleAd]);
    const sep = E.lang() === 'fr' ? ' : ' : ': ';
    const morceaux = parts.map(([zone, lib]) => [T(zone) + sep, ...description(txt(lib))]);
    const el = $('dNet');
    const sig = JSON.stringify(morceaux);
    if (el.__sig === sig) return;
    el.__sig = sig;
    el.replaceChildren(...morceaux.flatMap(([zone, noms, suite], i) =>
      [(i ? ' · ' : '') + zone, h('span', { 'data-notr': 'donnee' }, noms), suite]));
  }

  function tete(c) {
    const net = nb(c.net);
    const adNet = nb(c.adNet);
    const matL = nb(c.matLisse);
    const matA = nb(c.matAD);
    E.texte($('vNet'), E.num(net));
    membranes(c);

    E.texte($('vMat'), E.num(matL + matA));
    const detMat = [];
    if (net > 0) detMat.push(T('+' + Math.round(100 * ((matL + matA) / net - 1)) + ' % sur le net'));
    if (matA > 0) detMat.push(T(E.num(matL) + ' m² + ' + E.num(matA) + ' m² antidérapant'));
    E.texte($('dMat'), detMat.join('\n'));

    const zones = Array.isArray(c.rollsInfo) ? c.rollsInfo : [];
    E.texte($('vRolls'), E.num(nb(c.rollsN), 0));
    // The zones' own count stays; when the strips cannot be cut from that many
    // rolls (the plan is consulted once the typing pauses), the sheet says so.
    const calep = nb(c.rollsCalepinage);
    const demande = $('vRollsCalep');
    if (demande) {
      demande.hidden = !(calep > nb(c.rollsN));
      E.texte(demande, demande.hidden ? '' : T('le calepinage demande ' + E.num(calep, 0) + (calep < 2 ? ' rouleau' : ' rouleaux')));
    }
    E.texte($('kRollsZone'), zones.length === 1 ? nomZone(zones[0].z) : '');
    const sepZone = E.lang() === 'fr' ? ' : ' : ': ';
    const parts = zones.map((z) => {
      const r = nb(z.rolls);
      const lz = E.num(E.lire(objet(z.z).lz), 2);
      const corps = r < 2
        ? T(E.num(r) + ' rouleau de ' + lz + ' × ' + E.num(nb(z.rl), 0) + ' m utilisé')
        : T(E.num(r) + ' rouleaux de ' + lz + ' × ' + E.num(nb(z.rl), 0) + ' m utilisés');
      return zones.length > 1 ? T(txt(z.zone)) + ' ' + nomZone(z.z) + sepZone + corps : corps;
    });
    E.texte($('dRolls'), parts.join(' · '));

    E.texte($('vAd'), E.num(adNet));
    if (matA > 0) {
      const rouleau = E.lire(E.projet.rouleau);
      const n = rouleau > 0 ? matA / (1.65 * rouleau) : 0;
      E.texte($('dAd'), T('matière ' + E.num(matA) + ' m², soit ' + E.num(matA / 1.65) + ' ml en ' + E.num(1.65) + ' m ('
        + E.num(n) + ' ' + (n < 2 ? 'rouleau' : 'rouleaux') + ' de ' + E.num(1.65) + ' × ' + E.montrer(E.projet.rouleau) + ' m)'));
    } else E.texte($('dAd'), T('aucune surface'));

    E.texte($('vP'), E.num(nb(c.P)));
    const nA = nb(c.nAngles);
    E.texte($('dP'), nA > 0 ? T(E.num(nA, 0) + ' angles verticaux') : T('contour continu'));
  }

  function totaux(c) {
    const p = E.projet;
    const incomplet = c.devisPoseIncomplet === true;
    E.texte($('kHT'), T(p.base === 'net' ? 'Total HT (pose sur fond + parois)' : 'Total HT (pose sur matière consommée)'));
    E.texte($('vHT'), incomplet ? '—' : E.eur(nb(c.totalHT)));
    const taux = E.lire(p.tva);
    E.texte($('kTTC'), T('TTC, TVA ' + E.num(taux, Number.isInteger(taux) ? 0 : Math.min(4, (String(taux).split('.')[1] || '').length)) + ' % (' + E.eur(nb(c.tva)) + ')'));
    E.texte($('vTTC'), incomplet ? '—' : E.eur(nb(c.ttc)));
  }

  function alertes(c) {
    const warns = Array.isArray(c.warns) ? c.warns : [];
    const box = $('alertes');
    const sig = warns.join('\n');
    if (box.__sig !== sig) {
      box.__sig = sig;
      box.replaceChildren(...warns.map((w) => h('p', null, T(E.texteAlerte(w)))));
    }
    E.cacher(box, !warns.length);
  }

  // Rows are described as data first. A row keeps its elements while its
  // shape (kind, class, tags, which parts it has) stays the same: only the
  // texts that changed are written, so that a keystroke neither rebuilds rows
  // (a table relayout and a style pass for each new row) nor makes the
  // translation layer walk them again. A row whose shape changed is rebuilt.
  // {classe, lib, ad, notr, sous, val, negatif} or {groupe} or {bloquant}.
  const forme = (d) => (d.groupe !== undefined ? 'g' : d.bloquant !== undefined ? 'b'
    : 'l|' + (d.classe || '') + '|' + (d.notr ? 1 : 0) + (d.ad ? 1 : 0) + (d.negatif ? 1 : 0) + (d.sous ? 1 : 0));
  // The text nodes a row's later updates write into.
  function rangee(d) {
    const n = {};
    const texte = (cle, t) => (n[cle] = document.createTextNode(t));
    let tr;
    if (d.groupe !== undefined) tr = h('tr.groupe', null, h('th', { colspan: 2, scope: 'colgroup' }, texte('lib', d.groupe)));
    else if (d.bloquant !== undefined) tr = h('tr.bloquant', null, h('td', { colspan: 2 }, texte('lib', d.bloquant)));
    else {
      const lib = h('span', null, h('span', { 'data-notr': d.notr ? 'donnee' : null }, texte('lib', d.lib)), d.ad ? h('span.tag-ad', null, ' ', T('ANTIDÉRAPANT')) : null);
      const val = d.negatif ? h('span.negatif', { title: T('déduction') }, texte('val', d.val)) : texte('val', d.val);
      tr = h('tr' + (d.classe ? '.' + d.classe : ''), null,
        h('td', null, lib, d.sous ? h('small.formule', null, texte('sous', d.sous)) : null),
        h('td.num', null, val));
    }
    tr.__noeuds = n;
    return tr;
  }
  const CHAMPS = { lib: ['lib', 'groupe', 'bloquant'], sous: ['sous'], val: ['val'] };
  function texteDe(d, cle) {
    for (const k of CHAMPS[cle]) if (d[k] !== undefined) return String(d[k]);
    return '';
  }
  // Rows are matched by shape and label, so that a line appearing or leaving
  // (a warning, an option) does not shift every row after it into a rebuild.
  function poser(corps, descriptions) {
    const libres = new Map();
    for (const tr of corps.rows) {
      const l = libres.get(tr.__cle);
      if (l) l.push(tr); else libres.set(tr.__cle, [tr]);
    }
    let curseur = corps.firstElementChild;
    for (const d of descriptions) {
      const cle = forme(d) + '\u0001' + texteDe(d, 'lib');
      const l = libres.get(cle);
      let tr = l && l.length ? l.shift() : null;
      if (tr) {
        const avant = tr.__d;
        for (const k of Object.keys(tr.__noeuds)) {
          const t = texteDe(d, k);
          if (t !== texteDe(avant, k)) tr.__noeuds[k].data = t;
        }
      } else {
        tr = rangee(d);
        tr.__cle = cle;
      }
      tr.__d = d;
      if (tr === curseur) curseur = curseur.nextElementSibling;
      else corps.insertBefore(tr, curseur);
    }
    for (const l of libres.values()) for (const tr of l) tr.remove();
  }

  function tableLignes(c) {
    const rows = [];
    const ligne = (classe, lib, val, sous) => rows.push({ classe, lib, val, sous: sous || '' });
    let grp = null;
    for (const l of Array.isArray(c.lines) ? c.lines : []) {
      if (!l || typeof l !== 'object') continue;
      if (l.grp !== grp) { grp = l.grp; rows.push({ groupe: T(txt(grp)) }); }
      const m2 = nb(l.m2);
      // A free surface's name is the user's: shown as typed.
      const saisi = l.labelSaisi === true;
      rows.push({ classe: l.ad ? 'ad' : '', lib: saisi ? txt(l.label) : T(txt(l.label)), notr: saisi, ad: !!l.ad, val: E.num(m2), negatif: m2 < 0, sous: l.formula ? T(txt(l.formula)) : '' });
    }
    ligne('tot', T('Surface nette développée'), E.num(nb(c.net)));
    rows.push({ groupe: T('Matière consommée (lisse)') });
    for (const m of Array.isArray(c.mat) ? c.mat : []) {
      if (!m || typeof m !== 'object') continue;
      ligne('', T(txt(m.label)), E.num(nb(m.m2)), m.formula ? T(txt(m.formula)) : '');
    }
    ligne('tot', T('Matière lisse'), E.num(nb(c.matLisse)));
    if (nb(c.matAD) > 0) ligne('tot', T('Matière antidérapante'), E.num(nb(c.matAD)));

    rows.push({ groupe: T('Devis (€ HT)') });
    if (c.devisPoseIncomplet === true) {
      rows.push({ bloquant: E.textesMode.bloquant() });
    } else {
      const sections = E.sections(c);
      let options = 0;
      for (const s of sections) {
        if (s.nom) rows.push({ groupe: T(s.nom) });
        for (const l of s.lignes) {
          const code = E.codeAffiche(l);
          const u = txt(l.unite);
          const q = E.num(nb(l.qte), u === 'm²' || u === 'ml' ? 2 : 0);
          const detail = (code ? code + ' · ' : '') + q + ' ' + T(u) + ' × ' + E.eur(nb(l.pu));
          rows.push({ classe: 'devis', lib: l.extra ? txt(l.lib) : T(txt(l.lib)), notr: !!l.extra, val: E.eur(nb(l.tot)), sous: detail });
        }
        if (s.nom) ligne('sous-total', T('Sous-total ' + s.nom.toLowerCase()), E.eur(s.total));
        if (s.option) options += s.total;
      }
      const taux = E.lire(E.projet.tva);
      const avec = options > 0;
      if (avec) {
        const sans = nb(c.totalHT) - options;
        ligne('tot', T('Total HT sans option'), E.eur(sans));
        ligne('tot', T('TTC sans option'), E.eur(sans * (1 + taux / 100)));
      }
      ligne('tot', T(avec ? 'Total HT avec options' : 'Total HT'), E.eur(nb(c.totalHT)));
      ligne('tot', T(avec ? 'TTC avec options' : 'TTC'), E.eur(nb(c.ttc)));
    }
    poser($('corpsLignes'), rows);
  }

  E.remplirFeuille = (c) => {
    tete(c);
    totaux(c);
    alertes(c);
    tableLignes(c);
  };
})();
