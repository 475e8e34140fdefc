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
      P.ligneChantier(client)].filter(Boolean), 86);
    y = Math.max(b1, b2, basLogo) + 3;

    // 3D picture, when the preview could give one (taken before writing).
    const image = o.image;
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
      // A free surface's name is printed as the user typed it.
      const lib = l.labelSaisi === true ? txt(l.label) : T(txt(l.label));
      rangee(lib + (l.ad ? ' ' + T('(antidérapant)') : ''), num(l.m2) + ' m²', {});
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
      rangee(tz.charAt(0).toUpperCase() + tz.slice(1) + P.dp() + txt(desc) + ', ' + num(n(z.lz)) + ' × ' + num(r.rl) + ' m',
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
    // Turned half a turn: the shallow end (negative x) on the right and the
    // left side seen from it (negative y) at the bottom.
    const px = (p) => [cx - (n(p[0]) - (x1 + x2) / 2) * e, cy - (n(p[1]) - (y1 + y2) / 2) * e];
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
    const forme = txt(o.projet.shape) || 'rect';
    const rond = forme === 'rond';
    w.texte((rond ? 'Ø ' : '') + num(g.L || (x2 - x1)) + ' m', cx, by + 5, { align: 'center' });
    if (!rond) {
      doc.line(dx + 6, hy, dx + 6, by); doc.line(dx + 5.25, hy, dx + 6.75, hy); doc.line(dx + 5.25, by, dx + 6.75, by);
      w.texte(T((forme === 'libre' ? 'env. ' : '') + num(g.l || (y2 - y1)) + ' m'), dx + 8, cy + 1);
    }
    if (forme === 'libre') {
      const E = racine.QV_ECRAN;
      const S = n(E && typeof E.lire === 'function' ? E.lire(o.projet.S) : o.projet.S);
      w.police(7.5, false, 'discret');
      w.texte(T('Périmètre ' + num(o.calcul.P) + ' m · surface au sol ' + num(S) + ' m² (contour indicatif)'), 16, y0 + 62 - 2.5);
    }
    const fondPlan = txt(objet(o.calcul.prof).fond || o.projet.fond);
    if (fondPlan && fondPlan !== 'plat') {
      w.police(7.5, false, 'discret');
      w.texte(T('petit bain'), dx, hy - 2, { align: 'right' });
      w.texte(T('grand bain'), gx, hy - 2);
    }
  }

  // Section: the engine's drawing (drawing units, 400 wide, y downwards, the
  // drawn span from x = 52 to 348 and the depths from `top` to `top` + 130)
  // mapped into the frame: the span between 18 mm inside each side, the depth
  // between 4 mm from the top and 6 mm from the bottom.
  function coupe(w, o, yCadre) {
    const { doc } = w;
    const c = objet(o.coupe);
    // The first row of element dimensions fits above the coping; the frame
    // grows upwards by one row pitch for every further row.
    const y0 = yCadre + (n(c.rangsHauts) > 1 ? 4.2 * (n(c.rangsHauts) - 1) + 3 : 0);
    w.tracer('trait', 0.2);
    doc.rect(14, yCadre, 182, 34 + y0 - yCadre);
    const pts = (v) => liste(v).filter((p) => Array.isArray(p) && p.length >= 2).map((p) => [n(p[0]), n(p[1])]);
    const profil = pts(c.profil);
    let bas = y0 + 34;
    const tirets = (motif) => { try { doc.setLineDashPattern(motif, 0); } catch (e) { /* solid instead */ } };
    if (profil.length >= 2) {
      const top = n(c.h) - 140 - 15 * n(c.rangsBas);
      const X = (x) => 32 + (n(x) - 52) * (182 - 36) / 296;
      const Y = (y) => y0 + 4 + (n(y) - top) * (34 - 10) / 130;
      // The floor under x (drawing units): the deepest point of the profile there.
      const segments = profil.slice(1).map((q, i) => [profil[i], q]).filter(([p, q]) => p[0] !== q[0]);
      const fond = (x) => {
        let best = null;
        for (const [[ax, ay], [bx, by]] of segments) {
          if (x < Math.min(ax, bx) - 1e-9 || x > Math.max(ax, bx) + 1e-9) continue;
          const y = ay + (by - ay) * (x - ax) / (bx - ax);
          if (best === null || y > best) best = y;
        }
        return best;
      };
      const chemin = (q, style, fermer) => {
        if (q.length < 2) return;
        const m = q.map((p) => [X(p[0]), Y(p[1])]);
        doc.lines(m.slice(1).map((p, i) => [p[0] - m[i][0], p[1] - m[i][1]]), m[0][0], m[0][1], [1, 1], style, fermer);
      };
      // An element outline cut where it goes below the floor, the cut following
      // the profile (its corners included) from one side to the other.
      const couper = (poly) => {
        const dessous = poly.map((p) => { const f = fond(p[0]); return f !== null && p[1] > f + 1e-9; });
        if (dessous.every(Boolean)) return null;
        const out = [];
        poly.forEach((p, i) => {
          const f = fond(p[0]);
          out.push(dessous[i] ? [p[0], f] : p);
          const j = (i + 1) % poly.length, q = poly[j];
          if (dessous[i] && dessous[j] && p[0] !== q[0]) {
            const coins = profil.filter((v) => v[0] > Math.min(p[0], q[0]) + 1e-9 && v[0] < Math.max(p[0], q[0]) - 1e-9)
              .map((v) => [v[0], fond(v[0])]).sort((u, v) => (q[0] > p[0] ? u[0] - v[0] : v[0] - u[0]));
            out.push(...coins);
          }
        });
        return out;
      };
      for (const b of liste(c.bacs)) {
        const m = objet(b.mur);
        if (n(m.w) > 0 && n(m.h) > 0) { w.remplir('trait'); doc.rect(X(m.x), Y(m.y), X(n(m.x) + n(m.w)) - X(m.x), Y(n(m.y) + n(m.h)) - Y(m.y), 'F'); }
        w.tracer('bleu', 0.6);
        chemin(pts(b.chemin), 'S', false);
      }
      w.tracer('encre', 0.25); w.remplir('blanc');
      for (const el of liste(c.elements)) {
        const q = couper(pts(el));
        if (q && q.length >= 3) chemin(q, 'FD', true);
      }
      w.tracer('encre', 0.25);
      tirets([1, 0.8]);
      for (const el of liste(c.tirets)) { const q = pts(el); if (q.length >= 3) chemin(q, 'S', true); }
      tirets([]);
      const mg = objet(c.margelle);
      w.tracer([184, 145, 90], 1.2);
      doc.line(X(mg.x), Y(n(mg.y) + n(mg.h)), X(n(mg.x) + n(mg.w)), Y(n(mg.y) + n(mg.h)));
      w.tracer('bleu', 0.6);
      chemin(profil, 'S', false);
      if (Array.isArray(c.diamant)) { w.tracer('bleu', 0.4); tirets([1.2, 1]); chemin(pts(c.diamant), 'S', false); tirets([]); }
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
      const coteJ = liste(c.cotes).map(objet);
      const rangsBas = [...new Set(coteJ.filter((k) => k.rang !== 'haut').map((k) => n(k.y)))].sort((a, b) => a - b);
      const rangsHaut = [...new Set(coteJ.filter((k) => k.rang === 'haut').map((k) => n(k.y)))].sort((a, b) => b - a);
      const yMarg = Y(n(mg.y) + n(mg.h));
      const gauche = X(52) - 16, droite = X(348) + 16, centre = (X(52) + X(348)) / 2;
      w.tracer('discret', 0.15);
      for (const k of coteJ) {
        const xa = Math.min(X(k.x0), X(k.x1)), xb = Math.max(X(k.x0), X(k.x1));
        if (xb - xa < 1) continue;
        const haut = k.rang === 'haut';
        const y = haut ? yMarg - 2 - 4.2 * rangsHaut.indexOf(n(k.y)) : y0 + 34 + 4.2 * (rangsBas.indexOf(n(k.y)) + 1);
        doc.line(xa, y, xb, y); doc.line(xa, y - 0.5, xa, y + 0.5); doc.line(xb, y - 0.5, xb, y + 0.5);
        const t = T(txt(k.t));
        if (xb - xa >= 1.25 * t.length + 1) {
          w.police(6.5, false, 'discret');
          w.texte(t, (xa + xb) / 2, y - 0.8, { align: 'center' });
        } else {
          w.police(6, false, 'discret');
          const l = w.largeur(t);
          let dehors = (xa + xb) / 2 < centre;
          // No other dimension of the row beyond the outer end, and within the limits.
          const memeRang = coteJ.filter((z) => z !== k && z.rang === k.rang && n(z.y) === n(k.y));
          if (memeRang.some((z) => (dehors ? Math.max(X(z.x0), X(z.x1)) <= xa + 1e-6 : Math.min(X(z.x0), X(z.x1)) >= xb - 1e-6))) dehors = !dehors;
          if (dehors && xa - 1 - l < gauche) dehors = false;
          else if (!dehors && xb + 1 + l > droite) dehors = true;
          w.texte(t, dehors ? xa - 1 : xb + 1, y + 0.8, { align: dehors ? 'right' : 'left' });
        }
        if (!haut) bas = Math.max(bas, y);
      }
      for (const k of liste(c.cotesV).map(objet)) {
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
      lignes.push(T('N° de TVA intracommunautaire du client') + P.dp() + txt(client.tvaintra || client.tvaIntra).trim());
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
  // the translation layer matches the figures as number slots and translates
  // each part between ", ". Names typed by the user are put in as they are.
  const PLACES = {
    larg_c: 'au centre de la largeur du petit bain', larg_g: 'à gauche sur la largeur du petit bain', larg_d: 'à droite sur la largeur du petit bain',
    long_g: 'sur la longueur de gauche', long_d: 'sur la longueur de droite', larg_gb: 'sur la largeur du grand bain', larg_pb: 'sur la largeur du petit bain',
  };
  const NOMS = { droit: 'Escalier droit', angle: 'Escalier d’angle', romanExt: 'Escalier roman extérieur', droitExt: 'Escalier droit extérieur', poly: 'Escalier polyester', bac: 'Bac de débordement', roman: 'Escalier roman inversé', plage: 'Plage immergée', coffre: 'Mur de coffre' };
  const donne = (v) => v !== undefined && v !== null && String(v).trim() !== '';

  function cotes(projet, calcul) {
    const E = racine.QV_ECRAN;
    const lire = (v) => n(E && typeof E.lire === 'function' ? E.lire(v) : v);
    const p = projet, f = objet(calcul.prof);
    const m = (x) => num(x) + ' m';
    const r = [];
    const ligne = (lib, val) => r.push([T(lib), T(val)]);
    const shape = txt(p.shape) || 'rect';
    let fs = { rect: 'Rectangulaire', ovale: 'Ovale', rond: 'Rond', libre: 'Haricot / forme libre' }[shape] || 'Rectangulaire';
    if (shape === 'rect' && p.angles === 'arrondi') fs += ', angles arrondis R ' + m(lire(p.r));
    else if (shape === 'rect' && p.angles === 'pan') fs += ', pans coupés ' + m(lire(p.r));
    ligne('Forme', fs);
    if (shape === 'rond') ligne('Diamètre', m(f.L));
    else if (shape === 'libre') ligne('Dimensions', 'longueur ' + m(f.L) + ', périmètre ' + m(calcul.P) + ', surface au sol ' + num(lire(p.S)) + ' m²');
    else ligne('Dimensions', m(f.L) + ' × ' + m(f.l));
    const fond = txt(f.fond || p.fond);
    ligne('Profil du fond', { plat: 'Fond plat', pente: 'Pente continue' }[fond] || 'Petit bain, rampe, grand bain');
    ligne('Hauteurs de paroi', fond === 'plat' ? m(f.h1) : 'petit bain ' + m(f.h1) + ', grand bain ' + m(f.h2));
    if (fond === 'zones') ligne('Longueurs', 'petit bain ' + m(f.a) + ', rampe ' + m(f.b) + ', grand bain ' + m(f.c));
    const dm = objet(f.diam);
    if (f.diam && typeof f.diam === 'object') {
      let v = 'zone ' + m(dm.d) + ', profondeur totale au point bas ' + m(n(f.h2) + n(dm.p));
      if (lire(p.dFL) > 0 || lire(p.dFW) > 0) v += ', carré de fosse ' + m(lire(p.dFL)) + ' × ' + m(lire(p.dFW));
      if (donne(p.dR)) v += ', remontée côté grand bain ' + m(dm.r);
      ligne('Pointe de diamant', v);
    }
    ligne('Périmètre', m(calcul.P));

    const items = liste(p.items).map(objet);
    const plages = items.filter((e) => e.type === 'plage');
    const entier = (x) => num(Math.round(lire(x)), 0);
    // The wall an element stands against, for the wording of its dimensions.
    const surLongueur = (e) => {
      if (e.type === 'plage') return e.cote === 'long' || e.cote === 'longg';
      const lie = plages.length && (e.type === 'angle' || (e.type === 'droit' && ['dans', 'bout', 'face'].includes(e.pos)));
      if (lie) {
        const k = Math.max(0, Math.min(plages.length - 1, Math.round(lire(e.banq))));
        return plages[k].cote === 'long' || plages[k].cote === 'longg';
      }
      return e.sens === 'ld' || e.sens === 'lg';
    };
    // Dimensions from the walls, when typed.
    const cotesParois = (e) => {
      const long = surLongueur(e), out = [];
      if (donne(e.ca)) out.push((long ? 'cote côté petit bain ' : 'cote à droite ') + m(lire(e.ca)));
      if (donne(e.cb)) out.push((long ? 'cote côté grand bain ' : 'cote à gauche ') + m(lire(e.cb)));
      return out;
    };
    // The side chosen for a stair inside the pool.
    const position = (e) => {
      const out = [];
      const lie = plages.length && (e.type === 'angle' || (e.type === 'droit' && ['dans', 'bout', 'face'].includes(e.pos)));
      if (e.type === 'roman' && plages.length && e.pos === 'face') out.push('contre le mur de banquette');
      else if (!lie) {
        const cote = { d: 'à droite', g: 'à gauche', c: 'au centre de la largeur', ld: 'sur la longueur de droite', lg: 'sur la longueur de gauche' }[txt(e.sens)];
        if (cote) out.push(cote);
        if (e.type === 'droit' && (e.sens === 'ld' || e.sens === 'lg') && !donne(e.ca)) out.push('à ' + m(lire(donne(e.dist) ? e.dist : 0)) + ' de la paroi du petit bain');
      }
      return out.concat(cotesParois(e));
    };
    // Place of an exterior stair or a tank, then its corner dimensions.
    const placeExt = (e, defaut) => {
      const place = PLACES[txt(e.place)] ? txt(e.place) : defaut;
      const long = place === 'long_g' || place === 'long_d';
      const out = [PLACES[place]];
      if (e.type !== 'bac') {
        if (donne(e.cg)) out.push((long ? 'cote côté petit bain ' : 'cote à gauche ') + m(lire(e.cg)));
        if (donne(e.cd)) out.push((long ? 'cote côté grand bain ' : 'cote à droite ') + m(lire(e.cd)));
      } else {
        out.push(e.ali === 'a' ? (long ? 'côté petit bain' : 'à gauche') : e.ali === 'b' ? (long ? 'côté grand bain' : 'à droite') : 'centré');
      }
      return out;
    };
    const joues = liste(calcul.jAuto);
    items.forEach((e, i) => {
      const k = i + 1;
      if (e.type === 'libre') { r.push([txt(e.nom).trim() || T('Surface ' + k), num(lire(e.m2)) + ' m²']); return; }
      let v = [];
      if (e.type === 'droit') {
        const j = typeof joues[i] === 'number' ? joues[i] : lire(e.joues);
        v = [m(lire(e.w)) + ' de large', entier(e.n) + ' marches', 'dessus de marche ' + m(lire(e.g)), 'contremarche ' + m(lire(e.hc)), num(Math.round(j), 0) + ' joue(s)'];
        const bout = plages.length ? { dans: 'dans la banquette', bout: 'en bout de banquette', face: 'contre la face avant de la banquette' }[txt(e.pos)] : '';
        if (bout) v.push(bout);
        v = v.concat(position(e));
      } else if (e.type === 'angle') {
        v = [entier(e.n) + ' marches triangulaires', 'dessus de marche ' + m(lire(e.g)) + ' le long de chaque paroi', 'contremarche ' + m(lire(e.hc))].concat(position(e));
      } else if (e.type === 'roman') {
        v = ['rayon ' + m(lire(e.R)), entier(e.n) + ' marches', 'contremarche ' + m(lire(e.hc)), lire(donne(e.angle) ? e.angle : 180) >= 135 ? 'demi-cercle' : 'quart de cercle'].concat(position(e));
      } else if (e.type === 'romanExt') {
        v = ['rayon ' + m(lire(e.R)), entier(e.n) + ' marches', 'contremarche ' + m(lire(e.hc)), e.droites === false ? 'marches arrondies' : 'marches droites'].concat(placeExt(e, 'larg_c'));
      } else if (e.type === 'droitExt') {
        v = ['largeur ' + m(lire(e.w)), entier(e.n) + ' marches', 'dessus de marche ' + m(lire(e.g)), 'contremarche ' + m(lire(e.hc))].concat(placeExt(e, 'larg_c'));
      } else if (e.type === 'poly') {
        const sorte = { droit: 'droit', angle: 'd’angle' }[txt(e.forme)] || 'roman';
        v = [sorte, m(lire(e.w)) + ' × ' + m(lire(e.p)), entier(e.n) + ' marches', 'hauteur ' + m(lire(e.H)), 'à recouvrir'];
      } else if (e.type === 'bac') {
        v = [m(lire(e.lbac)) + ' × ' + m(lire(e.lb)), 'mur de séparation ' + m(donne(e.es) ? lire(e.es) : 0.2), 'mur côté bassin ' + m(lire(e.hB)), 'mur côté bac ' + m(lire(e.hE))].concat(placeExt(e, 'larg_gb'));
      } else if (e.type === 'plage') {
        v = [m(lire(e.la)) + ' × ' + m(lire(e.lb)), 'à ' + m(lire(e.p)) + ' sous margelle', { long: 'sur la longueur de droite', longg: 'sur la longueur de gauche' }[txt(e.cote)] || 'sur la largeur'].concat(cotesParois(e));
      } else if (e.type === 'coffre') {
        v = [m(lire(e.lm)) + ' × ' + m(lire(e.hm)), 'épaisseur ' + m(lire(e.e))];
        if (e.cote === 'pb') v.push('côté petit bain', 'sous l’escalier');
      } else return;
      const modele = e.type === 'poly' && txt(e.nom).trim() ? txt(e.nom).trim() + ', ' : '';
      r.push([T(NOMS[e.type] + ' ' + k), modele + T(v.join(', '))]);
    });
    return r;
  }

  // ---- the document ------------------------------------------------------------------
  // `image`: the 3D picture (JPEG data address) or null.
  function generer(devisSeul, image) {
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
      image: devisSeul ? null : image,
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

  // ---- client record ------------------------------------------------------------------
  // Before any client PDF the client record must hold what a later invoice
  // needs. The client book, when it comes, takes the step over by publishing
  // QV_FICHE_CLIENT.completer(projet) → Promise<boolean> (true: produce).
  const numerotationDisponible = () => {
    const R = racine.QV_REGISTRE_DEVIS;
    try { return !!(R && typeof R.configure === 'function' && R.configure()); } catch (e) { return false; }
  };
  // The engine's verdict: the fields asked of this client and the failing ones.
  // {champs: [[champ, libellé]] asked of this client, manques: {champ: message}}.
  function verifierFiche(projet, numerotation) {
    const r = racine.QV_MOTEUR.appeler('fiche-client', { projet, numerotation: !!numerotation });
    const manques = {};
    for (const m of liste(r && r.manques)) manques[m.champ] = m.message;
    return { champs: liste(r && r.champs).map((c) => [c.champ, c.libelle]), manques };
  }
  // {champ: message} for each failing field, in the order of the form.
  const manquesClient = (projet, numerotation) => verifierFiche(projet, numerotation).manques;

  let dialogue = null;
  function construireDialogue() {
    const d = document.createElement('dialog');
    d.className = 'dialogue';
    d.id = 'dlgFicheClient';
    d.setAttribute('aria-labelledby', 'dlgFicheClientTitre');
    // Shown without a backdrop, over the page wherever it is scrolled.
    Object.assign(d.style, { position: 'fixed', top: '8vh', zIndex: '60', boxShadow: '0 10px 40px rgba(16, 38, 46, .35)' });
    const form = document.createElement('form');
    form.method = 'dialog';
    // The browser's own check of the e-mail field would block the submission silently.
    form.noValidate = true;
    const h = document.createElement('h2');
    h.id = 'dlgFicheClientTitre';
    const aide = document.createElement('p');
    aide.className = 'aide';
    const champs = document.createElement('div');
    const actions = document.createElement('div');
    actions.className = 'dlg-actions';
    const annuler = document.createElement('button');
    annuler.type = 'button';
    annuler.className = 'btn';
    const ok = document.createElement('button');
    ok.type = 'submit';
    ok.className = 'btn primaire';
    actions.append(annuler, ok);
    form.append(h, aide, champs, actions);
    d.append(form);
    document.body.append(d);
    return { d, form, h, aide, champs, annuler, ok };
  }

  function ficheClient() {
    const E = racine.QV_ECRAN;
    const F = racine.QV_FICHE_CLIENT;
    if (F && typeof F.completer === 'function') return Promise.resolve(F.completer(E.projet)).then((r) => r !== false, () => false);
    const numerotation = numerotationDisponible();
    const fiche = verifierFiche(E.projet, numerotation), manques = fiche.manques;
    if (!Object.keys(manques).length) return Promise.resolve(true);
    if (!dialogue) dialogue = construireDialogue();
    const D = dialogue;
    // An earlier request still open gives way to this one.
    if (D.fin) D.fin(false);
    const montres = new Set(Object.keys(manques));
    const remplir = (echecs, champs) => {
      D.h.textContent = T('Fiche client incomplète');
      D.aide.textContent = T('Complétez ces informations avant d’éditer le devis : elles sont nécessaires pour le transformer ensuite en facture.');
      D.annuler.textContent = T('Annuler');
      D.ok.textContent = T('Enregistrer et générer le PDF');
      D.champs.replaceChildren();
      const client = objet(E.projet.client);
      let premier = null;
      for (const [k, lib] of champs) {
        if (!montres.has(k)) continue;
        const l = document.createElement('label');
        l.className = 'champ large bloc';
        const s = document.createElement('span');
        s.className = 'lib';
        s.textContent = T(lib);
        const i = document.createElement('input');
        i.type = k === 'mail' ? 'email' : 'text';
        i.dataset.fiche = k;
        i.setAttribute('data-notr', 'donnee');
        i.value = txt(client[k]);
        l.append(s, i);
        if (echecs[k]) {
          const m = document.createElement('span');
          m.className = 'statut erreur';
          m.id = 'ficheMsg-' + k;
          m.textContent = T(echecs[k]);
          i.setAttribute('aria-invalid', 'true');
          i.setAttribute('aria-describedby', m.id);
          l.append(m);
          if (!premier) premier = i;
        }
        D.champs.append(l);
      }
      if (premier) premier.focus();
    };
    remplir(manques, fiche.champs);
    return new Promise((resolve) => {
      const fin = (r) => {
        D.fin = null;
        D.form.onsubmit = null;
        D.annuler.onclick = null;
        D.d.oncancel = null;
        D.d.onclose = null;
        if (D.d.open) D.d.close();
        resolve(r);
      };
      D.fin = fin;
      D.annuler.onclick = () => fin(false);
      D.d.oncancel = () => fin(false);
      // The close event of an earlier request comes in a task of its own and
      // may find this one already showing: only a dialog really closed ends it.
      D.d.onclose = () => { if (!D.d.open) fin(false); };
      D.form.onsubmit = (ev) => {
        ev.preventDefault();
        const p = E.projet;
        if (!p.client || typeof p.client !== 'object' || Array.isArray(p.client)) p.client = {};
        for (const i of D.champs.querySelectorAll('input[data-fiche]')) p.client[i.dataset.fiche] = i.value;
        // Saved even when still incomplete: what was typed is kept.
        try { if (typeof E.rafraichirFormulaire === 'function') E.rafraichirFormulaire(); } catch (e) { /* the form catches up at the next redraw */ }
        E.recalculer();
        const apres = verifierFiche(E.projet, numerotation), reste = apres.manques;
        if (!Object.keys(reste).length) { fin(true); return; }
        for (const k of Object.keys(reste)) montres.add(k);
        remplir(reste, apres.champs);
      };
      // Not modal: the page stays usable (another document button, the form).
      if (!D.d.open) D.d.show();
    });
  }

  // ---- 3D picture ---------------------------------------------------------------------
  // The preview draws it without blocking the page and keeps it while nothing
  // changes; a closed preview may not have built its scene yet.
  function photo3d() {
    const V = racine.QV_3D;
    try {
      if (!V || typeof V.instantane !== 'function') return Promise.resolve(null);
      if (typeof V.etat === 'function' && !V.etat().construit && typeof V.reconstruire === 'function') V.reconstruire();
      const p = typeof V.photo === 'function' ? V.photo(false) : V.instantane(false);
      return Promise.resolve(p).catch(() => null);
    } catch (e) { return Promise.resolve(null); }
  }
  // The installer's pointer or keyboard reaching the button starts the picture.
  function preparer(ev) {
    const b = ev.target && ev.target.closest ? ev.target.closest('#btnPdf') : null;
    if (b) photo3d();
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('pointerover', preparer, { passive: true });
    document.addEventListener('focusin', preparer);
  }
  // While the button is in sight, the preview draws the picture ahead once the
  // pool and the view have rested (a software renderer needs seconds for it).
  let boutonEnVue = false;
  function suivreBouton() {
    const b = typeof document !== 'undefined' && document.getElementById('btnPdf');
    const V = racine.QV_3D;
    if (!b || !V || typeof racine.IntersectionObserver !== 'function') return;
    new racine.IntersectionObserver((entrees) => {
      for (const e of entrees) boutonEnVue = e.isIntersecting;
    }).observe(b);
    V.photoVoulue = () => boutonEnVue;
  }
  if (typeof document !== 'undefined') {
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', suivreBouton);
    else suivreBouton();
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
    let suite = '';
    return ficheClient(devisSeul).then((complete) => {
      if (!complete) return false;
      const manquants = liste((E.calcul || {}).devis).filter((l) => l && l.prixVenteManquant);
      const PM = racine.QV_PRIX_MANQUANTS;
      return manquants.length && PM && typeof PM.demander === 'function' ? Promise.resolve(PM.demander(manquants)).then((ok) => ok !== false, () => false) : true;
    }).then((ok) => {
      if (!ok) return null;
      const aNumeroter = liste((E.calcul || {}).devis).length ? P.numeroter(E.projet) : Promise.resolve(null);
      return aNumeroter.then((num) => {
        // Only a number given now is told; an unchanged quote keeps its own quietly.
        if (num && num.numero && num.nouveau !== false) suite = ' · ' + T(num.nouvelleVersion ? 'Nouvelle version du devis {numero}' : 'Devis numéroté {numero}').replace('{numero}', num.numero);
        return (devisSeul ? Promise.resolve(null) : photo3d()).then((image) => {
          let g;
          try { g = generer(devisSeul, image); } catch (e) {
            dire(e && e.bloquant ? e.message : T('Le PDF n’a pas pu être généré.'), true);
            return null;
          }
          const blob = g.doc.output('blob');
          return P.enregistrer(g.nom, blob).then((r) => { dire(r.msg + (r.ok ? suite : ''), r.erreur); return r; });
        });
      }, (e) => {
        // A sign-in, network or storage-space failure speaks for itself.
        const raison = T(txt(e && e.message ? e.message : e));
        dire(e && e.brut ? raison : T('Le devis n’a pas pu être numéroté : {raison}').replace('{raison}', raison), true);
        return null;
      });
    }).finally(() => { enCours = false; });
  }

  racine.QV_DOCUMENTS = Object.assign(racine.QV_DOCUMENTS || {}, {
    pdfClient: () => action(false),
    pdfDevis: () => action(true),
  });
  P.genererClient = generer;
  P.manquesClient = manquesClient;
})(typeof window !== 'undefined' ? window : globalThis);
