// The installer's cutting document: every roll as a bar with its strips in
// order, the cut tables, what to provide besides, then per pool the laying
// plan, one page per element with its pieces at scale and two isometric
// views. The layout comes whole from the engine's `plan` entry; this file
// only lays it out on A4 pages.
(function (racine) {
  'use strict';
  const P = racine.QV_PDF;
  const { T, txt, objet, num } = P;
  const liste = (v) => (Array.isArray(v) ? v : []);
  const n = (x) => (typeof x === 'number' && isFinite(x) ? x : Number(x) || 0);

  const HAUT_PAGE = 280;
  const ENCRE_BANDE = [232, 210, 160];
  const DISCRET_BANDE = [205, 214, 226];
  const PASTELS = [[214, 229, 240], [232, 222, 200], [221, 236, 224], [238, 226, 234], [226, 226, 240], [240, 234, 214]];
  const CHANTIERS = [[160, 200, 235], [245, 196, 140], [170, 220, 170], [235, 170, 200], [200, 185, 240], [240, 225, 130], [150, 215, 215], [215, 175, 145]];
  const pastel = (i) => PASTELS[((i % PASTELS.length) + PASTELS.length) % PASTELS.length];
  const fois = (c, k) => c.map((v) => Math.round(v * k));
  // French puts a blank before the colon; the other languages do not.
  const dp = () => (racine.QV_LANG && racine.QV_LANG !== 'fr' ? ': ' : ' : ');
  const cm = (m) => num(n(m) * 100, 0);
  // Names of cut pieces carry suffixes for the part of a split piece, the
  // stretch of a bench or a turned piece, after any piece name: translated
  // apart so that one entry serves every piece.
  function Tn(s) {
    s = txt(s);
    const k = s.indexOf(' · ');
    if (k > 0) return Tn(s.slice(0, k)) + ' · ' + Tn(s.slice(k + 3));
    const m = /^(.*\S) \((lé|morceau) (\d+)\/(\d+)\)$/.exec(s);
    if (m) return Tn(m[1]) + ' (' + T(m[2] + ' ' + m[3] + '/' + m[4]) + ')';
    const r = /^(.*\S) \(90°\)$/.exec(s);
    if (r) return Tn(r[1]) + ' (90°)';
    return T(s);
  }

  // ---- the layout from the engine --------------------------------------------------
  function demanderPlan(projet, optimal) {
    const E = racine.QV_ECRAN;
    const r = E.appeler('plan', { projet, lang: E.lang(), loc: E.loc(), options: { optimal: !!optimal } });
    if (!r || typeof r !== 'object' || r.erreur) throw new Error('plan indisponible');
    return r;
  }

  // References: a new roll is "R{k}", a stock piece "S{k}", in printed order;
  // a strip "{roll} · {n}" and a piece of a composite strip "{roll} · {n}.{p}".
  // Each drawn place (floor strip, wall band, element) lists the references cut for it.
  function indexer(layout) {
    let r = 0, s = 0;
    const places = new Map();
    const ajouter = (pl, ref, piece) => {
      const o = objet(pl);
      let cle = null;
      if (o.t === 'fond') cle = 'fond:' + n(o.i);
      else if (o.t === 'paroi') cle = 'paroi:' + n(o.p) + ':' + n(o.k);
      else if (o.t === 'elt') cle = 'elt:' + n(o.i);
      if (!cle) return;
      if (!places.has(cle)) places.set(cle, []);
      places.get(cle).push({ ref, nom: piece.nom, lg: piece.lg, w: piece.w });
    };
    for (const g of liste(layout.groupes)) {
      const rouleaux = [];
      for (const st of liste(g.stock)) rouleaux.push({ r: st, ref: 'S' + (++s), stock: true });
      for (const ro of liste(g.rolls)) rouleaux.push({ r: ro, ref: 'R' + (++r), stock: false });
      g.__rouleaux = rouleaux;
      for (const x of rouleaux) {
        liste(x.r.les).forEach((le, i) => {
          const refLe = x.ref + ' · ' + (i + 1);
          const pcs = liste(le.pcs);
          if (!pcs.length) ajouter(le.pl, refLe, le);
          pcs.forEach((p, j) => ajouter(p.pl, refLe + '.' + (j + 1), p));
        });
      }
    }
    return places;
  }
  const refsDe = (places, cle) => (places.get(cle) || []).map((x) => x.ref).join(' + ') || '—';

  // ---- page furniture ----------------------------------------------------------------
  function nouvellePage(w, etat, quoi) {
    w.doc.addPage();
    etat.pages.push(quoi);
    return 18;
  }

  function entete(w, o) {
    const { doc } = w;
    w.police(17, true, 'marine');
    const titre = T('CALEPINAGE DES ROULEAUX');
    w.texte(titre, 14, 20);
    const lt = w.largeur(titre);
    w.remplir('or');
    doc.rect(14, 23, 46, 0.9, 'F');
    const client = objet(o.client);
    const parts = [o.nom];
    if (txt(client.nom).trim()) parts.push(T('Client') + dp() + txt(client.nom).trim());
    if (txt(client.ref).trim()) parts.push(T('Réf.') + ' ' + txt(client.ref).trim());
    parts.push(o.aujourdhui);
    w.police(8.5, false, 'gris');
    const lignes = w.lignes(P.joindre(parts, ' · '), Math.max(50, 176 - lt));
    lignes.forEach((s, i) => w.texte(s, 196, 14 + 3.6 * i, { align: 'right' }));
    return 20 + Math.max(14, 8 + 3.6 * lignes.length);
  }

  function pieds(w, o) {
    const { doc } = w;
    const total = doc.getNumberOfPages();
    const pied = P.joindre([o.nom, T('Calepinage'), txt(objet(o.client).nom), o.aujourdhui], ' · ');
    for (let i = 1; i <= total; i++) {
      doc.setPage(i);
      w.police(7, false, 'gris');
      w.texte(w.lignes(pied, 150)[0] || '', 14, 289);
      w.texte(i + ' / ' + total, 196, 289, { align: 'right' });
    }
  }

  // ---- cutting sheet -----------------------------------------------------------------
  function hachures(w, x0, y0, x1, y1) {
    const { doc } = w;
    w.tracer('trait', 0.2);
    const h = y1 - y0;
    for (let t = x0 - h; t < x1; t += 2.5) {
      // A 45° line from the bottom edge at x = t to the top edge at x = t + h, kept inside.
      let ax = t, ay = y1, bx = t + h, by = y0;
      if (ax < x0) { ay -= x0 - ax; ax = x0; }
      if (bx > x1) { by += bx - x1; bx = x1; }
      if (bx > ax) doc.line(ax, ay, bx, by);
    }
  }

  function barre(w, g, x, y) {
    const { doc } = w;
    const ro = x.r;
    const lz = n(g.lz) || 1;
    const les = liste(ro.les);
    const haut = les.some((le) => liste(le.pcs).length > 2) ? 26 : 16;
    const lg = Math.max(n(ro.lg), n(ro.utilise), 1e-6);
    const e = 182 / lg;
    w.remplir('clair');
    doc.rect(14, y, 182, haut, 'F');
    les.forEach((le, i) => {
      const xa = 14 + n(le.de) * e, xb = 14 + n(le.a) * e;
      const pcs = liste(le.pcs);
      w.tracer('marine', 0.15);
      if (pcs.length) {
        let yCumul = 0;
        pcs.forEach((p, j) => {
          const hp = Math.min(haut, n(p.w) / lz * haut);
          const yp = y + (p.sy !== undefined && p.sy !== null ? n(p.sy) / lz * haut : yCumul);
          yCumul += hp;
          const xp = xa + n(p.dx) * e, lp = Math.max(0.1, Math.min(n(p.lg) * e, xb - xp));
          w.remplir(pastel(i + j));
          doc.rect(xp, yp, lp, Math.max(0.1, hp), 'FD');
          const lab = (i + 1) + '.' + (j + 1);
          let t = Math.min(8, hp * 2.2);
          w.police(t, true, 'marine');
          while (t > 4 && (w.largeur(lab) > lp - 1 || t * 0.35 > hp - 0.4)) { t -= 0.5; w.police(t, true, 'marine'); }
          if (t >= 4 && w.largeur(lab) <= lp - 1 && t * 0.35 <= hp - 0.4) w.texte(lab, xp + lp / 2, yp + hp / 2 + t * 0.12, { align: 'center' });
        });
      } else {
        w.remplir(pastel(i));
        doc.rect(xa, y, Math.max(0.1, xb - xa), haut, 'FD');
        if (xb - xa > 4) {
          w.police(xb - xa > 8 ? 9 : 7, true, 'marine');
          w.texte(String(i + 1), (xa + xb) / 2, y + haut / 2 + 1.2, { align: 'center' });
        }
      }
      w.tracer('marine', 0.35);
      doc.line(xb, y, xb, y + haut);
    });
    const fin = 14 + n(ro.utilise) * e;
    if (196 - fin > 10) hachures(w, fin, y, 196, y + haut);
    w.tracer('gris', 0.3);
    doc.rect(14, y, 182, haut);
    w.police(7, false, 'gris');
    w.texte('0', 14, y + haut + 3.2);
    w.texte(num(lg) + ' m', 196, y + haut + 3.2, { align: 'right' });
    w.texte(T('laize ' + num(g.lz) + ' m'), 105, y + haut + 3.2, { align: 'center' });
    return y + haut + 6;
  }

  function tableCoupes(w, x, y, etat) {
    const { doc } = w;
    const enteteT = (yy) => {
      w.remplir('marine');
      doc.rect(14, yy, 182, 6, 'F');
      w.police(7.8, true, 'blanc');
      w.texte(T('N°'), 16, yy + 4.2);
      w.texte(T('Coupe'), 24, yy + 4.2);
      w.texte(T('Longueur'), 160, yy + 4.2, { align: 'right' });
      w.texte(T('Sur le rouleau'), 194, yy + 4.2, { align: 'right' });
      return yy + 6;
    };
    y = enteteT(y);
    liste(x.r.les).forEach((le, i) => {
      w.police(8.5, false, 'encre');
      const nom = w.lignes(Tn(le.nom), 110);
      const det = [];
      const pcs = liste(le.pcs);
      w.police(7.3, false, 'gris');
      if (pcs.length) {
        if (txt(le.tete)) det.push(...w.lignes(T(le.tete), 170));
        pcs.forEach((p, j) => det.push(...w.lignes((i + 1) + '.' + (j + 1) + '   ' + Tn(p.nom) + '   ' + num(p.lg) + ' × ' + num(p.w) + ' m', 170)));
      } else if (txt(le.det)) det.push(...w.lignes(T(le.det), 170));
      const h = 2 + 4 * nom.length + 3.3 * det.length + 1.5;
      if (y + h > HAUT_PAGE) { y = nouvellePage(w, etat, 'coupe'); y = enteteT(y); }
      if (i % 2 === 1) { w.remplir('clair'); doc.rect(14, y, 182, h, 'F'); }
      w.police(8.5, true, 'encre');
      w.texte(String(i + 1), 16, y + 4.6);
      w.police(8.5, false, 'encre');
      nom.forEach((s, k) => w.texte(s, 24, y + 4.6 + 4 * k));
      w.police(8.5, true, 'encre');
      w.texte(num(le.lg) + ' m', 160, y + 4.6, { align: 'right' });
      w.police(8.5, false, 'encre');
      w.texte(num(le.de) + ' – ' + num(le.a) + ' m', 194, y + 4.6, { align: 'right' });
      w.police(7.3, false, 'gris');
      det.forEach((s, k) => w.texte(s, 24, y + 2 + 4 * nom.length + 3.3 * (k + 1)));
      y += h;
    });
    return y + 4;
  }

  // The optimum line of a group: the proven minimum reached, or the packing
  // with fewer rolls offered (or applied) with its saving.
  function texteOptimum(g) {
    const op = objet(g.optimum);
    if (!g.optimum) return { marque: false, ligne: '' };
    const marque = !!op.atteint && !!op.prouve;
    const k = n(op.economie);
    let ligne = '';
    if (op.applique && k > 0) ligne = T('rangement optimisé : ' + k + ' rouleau(x) en moins que le rangement standard');
    else if (k > 0) ligne = T('rangement possible en ' + n(op.minimum) + ' rouleau(x) : ' + k + ' rouleau(x) en moins');
    return { marque, ligne };
  }

  // A titled bullet list, carried over to a new page like the cut tables.
  function puces(w, etat, y, titre, textes) {
    if (!textes.length) return y;
    if (y + 14 > HAUT_PAGE) y = nouvellePage(w, etat, 'coupe');
    w.police(9.5, true, 'marine');
    w.texte(titre, 14, y + 2);
    y += 7;
    for (const t of textes) {
      w.police(8.3, false, 'encre');
      const ls = w.lignes('• ' + t, 180);
      if (y + 4 * ls.length > HAUT_PAGE) y = nouvellePage(w, etat, 'coupe');
      w.texte(ls, 14, y);
      y += 4 * ls.length + 0.6;
    }
    return y + 3;
  }

  function feuille(w, o, etat) {
    const { doc } = w;
    const L = o.layout;
    let y = entete(w, o);
    w.police(8.5, false, 'gris');
    w.texte(w.lignes(T('Rouleaux de ' + num(L.RL) + ' m · recouvrement ' + cm(L.rec) + ' cm · pied ' + cm(L.pied) + ' cm (accroche comprise) · débord de fond ' + cm(L.deb) + ' cm'), 182), 14, y);
    y += 6;
    const groupes = liste(L.groupes);
    if (!groupes.length) {
      w.police(10, false, 'encre');
      w.texte(T('Aucune coupe : renseignez les dimensions du bassin.'), 14, y + 4);
      return y + 10;
    }
    w.police(8, false, 'gris');
    for (const note of ['Longueurs de coupe recouvrements compris. Contremarches + 10 cm, dessus de marches + 1 cm et + 2 cm, comme dans le métré. Vérifiez les cotes sur place avant de couper.',
      'Lés du fond : + 5 cm de marge sur la longueur, avancée des banquettes déduite. Parois de largeur : + 10 cm (recouvrement normé des angles).']) {
      const ls = w.lignes(T(note), 182);
      w.texte(ls, 14, y);
      y += 3.6 * ls.length + 1;
    }
    y += 3;
    for (const g of groupes) {
      const rouleaux = g.__rouleaux;
      const nbStock = liste(g.stock).length, nbNeufs = liste(g.rolls).length;
      w.police(9.5, true, 'blanc');
      const titre = w.lignes(T(g.zone) + dp() + txt(g.nom), 176);
      const opt = texteOptimum(g);
      let ligne1 = nbNeufs + ' rouleau(x) de ' + num(g.lz) + ' × ' + num(g.RL) + ' m';
      if (nbStock) ligne1 += ' + ' + nbStock + (nbStock > 1 ? ' chutes du stock' : ' chute du stock');
      ligne1 = T(ligne1) + (opt.marque ? ' · ' + T('optimum') : '');
      const ligne2 = T('coupé ' + num(g.coupe) + ' m · reste en fin de rouleau ' + num(g.chute) + ' m · métré (avec chutes et façonnage) : ' + n(g.metre) + ' rouleau(x)');
      const hb = 4 + 4.4 * titre.length + 4.6 + 4 + (opt.ligne ? 4 : 0) + 1;
      if (y + 30 + hb > HAUT_PAGE) y = nouvellePage(w, etat, 'coupe');
      w.remplir('marine');
      doc.rect(14, y, 182, hb, 'F');
      let yy = y + 5;
      w.police(9.5, true, 'blanc');
      titre.forEach((s) => { w.texte(s, 17, yy); yy += 4.4; });
      w.police(9, true, ENCRE_BANDE);
      w.texte(w.lignes(ligne1, 176)[0], 17, yy + 0.4); yy += 4.6;
      w.police(7.8, false, DISCRET_BANDE);
      w.texte(w.lignes(ligne2, 176)[0], 17, yy); yy += 4;
      if (opt.ligne) { w.police(7.8, true, ENCRE_BANDE); w.texte(w.lignes(opt.ligne, 176)[0], 17, yy); }
      y += hb + 5;

      const retours = liste(g.retours).length > 0;
      rouleaux.forEach((x) => {
        if (y + 40 > HAUT_PAGE) y = nouvellePage(w, etat, 'coupe');
        let tete;
        if (x.stock) {
          const ch = objet(x.r.chute);
          const rang = rouleaux.filter((z) => z.stock).indexOf(x) + 1;
          tete = T((ch.type === 'rouleau' ? 'Rouleau du stock ' : 'Chute du stock ') + rang + '/' + nbStock) + ' · ' + num(ch.lg || x.r.lg) + ' m';
          if (txt(ch.serie)) tete += ' · ' + T('n° de série') + ' ' + txt(ch.serie);
          if (txt(ch.empl)) tete += ' · ' + txt(ch.empl);
          if (txt(ch.cmd)) tete += ' · ' + T('commande') + ' ' + txt(ch.cmd);
        } else {
          const rang = rouleaux.filter((z) => !z.stock).indexOf(x) + 1;
          tete = T('Rouleau ' + rang + '/' + nbNeufs);
          if (retours) tete += ' · ' + T('n° de série : ………………');
        }
        w.police(10, true, 'marine');
        w.texte(w.lignes(tete, 120)[0], 14, y);
        w.police(8.5, false, 'gris');
        w.texte(T('utilisé ' + num(x.r.utilise) + ' m · reste ' + num(x.r.reste) + ' m'), 196, y, { align: 'right' });
        y = barre(w, g, x, y + 2.5);
        y = tableCoupes(w, x, y, etat);
      });
      y += 2;
    }

    // What the layout does not cover, and the off-cuts going back to stock.
    // A free surface's line starts with the name the user typed: kept as typed.
    const noms = liste(objet(o.projet).items).filter((e) => e && e.type === 'libre').map((e) => txt(e.nom)).filter((s) => s.trim());
    const hors = (t) => {
      const nom = noms.find((s) => txt(t).startsWith(s + ' : '));
      return nom ? nom + dp() + T(txt(t).slice(nom.length + 3)) : T(t);
    };
    const textes = [...liste(L.avert), ...groupes.flatMap((g) => liste(g.avert))].map((t) => T(t)).concat(liste(L.horsCal).map(hors));
    y = puces(w, etat, y, T('À prévoir en plus'), textes);
    const retours = groupes.flatMap((g) => liste(g.retours)).map((r) =>
      Tn(r.nom) + ', ' + T('laize ' + num(r.lz) + ' m') + dp() + num(r.lg) + ' m' + (txt(r.de) ? ' (' + T(r.de) + ')' : ''));
    y = puces(w, etat, y, T('Chutes à remettre au stock'), retours);
    return y;
  }

  // ---- laying plan ---------------------------------------------------------------------
  // A text set inside a box, shrunk between two sizes to fit, or left out.
  function etiquette(w, s, cx, cy, longueur, epaisseur, tMax, tMin, angle) {
    let t = tMax;
    w.police(t, false, 'encre');
    while (t > tMin && (w.largeur(s) > longueur - 1 || t * 0.36 > epaisseur)) { t -= 0.5; w.police(t, false, 'encre'); }
    if (w.largeur(s) > longueur - 0.5 || t * 0.3 > epaisseur) return false;
    const l = w.largeur(s);
    const a = (angle || 0) * Math.PI / 180;
    // jsPDF turns the text about its start point: start so that its middle lands on (cx, cy).
    const x = cx - Math.cos(a) * l / 2 + Math.sin(a) * t * 0.12, y = cy + Math.sin(a) * l / 2 + Math.cos(a) * t * 0.12;
    w.texte(s, x, y, angle ? { angle } : {});
    return true;
  }

  function poly(w, pts, style) {
    if (pts.length < 2) return;
    const segs = pts.slice(1).map((p, i) => [p[0] - pts[i][0], p[1] - pts[i][1]]);
    w.doc.lines(segs, pts[0][0], pts[0][1], [1, 1], style, true);
  }

  function pointille(w, motif) {
    try { w.doc.setLineDashPattern(motif || [], 0); } catch (e) { /* older writers draw solid lines */ }
  }

  const couleurPlace = (places, cle, i) => (places.has(cle) ? pastel(i) : [213, 222, 225]);

  // The rectangle seen from above, shallow end on the right, walls folded out.
  function planRect(w, pl, places, y0) {
    const { doc } = w;
    const L = n(pl.L), l = n(pl.l);
    const pans = liste(pl.pans);
    const H = (i) => n(objet(pans[i]).H);
    const gap = 0.12;
    const larg = L + 2 * (gap + Math.max(H(2), H(3)));
    const haut = l + 2 * (gap + Math.max(H(0), H(1)));
    const e = Math.min(182 / Math.max(larg, 1e-6), 200 / Math.max(haut, 1e-6));
    const fx0 = 105 - L * e / 2, fy0 = y0 + (gap + Math.max(H(0), H(1))) * e + 6;
    // Plan x runs from the shallow end (x = 0) to the deep end; drawn mirrored.
    const X = (x) => fx0 + (L - x) * e;
    const Y = (y) => fy0 + y * e;
    // Floor.
    const fond = pl.fond && typeof pl.fond === 'object' ? pl.fond : null;
    w.tracer('marine', 0.2);
    if (fond) {
      liste(fond.les).forEach((le, i) => {
        const cle = 'fond:' + i;
        w.remplir(couleurPlace(places, cle, i));
        let x0, x1, y1, y2;
        if (fond.sens === 'larg') { x0 = n(le.a); x1 = n(le.a) + n(le.e); y1 = n(le.d0); y2 = n(le.d1); } else { y1 = n(le.a); y2 = n(le.a) + n(le.e); x0 = n(le.d0); x1 = n(le.d1); }
        x1 = Math.min(x1, L); y2 = Math.min(y2, l);
        doc.rect(X(x1), Y(y1), (x1 - x0) * e, (y2 - y1) * e, 'FD');
        const lab = T('lé ' + (i + 1)) + dp() + refsDe(places, cle);
        if (fond.sens === 'larg') etiquette(w, lab, X((x0 + x1) / 2), Y((y1 + y2) / 2), (y2 - y1) * e, (x1 - x0) * e, 8, 5, 90);
        else etiquette(w, lab, X((x0 + x1) / 2), Y((y1 + y2) / 2), (x1 - x0) * e, (y2 - y1) * e, 8, 5, 0);
      });
    } else {
      w.remplir('clair');
      doc.rect(X(L), Y(0), L * e, l * e, 'FD');
      w.police(9, true, 'gris');
      w.texte(T('Fond'), X(L / 2), Y(l / 2), { align: 'center' });
    }
    // Walls: long wall 1 above, long wall 2 below, the shallow end on the right.
    const murs = [
      { i: 0, long: true, cote: -1 }, { i: 1, long: true, cote: 1 }, { i: 2, long: false, cote: 1 }, { i: 3, long: false, cote: -1 },
    ];
    for (const m of murs) {
      const pan = objet(pans[m.i]);
      if (!pans[m.i]) continue;
      const Hm = n(pan.H), len = n(pan.len) || (m.long ? L : l);
      // Rectangle of the wall in page millimetres; `vers` maps (along, from the top) to the page.
      let vers;
      if (m.long) {
        const yTop = m.cote < 0 ? Y(0) - (gap + Hm) * e : Y(l) + (gap + Hm) * e;
        vers = (s, d) => [X(s), yTop - m.cote * d * e];
      } else {
        const xTop = m.cote > 0 ? X(0) + (gap + Hm) * e : X(L) - (gap + Hm) * e;
        vers = (s, d) => [xTop - m.cote * d * e, Y(s)];
      }
      const prof = liste(pan.prof).map(n);
      const contour = [vers(0, 0), vers(len, 0)];
      if (prof.length > 1) for (let k = prof.length - 1; k >= 0; k--) contour.push(vers(len * k / (prof.length - 1), prof[k]));
      else contour.push(vers(len, Hm), vers(0, Hm));
      w.remplir('clair'); w.tracer('trait', 0.2);
      poly(w, contour, 'FD');
      for (const b of liste(pan.bandes)) {
        const cle = 'paroi:' + m.i + ':' + n(b.k);
        w.remplir(couleurPlace(places, cle, n(b.k) - 1 + m.i));
        w.tracer('marine', 0.2);
        const a = vers(n(b.x0), n(b.top)), c = vers(n(b.x1), n(b.top) + n(b.h));
        doc.rect(Math.min(a[0], c[0]), Math.min(a[1], c[1]), Math.abs(c[0] - a[0]), Math.abs(c[1] - a[1]), 'FD');
        const lab = T('bande ' + n(b.k)) + dp() + refsDe(places, cle);
        const lx = Math.abs(c[0] - a[0]), ly = Math.abs(c[1] - a[1]);
        etiquette(w, lab, (a[0] + c[0]) / 2, (a[1] + c[1]) / 2, m.long ? lx : ly, m.long ? ly : lx, 7.5, 4.5, m.long ? 0 : 90);
      }
      w.police(7.5, true, 'marine');
      const nomMur = T(pan.nom) + ' · ' + num(len) + ' m';
      if (m.long) {
        const p = vers(len / 2, 0);
        w.texte(nomMur, p[0], p[1] + (m.cote < 0 ? -1.5 : 3.5), { align: 'center' });
      } else {
        const p = vers(len / 2, 0);
        const lw = w.largeur(nomMur);
        w.texte(nomMur, p[0] + (m.cote > 0 ? 3 : -1.5), p[1] + lw / 2, { angle: 90 });
      }
    }
    // Element outlines, dashed, named on white labels.
    w.tracer('encre', 0.3);
    pointille(w, [1.2, 0.8]);
    const vus = new Set();
    for (const el of liste(pl.elts)) {
      const pts = liste(el.poly).map((p) => [X(n(p[0]) + L / 2), Y(n(p[1]) + l / 2)]);
      if (pts.length < 3) continue;
      poly(w, pts, 'S');
    }
    pointille(w, []);
    for (const el of liste(pl.elts)) {
      if (vus.has(el.i)) continue;
      vus.add(el.i);
      const pts = liste(el.poly).map((p) => [X(n(p[0]) + L / 2), Y(n(p[1]) + l / 2)]);
      if (!pts.length) continue;
      const cx = pts.reduce((s, p) => s + p[0], 0) / pts.length, cy = pts.reduce((s, p) => s + p[1], 0) / pts.length;
      w.police(6, true, 'encre');
      const nom = T(el.nom), lw = w.largeur(nom);
      w.remplir('blanc');
      doc.rect(cx - lw / 2 - 0.8, cy - 2.2, lw + 1.6, 3.2, 'F');
      w.texte(nom, cx, cy, { align: 'center' });
    }
    const bas = Y(l) + (gap + Math.max(H(0), H(1))) * e + 7;
    w.police(8.5, false, 'encre');
    const sens = fond && fond.sens === 'larg' ? 'posé dans le sens de la largeur' : 'posé dans le sens de la longueur';
    w.texte(T('Fond · ' + num(L) + ' × ' + num(l) + ' m · ' + sens), 105, bas, { align: 'center' });
    return bas + 6;
  }

  // Other shapes: the walls unfolded side by side, as seen from inside.
  function paroisDepliees(w, pl, places, y, etat) {
    const { doc } = w;
    const pans = liste(pl.pans).map(objet);
    const total = pans.reduce((s, p) => s + n(p.len), 0);
    const Hmax = Math.max(0, ...pans.map((p) => n(p.H)));
    const e = Math.min(182 / Math.max(total, 1e-6) * 0.92, 60 / Math.max(Hmax, 1e-6));
    const eh = Math.min(3 * e, Math.max(e, 22 / Math.max(Hmax, 1e-6)));
    const f = eh / e;
    w.police(9, true, 'marine');
    w.texte(f > 1.01 ? T('Parois dépliées (hauteur agrandie × ' + num(f, 1) + ')') : T('Parois dépliées'), 14, y);
    y += 8;
    let x = 14, rangee = 0;
    pans.forEach((pan, i) => {
      const lw = Math.max(8, n(pan.len) * e);
      if (x + lw > 196 && x > 14) { x = 14; y += rangee + 12; rangee = 0; }
      if (y + Hmax * eh + 10 > HAUT_PAGE) { y = nouvellePage(w, etat, 'pose'); x = 14; rangee = 0; }
      const prof = liste(pan.prof).map(n);
      const pts = [[x, y], [x + lw, y]];
      if (prof.length > 1) for (let k = prof.length - 1; k >= 0; k--) pts.push([x + lw * k / (prof.length - 1), y + prof[k] * eh]);
      else pts.push([x + lw, y + n(pan.H) * eh], [x, y + n(pan.H) * eh]);
      w.remplir('clair'); w.tracer('trait', 0.2);
      poly(w, pts, 'FD');
      for (const b of liste(pan.bandes)) {
        const cle = 'paroi:' + i + ':' + n(b.k);
        w.remplir(couleurPlace(places, cle, n(b.k) - 1 + i));
        w.tracer('marine', 0.2);
        const bx = x + n(b.x0) * e, bl = (n(b.x1) - n(b.x0)) * e, by = y + n(b.top) * eh, bh = n(b.h) * eh;
        doc.rect(bx, by, Math.max(0.1, bl), Math.max(0.1, bh), 'FD');
        etiquette(w, T('bande ' + n(b.k)) + dp() + refsDe(places, cle), bx + bl / 2, by + bh / 2, bl, bh, 7.5, 4.5, 0);
      }
      w.police(7.5, true, 'marine');
      w.texte(w.lignes(T(pan.nom) + ' · ' + num(pan.len) + ' m', Math.max(lw, 30))[0], x, y - 1.5);
      rangee = Math.max(rangee, n(pan.H) * eh);
      x += lw + 4;
    });
    return y + rangee + 10;
  }

  // Element pieces, by element index, as the cutting sheet refers to them.
  function piecesElements(places) {
    const par = new Map();
    for (const [cle, v] of places) if (cle.startsWith('elt:')) par.set(Number(cle.slice(4)), v);
    return par;
  }

  function nomElement(pl, i, pieces) {
    const el = liste(pl.elts).find((x) => n(x.i) === i);
    if (el) return txt(el.nom);
    const p = pieces[0];
    const m = /^(.*?) · /.exec(txt(p && p.nom));
    return m ? m[1] : txt(p && p.nom);
  }

  function pagesPose(w, o, etat) {
    const { doc } = w;
    const L = o.layout;
    const places = o.places;
    if (!liste(L.groupes).length) return;
    for (const pl0 of liste(L.plans)) {
      const pl = objet(pl0);
      if (!liste(pl.pans).some((p) => n(objet(p).len) > 0)) continue;
      nouvellePage(w, etat, 'pose');
      w.police(15, true, 'marine');
      const titre = T('PLAN DE POSE');
      w.texte(titre, 14, 20);
      w.remplir('or');
      doc.rect(14, 23, 40, 0.9, 'F');
      w.police(11, true, 'encre');
      const nomBassin = txt(pl.nom).trim() || txt(objet(o.client).nom).trim();
      if (nomBassin) w.texte(w.lignes(nomBassin, 182 - w.largeur(titre) - 20)[0] || '', 14 + w.largeur(titre) * 15 / 11 + 6, 20);
      const rect4 = !!pl.rect && liste(pl.pans).length === 4;
      w.police(7.8, false, 'gris');
      let y = 29;
      for (const s of [T('Repère : R2 · 1.3 = rouleau 2, coupe n° 1, pièce 1.3 (S = chute du stock), comme sur la feuille de calepinage.'),
        T(rect4 ? 'Vue de dessus, parois rabattues autour du fond (le haut de chaque paroi vers l’extérieur), petit bain à droite, hauteur avec pied et accroche.' : 'Parois dépliées vues de l’intérieur, hauteur avec pied et accroche.')]) {
        const ls = w.lignes(s, 182);
        w.texte(ls, 14, y);
        y += 3.5 * ls.length + 0.5;
      }
      y += 3;
      y = rect4 ? planRect(w, pl, places, y) : paroisDepliees(w, pl, places, y, etat);

      const parEl = piecesElements(places);
      if (parEl.size) {
        if (y + 16 > HAUT_PAGE) y = nouvellePage(w, etat, 'pose');
        w.police(9.5, true, 'marine');
        w.texte(T('Pièces des éléments (escaliers, banquette, bacs…)'), 14, y);
        y += 5;
        for (const [, pcs] of parEl) for (const p of pcs) {
          if (y + 4 > HAUT_PAGE) y = nouvellePage(w, etat, 'pose');
          w.police(8, true, 'encre');
          w.texte(p.ref, 14, y);
          w.police(8, false, 'encre');
          w.texte(w.lignes(Tn(p.nom), 150)[0] || '', 42, y);
          y += 3.8;
        }
      }
      for (const [i, pcs] of parEl) pageElement(w, o, pl, i, pcs, etat);
      if (rect4) vues3d(w, pl, places, etat);
    }
  }

  function pageElement(w, o, pl, i, pcs, etat) {
    const { doc } = w;
    nouvellePage(w, etat, 'element');
    w.police(15, true, 'marine');
    const titre = T('ÉLÉMENT');
    w.texte(titre, 14, 20);
    w.remplir('or');
    doc.rect(14, 23, 30, 0.9, 'F');
    w.police(11, true, 'encre');
    w.texte(T(nomElement(pl, i, pcs)), 14 + w.largeur(titre) * 15 / 11 + 6, 20);
    w.police(7.8, false, 'gris');
    const aide = w.lignes(T('Pièces de l’élément à plat, à l’échelle, avec leur repère de coupe (comme sur la feuille de calepinage) et leurs cotes de coupe (longueur × largeur, marges comprises).'), 182);
    w.texte(aide, 14, 29);
    let y = 29 + 3.5 * aide.length + 4;
    if (pl.rect) {
      w.police(8.5, true, 'marine');
      w.texte(T('Emplacement dans le bassin (vue de dessus, petit bain à droite)'), 14, y);
      y += 7;
      const L = n(pl.L), l = n(pl.l);
      const e = Math.min(110 / Math.max(L, 1e-6), 45 / Math.max(l, 1e-6));
      const x0 = 105 - L * e / 2;
      const X = (x) => x0 + (L / 2 - x) * e, Y = (yy) => y + (yy + l / 2) * e;
      w.police(7, false, 'gris');
      w.texte(T('petit bain'), x0 + L * e, y - 1.5, { align: 'right' });
      w.texte(T('grand bain'), x0, y - 1.5);
      w.remplir('clair'); w.tracer('marine', 0.3);
      doc.rect(x0, y, L * e, l * e, 'FD');
      for (const el of liste(pl.elts)) {
        const pts = liste(el.poly).map((p) => [X(n(p[0])), Y(n(p[1]))]);
        if (pts.length < 3) continue;
        if (n(el.i) === i) { w.remplir('or'); w.tracer('marine', 0.3); pointille(w, []); poly(w, pts, 'FD'); } else { w.tracer('gris', 0.25); pointille(w, [1.2, 0.8]); poly(w, pts, 'S'); }
      }
      pointille(w, []);
      y += l * e + 8;
    }
    const tri = pcs.slice().sort((a, b) => n(b.lg) - n(a.lg) || n(b.w) - n(a.w));
    const lgMax = Math.max(1e-6, ...tri.map((p) => n(p.lg))), wMax = Math.max(1e-6, ...tri.map((p) => n(p.w)));
    const s = Math.min(170 / lgMax, 32 / wMax, 45);
    const d = Math.round(1000 / s);
    w.police(9.5, true, 'marine');
    w.texte(T('Pièces (' + tri.length + ') · échelle 1/' + d), 14, y);
    y += 6;
    let x = 14, rangee = 0;
    tri.forEach((p, k) => {
      const lp = n(p.lg) * s, hp = n(p.w) * s, cellule = Math.max(34, lp);
      if (x + cellule > 196 && x > 14) { x = 14; y += rangee + 6; rangee = 0; }
      const hCell = hp + 12;
      if (y + hCell > HAUT_PAGE) { y = nouvellePage(w, etat, 'element'); x = 14; rangee = 0; }
      w.remplir(pastel(k)); w.tracer('marine', 0.2);
      doc.rect(x, y, Math.max(0.2, lp), Math.max(0.2, hp), 'FD');
      w.police(7, true, 'marine');
      w.texte(p.ref, x, y + hp + 3);
      w.police(7, false, 'encre');
      w.texte(w.lignes(Tn(p.nom), cellule)[0] || '', x, y + hp + 6);
      w.texte(num(p.lg) + ' × ' + num(p.w) + ' m', x, y + hp + 9);
      rangee = Math.max(rangee, hCell);
      x += cellule + 6;
    });
  }

  // ---- isometric views -------------------------------------------------------------------
  // Plan frame: x from the shallow end (0) to the deep end (L), y across (0..l),
  // z the depth below the coping. Wall 0 lies at y = 0, wall 1 at y = l, wall 2
  // (shallow end) at x = 0, wall 3 at x = L.
  function vues3d(w, pl, places, etat) {
    const { doc } = w;
    const L = n(pl.L), l = n(pl.l), pied = n(pl.pied);
    const pans = liste(pl.pans).map(objet);
    const profDe = (pan) => liste(pan.prof).map(n);
    const prof0 = profDe(pans[0]);
    // Floor depth at x, from the long wall's heights less the turn-up.
    const fondA = (x) => {
      if (prof0.length < 2) return n(pans[0].H) - pied;
      const t = Math.max(0, Math.min(1, x / Math.max(L, 1e-6))) * (prof0.length - 1);
      const k = Math.min(prof0.length - 2, Math.floor(t));
      return prof0[k] + (prof0[k + 1] - prof0[k]) * (t - k) - pied;
    };
    // Wall i: along s, its plan point.
    const murs = [
      (s) => [s, 0], (s) => [s, l], (s) => [0, s], (s) => [L, s],
    ];
    const profMur = (i, s) => {
      const pr = profDe(pans[i]), len = n(pans[i].len) || 1;
      if (pr.length < 2) return n(pans[i].H);
      const t = Math.max(0, Math.min(1, s / len)) * (pr.length - 1);
      const k = Math.min(pr.length - 2, Math.floor(t));
      return pr[k] + (pr[k + 1] - pr[k]) * (t - k);
    };
    const faces = [];
    pans.forEach((pan, i) => {
      const len = n(pan.len) || (i < 2 ? L : l);
      const echant = (a, b, f) => { const r = []; for (let k = 0; k <= 8; k++) { const s = a + (b - a) * k / 8; r.push(f(s)); } return r; };
      const pt = (s, z) => { const [x, y] = murs[i](s); return [x, y, z]; };
      const contour = [pt(0, 0), pt(len, 0), ...echant(len, 0, (s) => pt(s, profMur(i, s) - pied))];
      faces.push({ mur: i, pts: contour, fond: [235, 239, 243] });
      for (const b of liste(pan.bandes)) {
        const cle = 'paroi:' + i + ':' + n(b.k);
        const top = n(b.top), bas = (s) => Math.min(top + n(b.h), profMur(i, s) - pied);
        const pts = [pt(n(b.x0), top), pt(n(b.x1), top), ...echant(n(b.x1), n(b.x0), (s) => pt(s, Math.max(top, bas(s))))];
        faces.push({ mur: i, pts, fond: couleurPlace(places, cle, n(b.k) - 1 + i), lab: T('bande ' + n(b.k)) + dp() + refsDe(places, cle), axe: i < 2 ? 'x' : 'y', largeur: n(b.x1) - n(b.x0), haut: n(b.h) });
      }
    });
    const fond = pl.fond && typeof pl.fond === 'object' ? pl.fond : null;
    if (fond) liste(fond.les).forEach((le, i) => {
      const cle = 'fond:' + i;
      let x0, x1, y0, y1;
      if (fond.sens === 'larg') { x0 = n(le.a); x1 = Math.min(L, n(le.a) + n(le.e)); y0 = n(le.d0); y1 = n(le.d1); } else { y0 = n(le.a); y1 = Math.min(l, n(le.a) + n(le.e)); x0 = n(le.d0); x1 = n(le.d1); }
      const pts = [];
      for (let k = 0; k <= 8; k++) { const x = x0 + (x1 - x0) * k / 8; pts.push([x, y0, fondA(x)]); }
      for (let k = 8; k >= 0; k--) { const x = x0 + (x1 - x0) * k / 8; pts.push([x, y1, fondA(x)]); }
      faces.push({ fondLe: true, pts, fond: couleurPlace(places, cle, i), lab: T('lé ' + (i + 1)) + dp() + refsDe(places, cle), axe: fond.sens === 'larg' ? 'y' : 'x', largeur: fond.sens === 'larg' ? y1 - y0 : x1 - x0, haut: fond.sens === 'larg' ? x1 - x0 : y1 - y0 });
    });
    const elts = liste(pl.elts).map((el) => liste(el.poly).map((p) => [n(p[0]) + L / 2, n(p[1]) + l / 2]));

    nouvellePage(w, etat, '3d');
    w.police(15, true, 'marine');
    w.texte(T('VUE 3D'), 14, 20);
    w.remplir('or');
    doc.rect(14, 23, 30, 0.9, 'F');
    w.police(7.8, false, 'gris');
    const aide = w.lignes(T('Bassin vu hors du sol, chaque bande à sa place avec son repère (même couleur que sur le plan de pose). Deux vues depuis des angles opposés : chaque paroi est vue une fois de l’extérieur.'), 182);
    w.texte(aide, 14, 29);
    let y = 29 + 3.5 * aide.length + 4;
    const c30 = Math.cos(Math.PI / 6);
    for (const tourne of [false, true]) {
      // Seen from the corner of walls 1 and 3, then from the opposite corner.
      const tr = (p) => (tourne ? [L - p[0], l - p[1], p[2]] : p);
      const proj = (p) => { const [x, yy, z] = tr(p); return [(x - yy) * c30, (x + yy) / 2 + z]; };
      const loin = tourne ? [1, 3] : [0, 2], pres = tourne ? [0, 2] : [1, 3];
      const tous = faces.flatMap((f) => f.pts.map(proj));
      const xs = tous.map((p) => p[0]), ys = tous.map((p) => p[1]);
      const [xa, xb, ya, yb] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
      const e = Math.min(182 / Math.max(xb - xa, 1e-6), 104 / Math.max(yb - ya, 1e-6));
      const ox = 105 - (xa + xb) / 2 * e, oy = y + 6 - ya * e + (104 - (yb - ya) * e) / 2;
      const page = (p) => { const q = proj(p); return [ox + q[0] * e, oy + q[1] * e]; };
      w.police(9, true, 'marine');
      const nomMur = (i) => T(txt(objet(pans[i]).nom));
      w.texte(T('Vue depuis l’angle') + ' ' + nomMur(pres[0]) + ' / ' + nomMur(pres[1]), 14, y + 2);
      const dessiner = (f, k) => {
        w.remplir(fois(f.fond, k)); w.tracer('marine', 0.15);
        poly(w, f.pts.map(page), 'FD');
        if (!f.lab) return;
        const pts = f.pts.map(page);
        const cx = pts.reduce((s, p) => s + p[0], 0) / pts.length, cy = pts.reduce((s, p) => s + p[1], 0) / pts.length;
        // Along x the page direction is (cos 30°, sin 30°) downwards; along y its mirror.
        const versX = tourne ? 30 : -30;
        const angle = f.axe === 'x' ? versX : -versX;
        const longueur = f.largeur * e, epais = Math.max(1, f.haut * e * 0.5);
        etiquette(w, f.lab, cx, cy, longueur, epais, 6, 3.5, angle);
      };
      for (const f of faces) if (loin.includes(f.mur)) dessiner(f, 0.9);
      for (const f of faces) if (f.fondLe) dessiner(f, 1);
      w.tracer('encre', 0.25);
      pointille(w, [1, 0.7]);
      for (const pts of elts) if (pts.length >= 3) poly(w, pts.map((p) => page([p[0], p[1], fondA(p[0])])), 'S');
      pointille(w, []);
      for (const f of faces) if (pres.includes(f.mur)) dessiner(f, f.mur < 2 ? 1 : 0.88);
      w.tracer('marine', 0.45);
      poly(w, [[0, 0, 0], [L, 0, 0], [L, l, 0], [0, l, 0], [0, 0, 0]].map(page), 'S');
      y += 118;
    }
  }

  // Last page: the preview framed on the elements, when it can give one.
  function pageImage3d(w, o, etat) {
    if (!liste(objet(o.projet).items).length) return;
    const V = racine.QV_3D;
    try {
      if (!V || typeof V.instantane !== 'function') return;
      if (typeof V.etat === 'function' && !V.etat().construit && typeof V.reconstruire === 'function') V.reconstruire();
      const image = V.instantane(true);
      if (typeof image !== 'string' || !image.startsWith('data:image/jpeg')) return;
      nouvellePage(w, etat, 'image');
      w.police(14, true, 'encre');
      w.texte(T('Éléments · 3D'), 14, 20);
      w.doc.addImage(image, 'JPEG', 14, 27, 182, 113.75);
    } catch (e) {
      // The picture is a bonus: the document stands without it.
    }
  }

  // ---- the document ------------------------------------------------------------------------
  // `o`: {layout, projet, client, ent, nom, capture}. Returns {doc, pages}.
  function dessiner(o) {
    const { jsPDF } = racine.jspdf;
    const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
    const w = P.ecrivain(doc);
    const etat = { pages: ['coupe'] };
    o.places = indexer(o.layout);
    o.aujourdhui = new Date().toLocaleDateString(racine.QV_LOC || 'fr-FR');
    feuille(w, o, etat);
    pagesPose(w, o, etat);
    if (o.capture) pageImage3d(w, o, etat);
    pieds(w, o);
    return { doc, pages: etat.pages.slice() };
  }

  function nomAffiche(projet) {
    try { return txt(P.montants(projet, racine.QV_ECRAN.calcul || {}).nomAffiche); } catch (e) { return txt(objet(projet.ent).nom); }
  }

  // The current project's document, with the packing asked for.
  function generer(optimal) {
    const E = racine.QV_ECRAN;
    const projet = E.projet;
    const layout = demanderPlan(projet, optimal);
    const client = objet(projet.client);
    const r = dessiner({ layout, projet, client, ent: objet(projet.ent), nom: nomAffiche(projet), capture: true });
    return Object.assign(r, { layout, nom: P.nomFichier('Calepinage', client) });
  }

  // Rolls the packing with fewer rolls would save, over all groups.
  function economie(layout) {
    let k = 0, avec = 0, sans = 0;
    for (const g of liste(layout.groupes)) {
      const op = objet(g.optimum);
      if (op.alternative && n(op.economie) > 0 && !op.applique) {
        k += n(op.economie);
        sans += liste(g.rolls).length;
        avec += liste(g.rolls).length - n(op.economie);
      } else {
        sans += liste(g.rolls).length;
        avec += liste(g.rolls).length;
      }
    }
    return { k, avec, sans };
  }

  // ---- button handlers ---------------------------------------------------------------------
  let enCours = false;
  let dernier = null;
  function montrerOffre(layout) {
    const E = racine.QV_ECRAN;
    const zone = E.$('offreCalep');
    if (!zone) return;
    const eco = layout ? economie(layout) : { k: 0 };
    if (!eco.k) { zone.hidden = true; return; }
    E.texte(E.$('offreCalepTexte'), T('Rangement possible en ' + eco.avec + ' rouleau(x) au lieu de ' + eco.sans + ' : ' + eco.k + ' rouleau(x) en moins.'));
    zone.hidden = false;
  }

  function action(optimal) {
    const E = racine.QV_ECRAN;
    const msg = E.$('msgPdf');
    const dire = (t, erreur) => E.statut(msg, t, 6000, erreur);
    if (!racine.jspdf || !racine.jspdf.jsPDF) { dire(T('Le module PDF ne s’est pas chargé. Rechargez la page.'), true); return Promise.resolve(); }
    if (enCours) return Promise.resolve();
    enCours = true;
    let g;
    try { g = generer(optimal); } catch (e) {
      enCours = false;
      dire(T('Le PDF n’a pas pu être généré.'), true);
      return Promise.resolve(null);
    }
    dernier = g.layout;
    if (!optimal) montrerOffre(g.layout);
    else montrerOffre(null);
    const blob = g.doc.output('blob');
    return P.enregistrer(g.nom, blob).then((r) => {
      dire(r.ok ? T('Calepinage enregistré') : r.msg, r.erreur);
      return r;
    }).finally(() => { enCours = false; });
  }

  function brancherOffre() {
    const b = typeof document !== 'undefined' && document.getElementById('btnCalepMoins');
    if (b && !b.__calep) { b.__calep = true; b.addEventListener('click', () => action(true)); }
  }
  if (typeof document !== 'undefined') {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', brancherOffre);
    else brancherOffre();
  }

  racine.QV_DOCUMENTS = Object.assign(racine.QV_DOCUMENTS || {}, {
    calepinage: () => action(false),
    calepinageOptimal: () => action(true),
  });
  P.genererCalepinage = generer;
  P.dessinerCalepinage = dessiner;
  racine.__calep = { dernier: () => dernier, generer, economie };
})(typeof window !== 'undefined' ? window : globalThis);
