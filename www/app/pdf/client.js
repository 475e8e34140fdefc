// The customer document: the measurement pages (pool sheet, 3D picture, plan,
// section, measured surfaces) then the priced quote, the legal mentions and
// the agreement box; or the quote alone. Figures come from the engine; this
// file lays them out.
(function (racine) {
  'use strict';
  const P = racine.QV_PDF;
  const { T, txt, objet, eur, num, qte, joindre } = P;
  const liste = (v) => (Array.isArray(v) ? v : []);
  const n = (x) => (typeof x === 'number' && isFinite(x) ? x : Number(x) || 0);

  const HAUT_PAGE = 278;

  function pageMetre(w, etat) {
    w.doc.addPage();
    etat.pages.push('metre');
    return 20;
  }

  // ---- measurement part ------------------------------------------------------
  function metre(w, o, etat) {
    const { doc } = w;
    const { projet, calcul, ent, client } = o;
    w.remplir('encre');
    doc.rect(0, 0, 210, 24, 'F');
    w.police(16, true, [242, 245, 246]);
    w.texte(T('Métré membrane PVC armé'), 14, 11);
    w.police(10, false, [242, 245, 246]);
    const ref = txt(client.ref).trim();
    w.texte(ref ? T('Devis n°') + ' ' + ref + ' · ' + o.date : o.date, 196, 11, { align: 'right' });
    w.police(9, false, [190, 205, 210]);
    w.texte(T('Fiche technique du bassin et quantités de membrane'), 14, 18);
    let y = 32;

    // Parties.
    let x0 = 14, basLogo = y;
    const logo = P.imageLogo(doc, ent);
    if (logo) {
      let h = 24, l = 24 * logo.l / logo.h;
      if (l > 30) { l = 30; h = 30 * logo.h / logo.l; }
      if (P.poserImage(doc, logo, 14, y - 3, l, h)) { x0 = 14 + l + 4; basLogo = y - 3 + h; }
    }
    const bloc = (x, titre, lignes, largeur) => {
      w.police(8, true, 'discret');
      w.texte(titre, x, y);
      let yy = y + 5;
      lignes.forEach((l, i) => {
        w.police(i === 0 ? 10.5 : 9.5, i === 0, 'encre');
        for (const s of w.lignes(l, largeur)) { w.texte(s, x, yy); yy += i === 0 ? 5.2 : 4.6; }
      });
      return yy;
    };
    const siret = txt(ent.siret).trim();
    const b1 = bloc(x0, T('POSEUR'), [o.nom || T('Votre entreprise'), txt(ent.adr).trim(), joindre([ent.ville, ent.tel, ent.mail], ' · '), txt(ent.site).trim(),
      siret ? 'SIREN ' + siret + (txt(ent.ape).trim() ? ' · APE ' + txt(ent.ape).trim() : '') : ''].filter(Boolean), 108 - x0);
    const b2 = bloc(112, T('CLIENT'), [txt(client.nom).trim() || T('Client'), txt(client.adr).trim(), joindre([client.ville, client.tel, client.mail], ' · '),
      txt(client.chantier).trim() ? T('Chantier') + ' : ' + txt(client.chantier).trim() : ''].filter(Boolean), 86);
    y = Math.max(b1, b2, basLogo) + 3;

    // 3D picture, when the preview can give one.
    let image = null;
    const V = racine.QV_3D;
    try {
      if (V && typeof V.instantane === 'function') {
        // A closed preview may not have built its scene yet.
        if (typeof V.etat === 'function' && !V.etat().construit && typeof V.reconstruire === 'function') V.reconstruire();
        image = V.instantane(false);
      }
    } catch (e) { image = null; }
    if (typeof image === 'string' && image.startsWith('data:image/jpeg')) {
      try {
        doc.addImage(image, 'JPEG', 14, y, 182, 113.75);
        w.tracer('trait', 0.2);
        doc.rect(14, y, 182, 113.75);
        y += 113.75 + 3;
        w.police(7.5, false, 'discret');
        w.texte(T('Aperçu 3D indicatif, au coloris choisi. Position des escaliers et éléments indicative.'), 14, y + 1);
        y += 6;
      } catch (e) { /* the picture is optional */ }
    }

    // Membranes and colours.
    if (y > 230) y = pageMetre(w, etat);
    w.police(8, true, 'discret');
    w.texte(T('MEMBRANES ET COLORIS'), 14, y);
    y += 3;
    const m = o.membrane;
    const zones = objet(m.zones);
    const infos = liste(calcul.rollsInfo);
    const entrees = [];
    const detailRouleaux = (z) => {
      const r = infos.find((i) => txt(i.zone) === z) || infos[0];
      if (!r) return '';
      return T(num(r.m2) + ' m², laize ' + num(n(objet(r.z).lz)) + ' m, ' + Math.ceil(n(r.rolls) - 1e-9) + ' rouleau(x) de ' + num(r.rl) + ' m');
    };
    if (m.fondMeme !== false) entrees.push({ nom: 'Murs et fond', z: zones.murs, det: detailRouleaux('Murs et fond') });
    else { entrees.push({ nom: 'Murs', z: zones.murs, det: detailRouleaux('Murs') }); entrees.push({ nom: 'Fond', z: zones.fond, det: detailRouleaux('Fond') }); }
    if (n(calcul.matAD) > 0) entrees.push({ nom: 'Antidérapant', z: zones.ad, det: T(num(calcul.matAD) + ' m² (dessus de marches d’escalier, plages)') });
    for (const e of entrees) {
      const z = objet(e.z);
      const hx = /^#[0-9a-f]{6}$/i.test(txt(z.hx)) ? z.hx : '#999999';
      w.remplir([parseInt(hx.slice(1, 3), 16), parseInt(hx.slice(3, 5), 16), parseInt(hx.slice(5, 7), 16)]);
      doc.roundedRect(14, y, 11, 11, 1.2, 1.2, 'F');
      w.police(7.5, true, 'discret');
      w.texte(T(e.nom).toUpperCase(), 29, y + 3.2);
      w.police(10, true, 'encre');
      w.texte(w.lignes(txt(z.libelle), 165)[0] || '', 29, y + 8);
      w.police(8.5, false, 'discret');
      w.texte(w.lignes(e.det, 165)[0] || '', 29, y + 12);
      y += 16;
    }

    // Dimensions of the pool.
    y += 2;
    if (y > 250) y = pageMetre(w, etat);
    w.police(8, true, 'discret');
    w.texte(T('COTES DU BASSIN'), 14, y);
    y += 5;
    for (const [lib, val] of o.cotes) {
      w.police(8.5, false, 'encre');
      const ls = w.lignes(val, 146);
      if (y + 4.6 * ls.length > HAUT_PAGE) y = pageMetre(w, etat);
      w.police(8.5, false, 'discret');
      w.texte(lib, 14, y);
      w.police(8.5, false, 'encre');
      for (const s of ls) { w.texte(s, 50, y); y += 4.6; }
    }

    // Plan and section.
    y = pageMetre(w, etat);
    w.police(13, true, 'encre');
    w.texte(T('Plan et coupe'), 14, 16);
    plan(w, o, 22);
    y = coupe(w, o, 22 + 62 + 4);

    // Measured surfaces.
    y += 6;
    if (y > 250) y = pageMetre(w, etat);
    w.police(13, true, 'encre');
    w.texte(T('Métré'), 14, y);
    y += 4;
    const rangee = (lib, val, opt) => {
      w.police(9, !!opt.gras, 'encre');
      const ls = w.lignes(lib, 150);
      const h = 6.4 + 4 * (ls.length - 1);
      if (y + h > HAUT_PAGE) y = pageMetre(w, etat);
      if (opt.fond) { w.remplir('bleuClair'); doc.rect(14, y, 182, h, 'F'); w.police(9, true, 'encre'); }
      ls.forEach((s, i) => w.texte(s, 16, y + 4.4 + 4 * i));
      if (val) w.texte(val, 194, y + 4.4, { align: 'right' });
      w.tracer('trait', 0.2);
      doc.line(14, y + h, 196, y + h);
      y += h;
    };
    let grp = null;
    for (const l of liste(calcul.lines)) {
      if (txt(l.grp) !== grp) { grp = txt(l.grp); rangee(T(grp), '', { fond: true }); }
      rangee(T(txt(l.label)) + (l.ad ? ' ' + T('(antidérapant)') : ''), num(l.m2) + ' m²', {});
    }
    rangee(T('Surface nette développée'), num(calcul.net) + ' m²', { gras: true });
    rangee(T('Matière consommée'), '', { fond: true });
    for (const l of liste(calcul.mat)) rangee(T(txt(l.label)), num(l.m2) + ' m²', {});
    rangee(T('Matière lisse'), num(calcul.matLisse) + ' m²', { gras: true });
    if (n(calcul.matAD) > 0) rangee(T('Matière antidérapante'), num(calcul.matAD) + ' m²', { gras: true });
    for (const r of infos) {
      const z = objet(r.z);
      const desc = r.zone === 'Fond' ? objet(zones.fond).libelle : objet(zones.murs).libelle;
      const tz = T('rouleaux ' + txt(r.zone).toLowerCase());
      rangee(tz.charAt(0).toUpperCase() + tz.slice(1) + ' : ' + txt(desc) + ', ' + num(n(z.lz)) + ' × ' + num(r.rl) + ' m',
        Math.ceil(n(r.rolls) - 1e-9) + ' (' + num(r.rolls) + ')', { gras: true });
    }
    return y;
  }

  // Plan: the outline and the footprints from the engine, scaled to the frame,
  // the shallow end on the right.
  function plan(w, o, y0) {
    const { doc } = w;
    w.tracer('trait', 0.2);
    doc.rect(14, y0, 182, 62);
    const g = o.planGeo;
    const contour = liste(g.contourExtBacs).length ? g.contourExtBacs : liste(g.contour);
    if (contour.length < 3) return;
    const xs = contour.map((p) => n(p[0])), ys = contour.map((p) => n(p[1]));
    const [x1, x2, y1, y2] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const e = Math.min(142 / Math.max(x2 - x1, 1e-6), 46 / Math.max(y2 - y1, 1e-6));
    const cx = 105 - 6, cy = y0 + 31;
    // The outline's shallow end lies towards negative x: mirrored so that it sits on the right.
    const px = (p) => [cx - (n(p[0]) - (x1 + x2) / 2) * e, cy + (n(p[1]) - (y1 + y2) / 2) * e];
    const poly = (pts, style) => {
      const q = pts.map(px);
      const segs = q.slice(1).map((p, i) => [p[0] - q[i][0], p[1] - q[i][1]]);
      doc.lines(segs, q[0][0], q[0][1], [1, 1], style, true);
    };
    w.tracer('bleu', 0.6); w.remplir('bleuClair');
    poly(contour, 'FD');
    w.tracer('encre', 0.25); w.remplir('blanc');
    for (const el of liste(g.empreintes)) for (const pts of liste(el)) if (liste(pts).length >= 3) poly(pts, 'FD');
    // Dimensions.
    const gx = cx - (x2 - x1) / 2 * e, dx = cx + (x2 - x1) / 2 * e, hy = cy - (y2 - y1) / 2 * e, by = cy + (y2 - y1) / 2 * e;
    w.tracer('discret', 0.2);
    doc.line(gx, by + 6, dx, by + 6); doc.line(gx, by + 5.25, gx, by + 6.75); doc.line(dx, by + 5.25, dx, by + 6.75);
    w.police(8.5, false, 'encre');
    const rond = o.projet.forme === 'rond';
    w.texte((rond ? 'Ø ' : '') + num(g.L || (x2 - x1)) + ' m', cx, by + 5, { align: 'center' });
    if (!rond) {
      doc.line(dx + 6, hy, dx + 6, by); doc.line(dx + 5.25, hy, dx + 6.75, hy); doc.line(dx + 5.25, by, dx + 6.75, by);
      w.texte(T((o.projet.forme === 'libre' ? 'env. ' : '') + num(g.l || (y2 - y1)) + ' m'), dx + 8, cy + 1);
    }
    if (o.projet.fond && o.projet.fond !== 'plat') {
      w.police(7.5, false, 'discret');
      w.texte(T('petit bain'), dx, hy - 2, { align: 'right' });
      w.texte(T('grand bain'), gx, hy - 2);
    }
  }

  // Section: the engine's drawing (drawing units, y downwards) mapped into the
  // frame: the span between 18 mm inside each side, the depth between 4 mm
  // from the top and 6 mm from the bottom.
  function coupe(w, o, y0) {
    const { doc } = w;
    w.tracer('trait', 0.2);
    doc.rect(14, y0, 182, 34);
    const c = objet(o.coupe);
    const profil = liste(c.profil).filter((p) => Array.isArray(p));
    let bas = y0 + 34;
    if (profil.length >= 2) {
      const xs = profil.map((p) => n(p[0])), ys = profil.map((p) => n(p[1]));
      const [x1, x2, y1, y2] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
      const sx = (182 - 36) / Math.max(x2 - x1, 1e-6), sy = (34 - 10) / Math.max(y2 - y1, 1e-6);
      const X = (x) => 32 + (n(x) - x1) * sx, Y = (y) => y0 + 4 + (n(y) - y1) * sy;
      // Depth of the floor under x, so that element boxes stop on it.
      const fond = (x) => {
        let best = -Infinity;
        for (let i = 1; i < profil.length; i++) {
          const [ax, ay] = profil[i - 1], [bx, by] = profil[i];
          if (ax === bx || x < Math.min(ax, bx) - 1e-9 || x > Math.max(ax, bx) + 1e-9) continue;
          best = Math.max(best, ay + (by - ay) * (x - ax) / (bx - ax));
        }
        return best === -Infinity ? y2 : best;
      };
      const poly = (pts, style) => {
        const q = pts.map((p) => [X(p[0]), Y(p[1])]);
        doc.lines(q.slice(1).map((p, i) => [p[0] - q[i][0], p[1] - q[i][1]]), q[0][0], q[0][1], [1, 1], style, true);
      };
      for (const b of liste(c.bacs)) if (liste(b.mur).length >= 3) { w.remplir('trait'); w.tracer('trait', 0.2); poly(b.mur, 'F'); }
      w.tracer('encre', 0.25); w.remplir('blanc');
      for (const el of liste(c.elements)) {
        const pts = liste(el).filter((p) => Array.isArray(p)).map((p) => [n(p[0]), Math.min(n(p[1]), fond(n(p[0])))]);
        if (pts.length < 3 || pts.every((p) => p[1] >= fond(p[0]) - 1e-9 && p[1] >= y2 - 1e-9)) continue;
        poly(pts, 'FD');
      }
      w.tracer([184, 145, 90], 1.2);
      doc.line(X(x1) - 4, Y(y1), X(x2) + 4, Y(y1));
      w.tracer('bleu', 0.6);
      for (let i = 1; i < profil.length; i++) doc.line(X(profil[i - 1][0]), Y(profil[i - 1][1]), X(profil[i][0]), Y(profil[i][1]));
      // Labels, kept apart from each other.
      const poses = [];
      w.police(6.5, false, 'encre');
      for (const e of liste(c.etiquettes)) {
        const x = X(e.x), y = Y(e.y);
        if (poses.some((p) => Math.abs(p[0] - x) < 12 && Math.abs(p[1] - y) < 4)) continue;
        poses.push([x, y]);
        w.texte(T(txt(e.t)), x, y, { align: 'center' });
      }
      // Dimension rows: lower rows under the frame, upper rows above the coping.
      const rangsBas = [...new Set(liste(c.cotes).filter((k) => k.rang !== 'haut').map((k) => n(k.y)))].sort((a, b) => a - b);
      const rangsHaut = [...new Set(liste(c.cotes).filter((k) => k.rang === 'haut').map((k) => n(k.y)))].sort((a, b) => b - a);
      w.tracer('discret', 0.15);
      for (const k of liste(c.cotes)) {
        const xa = X(k.x0), xb = X(k.x1);
        if (Math.abs(xb - xa) < 1) continue;
        const y = k.rang === 'haut' ? Y(y1) - 2 - 4.2 * rangsHaut.indexOf(n(k.y)) : y0 + 34 + 4.2 * (rangsBas.indexOf(n(k.y)) + 1);
        doc.line(xa, y, xb, y); doc.line(xa, y - 0.5, xa, y + 0.5); doc.line(xb, y - 0.5, xb, y + 0.5);
        const t = T(txt(k.t));
        w.police(6.5, false, 'discret');
        if (Math.abs(xb - xa) >= 1.25 * t.length + 1) w.texte(t, (xa + xb) / 2, y - 0.8, { align: 'center' });
        else {
          w.police(6, false, 'discret');
          const dehors = (xa + xb) / 2 < 105;
          w.texte(t, dehors ? Math.min(xa, xb) - 1 : Math.max(xa, xb) + 1, y + 0.8, { align: dehors ? 'right' : 'left' });
        }
        bas = Math.max(bas, y);
      }
      for (const k of liste(c.cotesV)) {
        const x = X(k.x), ya = Y(k.y0), yb = Y(k.y1);
        doc.line(x, ya, x, yb); doc.line(x - 0.5, ya, x + 0.5, ya); doc.line(x - 0.5, yb, x + 0.5, yb);
        w.police(6.5, false, 'discret');
        w.texte(T(txt(k.t)), k.ancre === 'end' ? x - 1 : x + 1, (ya + yb) / 2 + 1, { align: k.ancre === 'end' ? 'right' : 'left' });
      }
    }
    w.police(7.5, false, 'discret');
    w.texte(T('Coupe longitudinale (échelle verticale exagérée)'), 14, bas + 4);
    return bas + 4;
  }

  // ---- quote part --------------------------------------------------------------
  function devis(w, o, etat, surNouvellePage) {
    const { doc } = w;
    const { ent, client, fig } = o;
    const nouvellePage = () => { doc.addPage(); etat.pages.push('devis'); filigrane(w, o); };
    if (surNouvellePage) nouvellePage();
    else { etat.pages[0] = 'devis'; filigrane(w, o); }
    const ref = txt(client.ref).trim();
    let y = P.enteteDevis(w, { ent, client, nom: o.nom, titre: T('DEVIS'),
      refs: [[T('N°'), ref || '—'], [T('Date'), o.date], [T('Validité'), o.validite]] });
    w.police(9, true, 'marine');
    w.texte(T('Objet'), 14, y);
    w.police(9, false, 'encre');
    const objetTxt = T('Pose de membrane PVC armé') + '. ' + T(txt(o.membrane.libelleMembranes)) + '.';
    const lo = w.lignes(objetTxt, 166);
    w.texte(lo, 30, y);
    y += 4.2 * lo.length + 3;
    y = P.enteteTableau(w, y);
    const taux = num(fig.taux, fig.taux % 1 ? 1 : 0).replace(/,0$/, '') + ' %';
    o.sections.forEach((s, k) => {
      if (y + 20 > 272) { nouvellePage(); y = P.enteteTableau(w, 20); }
      y += 5.5;
      w.police(8.8, true, 'marine');
      w.texte(T(s.nom), 17, y);
      w.tracer('or', 0.35);
      doc.line(14, y + 1.5, 196, y + 1.5);
      y += 2;
      s.lignes.forEach((l, i) => {
        w.police(8.5, false, 'encre');
        const ls = w.lignes(l.extra ? txt(l.lib) : T(txt(l.lib)), 72);
        const h = 6.6 + 3.6 * (ls.length - 1);
        if (y + h > 272) { nouvellePage(); y = P.enteteTableau(w, 20); }
        if (i % 2 === 1) { w.remplir('clair'); doc.rect(14, y, 182, h, 'F'); }
        w.police(8.5, false, 'encre');
        ls.forEach((t, j) => w.texte(t, 17, y + 4.4 + 3.6 * j));
        w.police(8, false, 'encre');
        const ty = y + 4.4;
        w.texte(qte(l.qte, l.unite), 105, ty, { align: 'right' });
        w.texte(txt(l.unite), 108, ty);
        w.texte(eur(l.pu), 132, ty, { align: 'right' });
        w.texte(eur(l.tot), 154, ty, { align: 'right' });
        w.texte(taux, 169, ty, { align: 'right' });
        w.texte(eur(l.ttc), 193, ty, { align: 'right' });
        y += h;
      });
      if (y + 7 > 272) { nouvellePage(); y = P.enteteTableau(w, 20); }
      w.tracer('trait', 0.2);
      doc.line(14, y, 196, y);
      w.police(8.5, true, 'encre');
      w.texte(T('Sous-total ' + s.nom.toLowerCase()), 17, y + 4.6);
      w.texte(eur(s.ht), 154, y + 4.6, { align: 'right' });
      w.texte(eur(s.ttc), 193, y + 4.6, { align: 'right' });
      y += 7;
    });

    // Totals.
    y += 5;
    const libTva = fig.autoliquidation ? T('Autoliquidation') : T('TVA') + ' ' + taux;
    const opts = liste(fig.options);
    if (opts.length) {
      const rangs = [[T('Sous-total sans option'), fig.sansOption, 'gras']]
        .concat(opts.map((s) => [T(s.nom), s, '']))
        .concat([[T('Total sans option'), fig.sansOption, 'clair'], [T(opts.length > 1 ? 'Total avec options' : 'Total avec option'), fig.total, 'marine']]);
      const h = 6 + 7.5 + 7 * rangs.length;
      if (y + h > 272) { nouvellePage(); y = 20; }
      w.police(10, true, 'marine');
      w.texte(T('Récapitulatif'), 14, y + 4);
      y += 6;
      w.remplir('marine'); doc.rect(14, y, 182, 7.5, 'F');
      w.police(8.5, true, 'blanc');
      w.texte(T('Total HT'), 132, y + 5, { align: 'right' });
      w.texte(libTva, 162, y + 5, { align: 'right' });
      w.texte(T('Total TTC'), 193, y + 5, { align: 'right' });
      y += 7.5;
      for (const [lib, b, style] of rangs) {
        if (style === 'clair') { w.remplir('clair'); doc.rect(14, y, 182, 7, 'F'); }
        if (style === 'marine') { w.remplir('marine'); doc.rect(14, y, 182, 7, 'F'); }
        w.police(8.8, style !== '', style === 'marine' ? 'blanc' : 'encre');
        w.texte(lib, 17, y + 4.8);
        w.texte(eur(b.ht), 132, y + 4.8, { align: 'right' });
        w.texte(eur(b.tva), 162, y + 4.8, { align: 'right' });
        w.texte(eur(b.ttc), 193, y + 4.8, { align: 'right' });
        y += 7;
      }
    } else {
      if (y + 24 > 272) { nouvellePage(); y = 20; }
      const rangs = [[T('Total HT'), fig.total.ht, 'gras'], [libTva, fig.total.tva, ''], [T('Total TTC'), fig.total.ttc, 'marine']];
      for (const [lib, v, style] of rangs) {
        if (style === 'marine') { w.remplir('marine'); doc.rect(116, y, 80, 8, 'F'); }
        else { w.tracer('trait', 0.2); doc.line(116, y + 8, 196, y + 8); }
        w.police(9, style !== '', style === 'marine' ? 'blanc' : 'encre');
        w.texte(lib, 119, y + 5.4);
        w.texte(eur(v), 193, y + 5.4, { align: 'right' });
        y += 8;
      }
    }

    // Payment terms.
    y += 6;
    const lignes = [];
    if (fig.autoliquidation) {
      lignes.push(T('N° de TVA intracommunautaire du client') + ' : ' + txt(client.tvaintra || client.tvaIntra).trim());
      lignes.push(T('Autoliquidation'));
    }
    const d = n(objet(fig.acompte).taux);
    if (d > 0) {
      const modele = !opts.length ? 'Acompte de {D} % à la signature, soit {montant} TTC. Solde à la date d’échéance figurant sur la facture, sans escompte.'
        : opts.length > 1 ? 'Acompte de {D} % à la signature, soit {montant} TTC sans option ({total} TTC avec options). Solde à la date d’échéance figurant sur la facture, sans escompte.'
          : 'Acompte de {D} % à la signature, soit {montant} TTC sans option ({total} TTC avec option). Solde à la date d’échéance figurant sur la facture, sans escompte.';
      lignes.push(T(modele).replace('{D}', num(d, d % 1 ? 1 : 0)).replace('{montant}', eur(fig.acompte.sansOption)).replace('{total}', eur(fig.acompte.avecOptions)));
    } else lignes.push(T('Règlement à la date d’échéance figurant sur la facture, sans escompte.'));
    if (txt(ent.iban).trim()) {
      lignes.push(T('Par virement') + (txt(ent.banque).trim() ? ' · ' + txt(ent.banque).trim() : '') + ' · IBAN ' + txt(ent.iban).trim() + (txt(ent.bic).trim() ? ' · BIC ' + txt(ent.bic).trim() : ''));
    }
    if (y + 10 > 272) { nouvellePage(); y = 20; }
    w.police(9, true, 'marine');
    w.texte(T('Conditions de règlement'), 14, y);
    y += 5;
    w.police(8.5, false, 'encre');
    for (const l of lignes) for (const s of w.lignes(l, 182)) { if (y > 272) { nouvellePage(); y = 20; w.police(8.5, false, 'encre'); } w.texte(s, 14, y); y += 4.2; }
    return { y: y + 3, nouvellePage };
  }

  function filigrane(w, o) {
    const ent = o.ent;
    if (ent.filigrane === false) return;
    const logo = P.imageLogo(w.doc, ent);
    if (!logo) return;
    const doc = w.doc;
    let l = 130, h = 130 * logo.h / logo.l;
    if (h > 130) { h = 130; l = 130 * logo.l / logo.h; }
    try {
      doc.saveGraphicsState();
      doc.setGState(new doc.GState({ opacity: 0.06 }));
      P.poserImage(doc, logo, 105 - l / 2, 150 - h / 2, l, h);
      doc.restoreGraphicsState();
    } catch (e) { /* a watermark is decoration */ }
  }

  // ---- common end ----------------------------------------------------------------
  function mentions(o) {
    const { ent, client, fig, projet } = o;
    const out = [];
    const v = txt(ent.validite).trim() || T('1 mois');
    out.push(T('Devis gratuit, valable {validite} à compter de sa date. Prix en euros ; TVA au taux en vigueur à la date des travaux, toute variation sera répercutée.').replace('{validite}', v));
    out.push(T('Début et durée des travaux : {debut}.').replace('{debut}', txt(client.debut).trim() || T('à convenir à la signature du devis')));
    const dch = objet(fig.dechets);
    out.push(T(dch.depose
      ? 'Gestion des déchets : environ {W} m² de chutes de membrane PVC armé (environ {kg} kg), {net} m² d’ancien revêtement PVC (environ {net} kg) et les emballages, triés et évacués par nos soins vers : {lieu}. Coût de l’ancien revêtement compris dans la ligne dépose et évacuation, chutes et emballages compris dans le prix de pose.'
      : 'Gestion des déchets : environ {W} m² de chutes de membrane PVC armé (environ {kg} kg) et les emballages, triés et évacués par nos soins vers : {lieu}. Coût compris dans le prix de pose.')
      .replace('{W}', num(dch.chutes, 0)).replace('{kg}', num(dch.chutesKg, 0)).split('{net}').join(num(dch.ancien, 0))
      .replace('{lieu}', txt(ent.dechets).trim() || T('déchetterie professionnelle')));
    if (txt(ent.assur).trim()) {
      out.push(joindre([T('Assurance responsabilité civile décennale : {assureur}').replace('{assureur}', txt(ent.assur).trim()),
        txt(ent.assurnum).trim() ? T('contrat n° {numero}').replace('{numero}', txt(ent.assurnum).trim()) : '',
        txt(ent.assurzone).trim() ? T('couverture : {zone}').replace('{zone}', txt(ent.assurzone).trim()) : ''], ', ') + '.');
    }
    if (projet.ctype === 'pro') {
      out.push(T('En cas de retard de paiement : pénalités au taux de trois fois le taux d’intérêt légal, et indemnité forfaitaire pour frais de recouvrement de 40 € (art. L441-10 du code de commerce). Pas d’escompte pour paiement anticipé.'));
    } else {
      if (client.horsEtab) out.push(T('Contrat conclu hors établissement : le client dispose d’un délai de rétractation de 14 jours à compter de la signature (art. L221-18 du code de la consommation), par toute déclaration dénuée d’ambiguïté adressée à l’entreprise (courrier ou e-mail). Les travaux ne commencent pas avant la fin de ce délai, sauf demande expresse du client.'));
      if (txt(ent.mediateur).trim()) out.push(T('Médiation de la consommation : en cas de litige non résolu, le client peut recourir gratuitement à {mediateur} (art. L612-1 du code de la consommation).').replace('{mediateur}', txt(ent.mediateur).trim()));
    }
    if (txt(ent.litige).trim()) out.push(T('En cas de litige, le client peut saisir en vue d’une résolution amiable le {organisme}.').replace('{organisme}', txt(ent.litige).trim()));
    out.push(T('Conditions générales de vente {nom} applicables, remises avec le devis.').replace(' {nom} ', o.nom ? ' ' + o.nom + ' ' : ' '));
    out.push(P.identite(ent, o.nom, false) + '.');
    return out;
  }

  function fin(w, o, etat, y, nouvellePage, avecDevis) {
    const { doc } = w;
    const page = () => { if (nouvellePage) nouvellePage(); else pageMetre(w, etat); return 20; };
    const notes = txt(o.client.notes).trim();
    if (notes) {
      if (y + 10 > 280) y = page();
      w.police(9, true, avecDevis ? 'marine' : 'encre');
      w.texte(T('Remarques'), 14, y);
      y += 5;
      w.police(8.5, false, 'encre');
      for (const s of w.lignes(notes, 182)) { if (y > 280) y = page(); w.police(8.5, false, 'encre'); w.texte(s, 14, y); y += 4.2; }
      y += 2;
    }
    if (y + 10 > 280) y = page();
    w.police(9, true, avecDevis ? 'marine' : 'encre');
    w.texte(T('Conditions et mentions légales'), 14, y);
    y += 5;
    for (const m of mentions(o)) {
      w.police(7.8, false, 'encre');
      const ls = w.lignes(m, 182);
      if (y + 3.8 * ls.length > 280) { y = page(); w.police(7.8, false, 'encre'); }
      for (const s of ls) { w.texte(s, 14, y); y += 3.8; }
      y += 1.2;
    }
    y += 4;
    if (y > 238) y = page();
    w.tracer(avecDevis ? 'marine' : 'trait', 0.3);
    doc.rect(112, y, 84, 34);
    w.police(9, true, 'encre');
    w.texte(T('Bon pour accord'), 116, y + 6);
    w.police(7.8, false, 'encre');
    w.texte(T('Devis reçu avant l’exécution des travaux.'), 116, y + 11);
    w.police(7.8, false, 'discret');
    w.texte(T('Date, signature précédée de « Lu et approuvé »'), 116, y + 15);
    w.police(9, true, 'encre');
    w.texte(o.nom ? T('Pour {nom}').replace('{nom}', o.nom) : T('Pour l’entreprise'), 14, y + 6);
  }

  function pieds(w, o, etat) {
    const { doc } = w;
    const ident = P.identite(o.ent, o.nom, true);
    const nDevis = etat.pages.filter((p) => p === 'devis').length;
    const nMetre = etat.pages.filter((p) => p === 'metre').length;
    let kd = 0, km = 0;
    const ref = txt(o.client.ref).trim();
    const norme = { fr: 'NF T54-804 (2019)', de: 'la directive bsw 4/2021' }[racine.QV_LANG || 'fr'] || 'la notice du fabricant';
    etat.pages.forEach((sorte, i) => {
      doc.setPage(i + 1);
      if (sorte === 'devis') {
        kd++;
        w.tracer('marine', 0.6);
        doc.line(14, 283.5, 196, 283.5);
        w.police(7, false, 'gris');
        w.texte(w.lignes(joindre([o.nom, o.ent.adr, o.ent.ville], ', '), 150)[0] || '', 14, 288);
        w.texte((ref ? T('Devis n°') + ' ' + ref : T('Devis')) + ' · ' + kd + ' / ' + nDevis, 196, 288, { align: 'right' });
        w.police(6.5, false, 'gris');
        w.texte(w.lignes(ident, 182)[0] || '', 14, 291.8);
      } else {
        km++;
        w.tracer('trait', 0.2);
        doc.line(14, 285, 196, 285);
        w.police(7, false, 'discret');
        w.texte(T('Pose selon ' + norme + ' : recouvrement ' + num(o.projet.recouv, 0) + ' cm, pied de relevé ' + num(o.projet.pied, 0) + ' cm, '
          + (o.projet.tension ? 'pose en tension.' : 'pose tendue.')), 14, 289.5);
        w.texte(km + ' / ' + nMetre, 196, 289.5, { align: 'right' });
        w.police(6.5, false, 'discret');
        w.texte(w.lignes(ident, 182)[0] || '', 14, 293);
      }
    });
  }

  // ---- pool sheet rows -------------------------------------------------------------
  // Values are composed in French with their figures and translated whole:
  // the translation layer matches the figures as number slots.
  function cotes(projet, calcul) {
    const p = projet, f = objet(calcul.prof);
    const m = (x) => num(x) + ' m';
    const r = [];
    const ligne = (lib, val) => r.push([T(lib), T(val)]);
    const forme = { rect: 'Rectangulaire', ovale: 'Ovale', rond: 'Rond', libre: 'Haricot / forme libre' }[p.forme] || 'Rectangulaire';
    let fs = forme;
    if (p.forme === 'rect' && n(p.rayon) > 0) fs += (p.coin === 'pan' ? ', pans coupés ' : ', angles arrondis R ') + m(p.rayon);
    ligne('Forme', fs);
    if (p.forme === 'rond') ligne('Diamètre', m(f.L || p.L));
    else if (p.forme === 'libre') ligne('Dimensions', 'longueur ' + m(f.L || p.L) + ', périmètre ' + m(calcul.P) + ', surface au sol ' + num(p.sLibre || 0) + ' m²');
    else ligne('Dimensions', m(f.L || p.L) + ' × ' + m(f.l || p.l));
    const fond = txt(f.fond || p.fond);
    ligne('Profil du fond', { plat: 'Fond plat', pente: 'Pente continue' }[fond] || 'Petit bain, rampe, grand bain');
    ligne('Hauteurs de paroi', fond === 'plat' ? m(f.h1) : 'petit bain ' + m(f.h1) + ', grand bain ' + m(f.h2));
    if (fond === 'zones' || fond === 'diamant') ligne('Longueurs', 'petit bain ' + m(f.a) + ', rampe ' + m(f.b) + ', grand bain ' + m(f.c));
    ligne('Périmètre', m(calcul.P));
    const NOMS = { droit: 'Escalier droit', angle: 'Escalier d’angle', romanExt: 'Escalier roman extérieur', droitExt: 'Escalier droit extérieur', poly: 'Escalier polyester', bac: 'Bac de débordement', roman: 'Escalier roman inversé', plage: 'Plage immergée', coffre: 'Mur de coffre' };
    const ent = (x) => num(x, 0);
    liste(p.items).forEach((it, i) => {
      const k = i + 1;
      const e = objet(it);
      if (e.type === 'libre') { r.push([txt(e.nom).trim() || T('Surface ' + k), num(e.m2) + ' m²']); return; }
      let v = '';
      if (e.type === 'droit') v = m(e.w) + ' de large, ' + ent(e.n) + ' marches, dessus de marche ' + m(e.g) + ', contremarche ' + m(e.hc) + ', ' + ent(liste(calcul.jAuto)[i] != null ? calcul.jAuto[i] : e.j) + ' joue(s)';
      else if (e.type === 'angle') v = ent(e.n) + ' marches triangulaires, dessus de marche ' + m(e.g) + ' le long de chaque paroi, contremarche ' + m(e.hc);
      else if (e.type === 'roman' || e.type === 'romanExt') v = 'rayon ' + m(e.R) + ', ' + ent(e.n) + ' marches, contremarche ' + m(e.hc);
      else if (e.type === 'coffre') v = m(e.lm) + ' × ' + m(e.hm) + ', épaisseur ' + m(e.e);
      else if (e.type === 'plage') v = m(e.la) + ' × ' + m(e.lb) + ', à ' + m(e.p) + ' sous margelle';
      else if (e.type === 'bac') v = m(e.lbac) + ' × ' + m(e.lb) + ', mur de séparation ' + m(e.es);
      else if (e.type === 'poly') v = m(e.w) + ' × ' + m(e.p) + ', ' + ent(e.n) + ' marches, hauteur ' + m(e.H) + ', à recouvrir';
      else if (e.type === 'droitExt') v = 'largeur ' + m(e.w) + ', ' + ent(e.n) + ' marches, dessus de marche ' + m(e.g) + ', contremarche ' + m(e.hc);
      const modele = e.type === 'poly' && txt(e.modele).trim() ? txt(e.modele).trim() + ', ' : '';
      r.push([T((NOMS[e.type] || 'Escalier droit') + ' ' + k), modele + T(v)]);
    });
    return r;
  }

  // ---- the document ------------------------------------------------------------------
  function generer(devisSeul) {
    const E = racine.QV_ECRAN;
    const projet = E.projet, calcul = E.calcul || {};
    if (devisSeul && calcul.devisPoseIncomplet === true) throw Object.assign(new Error(E.textesMode.bloquant()), { bloquant: true });
    const fig = P.montants(projet, calcul);
    const devisLignes = liste(calcul.devis);
    const sections = E.sections(calcul).map((s, k) => {
      const f = liste(fig.sections).find((x) => x.nom === s.nom) || {};
      return { nom: s.nom, option: s.option, ht: f.ht, ttc: f.ttc, lignes: s.lignes.map((l) => Object.assign({}, l, { ttc: fig.lignes[devisLignes.indexOf(l)] })) };
    });
    const ent = objet(projet.ent), client = objet(projet.client);
    const o = {
      projet, calcul, ent, client, fig, sections, nom: txt(fig.nomAffiche), date: P.dateDoc(client),
      validite: txt(ent.validite).trim() || T('1 mois'), membrane: objet(E.membraneDerivee ? E.membraneDerivee() : {}),
    };
    if (!devisSeul) {
      o.cotes = cotes(projet, calcul);
      o.planGeo = objet(E.appeler('plan-geo', { projet, lang: E.lang(), loc: E.loc() }));
      o.coupe = objet(objet(E.appeler('dessins', { projet, lang: E.lang(), loc: E.loc(), quoi: 'coupe' })).coupe);
    }
    const { jsPDF } = racine.jspdf;
    const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
    const w = P.ecrivain(doc);
    const etat = { pages: ['metre'] };
    let y = 0, np = null;
    if (!devisSeul) y = metre(w, o, etat) + 8;
    if (devisLignes.length) {
      const r = devis(w, o, etat, !devisSeul);
      y = r.y; np = r.nouvellePage;
    } else if (devisSeul) throw Object.assign(new Error(T('Le devis est vide : saisissez vos prix dans la grille de tarifs.')), { bloquant: true });
    fin(w, o, etat, y, np, !!devisLignes.length);
    pieds(w, o, etat);
    return { doc, nom: P.nomFichier(devisSeul ? 'Devis' : 'Metre-PVC', client), pages: etat.pages.slice() };
  }

  // ---- button handlers -----------------------------------------------------------------
  let enCours = false;
  function action(devisSeul) {
    const E = racine.QV_ECRAN;
    const msg = E.$('msgPdf');
    const dire = (t, erreur) => E.statut(msg, t, 6000, erreur);
    if (!racine.jspdf || !racine.jspdf.jsPDF) { dire(T('Le module PDF ne s’est pas chargé. Rechargez la page.'), true); return Promise.resolve(); }
    const calcul = E.calcul || {};
    if (devisSeul && calcul.devisPoseIncomplet === true) { dire(E.textesMode.bloquant(), true); return Promise.resolve(); }
    if (devisSeul && !liste(calcul.devis).length) { dire(T('Le devis est vide : saisissez vos prix dans la grille de tarifs.'), true); return Promise.resolve(); }
    if (enCours) return Promise.resolve();
    enCours = true;
    const manquants = liste(calcul.devis).filter((l) => l && l.prixVenteManquant);
    const PM = racine.QV_PRIX_MANQUANTS;
    const prix = manquants.length && PM && typeof PM.demander === 'function' ? Promise.resolve(PM.demander(manquants)).then((ok) => ok !== false, () => false) : Promise.resolve(true);
    let suite = '';
    return prix.then((ok) => {
      if (!ok) return null;
      const aNumeroter = liste((E.calcul || {}).devis).length ? P.numeroter(E.projet) : Promise.resolve(null);
      return aNumeroter.then((num) => {
        if (num && num.numero) suite = ' · ' + T(num.nouvelleVersion ? 'Nouvelle version du devis {numero}' : 'Devis numéroté {numero}').replace('{numero}', num.numero);
        let g;
        try { g = generer(devisSeul); } catch (e) {
          dire(e && e.bloquant ? e.message : T('Le PDF n’a pas pu être généré.'), true);
          return null;
        }
        const blob = g.doc.output('blob');
        return P.enregistrer(g.nom, blob).then((r) => { dire(r.msg + (r.ok ? suite : ''), r.erreur); return r; });
      }, (e) => { dire(T('Le devis n’a pas pu être numéroté : {raison}').replace('{raison}', txt(e && e.message ? e.message : e)), true); return null; });
    }).finally(() => { enCours = false; });
  }

  racine.QV_DOCUMENTS = Object.assign(racine.QV_DOCUMENTS || {}, {
    pdfClient: () => action(false),
    pdfDevis: () => action(true),
  });
  P.genererClient = generer;
})(typeof window !== 'undefined' ? window : globalThis);
