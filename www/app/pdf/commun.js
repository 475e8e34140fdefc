// What every customer document shares: the text filter of the standard PDF
// font, colours, the company's display name and identity lines, the quote
// header block and table header (the invoices reuse both), amounts in the
// locale, the file name and saving through the downloads facade.
(function (racine) {
  'use strict';

  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const T = (s) => (typeof racine.QV_T === 'function' ? racine.QV_T(s) : s);
  const loc = () => racine.QV_LOC || 'fr-FR';
  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : {});

  // The standard Helvetica covers Latin-1 only: a few signs get a readable
  // spelling, a few typographic ones are kept (the writer maps them), the
  // rest is dropped rather than printed as garbage.
  const REMPLACE = { '\u00a0': ' ', '\u202f': ' ', 'œ': 'oe', 'Œ': 'OE', '√': 'rac', 'π': 'pi', '∑': 'S', 'Σ': 'S', 'ₖ': 'k', '≥': '>=', '≤': '<=' };
  const GARDE = new Set(['€', '–', '—', '’', '‘', '“', '”', '„', '…', '•']);
  function filtrer(s) {
    let out = '';
    for (const ch of txt(s)) {
      if (REMPLACE[ch] !== undefined) out += REMPLACE[ch];
      else if (ch.codePointAt(0) <= 0xff || GARDE.has(ch)) out += ch;
    }
    return out;
  }

  const COUL = {
    encre: [16, 38, 46], discret: [90, 110, 117], trait: [213, 222, 225], bleuClair: [225, 239, 245], bleu: [23, 115, 154],
    marine: [24, 43, 73], or: [184, 146, 82], clair: [244, 246, 249], gris: [96, 108, 124], blanc: [255, 255, 255],
  };

  // Amounts and figures in the interface locale.
  const formats = {};
  const fmt = (cle, f) => formats[cle + loc()] || (formats[cle + loc()] = f());
  const fini = (x) => (typeof x === 'number' && isFinite(x) ? x : Number(x) || 0);
  const eur = (x) => fmt('e', () => new Intl.NumberFormat(loc(), { style: 'currency', currency: 'EUR' })).format(fini(x));
  const num = (x, d = 2) => fmt('n' + d, () => new Intl.NumberFormat(loc(), { minimumFractionDigits: d, maximumFractionDigits: d })).format(fini(x));
  const qte = (x, unite) => num(x, unite === 'm²' || unite === 'ml' ? 2 : 0);
  // A calendar date read at noon so that no time zone moves it to another day.
  function dateDoc(client) {
    const d = /^\d{4}-\d{2}-\d{2}$/.test(txt(objet(client).date)) ? new Date(objet(client).date + 'T12:00:00') : new Date();
    return isNaN(d) ? new Date().toLocaleDateString(loc()) : d.toLocaleDateString(loc());
  }
  function dateFichier(client) {
    const d = txt(objet(client).date);
    if (d) return d;
    const n = new Date();
    const p = (k) => String(k).padStart(2, '0');
    return n.getFullYear() + '-' + p(n.getMonth() + 1) + '-' + p(n.getDate());
  }

  // Figures of the document from the engine.
  function montants(projet, calcul) {
    const M = racine.QV_MOTEUR;
    const r = M && typeof M.appeler === 'function' ? M.appeler('pdf-montants', { projet, calcul }) : null;
    if (!r || typeof r !== 'object' || r.erreur) throw new Error('montants indisponibles');
    return r;
  }

  // French puts a blank before the colon; the other languages do not.
  const dp = () => (racine.QV_LANG && racine.QV_LANG !== 'fr' ? ': ' : ' : ');
  // "Chantier : {address}", the word translated, the address as typed.
  const ligneChantier = (client) => (txt(objet(client).chantier).trim() ? T('Chantier') + dp() + txt(client.chantier).trim() : '');

  const joindre = (parts, sep) => parts.map(txt).map((s) => s.trim()).filter(Boolean).join(sep);
  const coordonnees = (o) => joindre([joindre([o.adr], ''), txt(o.ville), o.tel, o.mail], ' · ');
  function rcs(ent) { return joindre(['RCS', ent.rcs, ent.siret], ' ').replace(/\s+/g, ' '); }
  // Identity line of the legal mentions and the footers.
  function identite(ent, nom, avecAssureur) {
    const parts = [nom];
    if (txt(ent.capital).trim()) parts.push(T('au capital de {capital}').replace('{capital}', txt(ent.capital).trim()));
    if (txt(ent.siret).trim()) parts.push(rcs(ent));
    if (txt(ent.ape).trim()) parts.push('APE ' + txt(ent.ape).trim());
    if (txt(ent.tvaintra).trim()) parts.push(T('TVA') + ' ' + txt(ent.tvaintra).trim());
    if (avecAssureur && txt(ent.assur).trim()) parts.push(T('RC décennale {assureur}').replace('{assureur}', txt(ent.assur).split(',')[0].trim()));
    return joindre(parts, ' · ');
  }

  // A small writer over jsPDF: filtered texts, colours by name, wrapping.
  function ecrivain(doc) {
    const w = {
      doc,
      police(taille, gras, couleur) {
        doc.setFont('helvetica', gras ? 'bold' : 'normal');
        doc.setFontSize(taille);
        doc.setTextColor(...(Array.isArray(couleur) ? couleur : COUL[couleur || 'encre']));
      },
      texte(s, x, y, o) { doc.text(Array.isArray(s) ? s.map(filtrer) : filtrer(s), x, y, o || {}); },
      lignes(s, largeur) { return doc.splitTextToSize(filtrer(s), largeur); },
      largeur(s) { return doc.getTextWidth(filtrer(s)); },
      remplir(c) { doc.setFillColor(...(Array.isArray(c) ? c : COUL[c])); },
      tracer(c, e) { doc.setDrawColor(...(Array.isArray(c) ? c : COUL[c])); if (e !== undefined) doc.setLineWidth(e); },
    };
    return w;
  }

  function imageLogo(doc, ent) {
    const logo = txt(ent.logo);
    if (!logo.startsWith('data:image/')) return null;
    try {
      const p = doc.getImageProperties(logo);
      if (!p || !p.width || !p.height) return null;
      return { data: logo, l: p.width, h: p.height, type: /^data:image\/jpe?g/i.test(logo) ? 'JPEG' : 'PNG' };
    } catch (e) { return null; }
  }
  function poserImage(doc, im, x, y, l, h) {
    try { doc.addImage(im.data, im.type, x, y, l, h); return true; } catch (e) { return false; }
  }

  // Quote header block (also the invoices'). `titre` is "DEVIS" or the
  // invoice's title, `refs` the reference rows [[label, value]].
  function enteteDevis(w, o) {
    const { doc } = w;
    const ent = objet(o.ent), client = objet(o.client);
    let yEnt = 18;
    const logo = imageLogo(doc, ent);
    if (logo) {
      let h = 24, l = 24 * logo.l / logo.h;
      if (l > 46) { l = 46; h = 46 * logo.h / logo.l; }
      if (poserImage(doc, logo, 14, 14, l, h)) yEnt = 14 + h + 6;
    }
    w.police(12, true, 'marine');
    const nom = w.lignes(o.nom || T('Votre entreprise'), 92);
    w.texte(nom, 14, yEnt);
    let y = yEnt + nom.length * 5;
    w.police(8.8, false, 'gris');
    const tvaintra = txt(ent.tvaintra).trim();
    const legal = joindre([txt(ent.siret).trim() ? 'SIRET ' + txt(ent.siret).trim() : '', tvaintra ? T('TVA') + ' ' + tvaintra : ''], ' · ');
    for (const l of [coordonnees(ent), txt(ent.site).trim(), legal]) {
      if (!l) continue;
      for (const s of w.lignes(l, 92)) { w.texte(s, 14, y); y += 4.2; }
    }
    let taille = 24;
    w.police(taille, true, 'marine');
    while (taille > 8 && w.largeur(o.titre) > 92) { taille -= 1; w.police(taille, true, 'marine'); }
    w.texte(o.titre, 196, 23, { align: 'right' });
    w.remplir('or');
    doc.rect(160, 26.5, 36, 0.9, 'F');
    let yr = 34;
    for (const [lib, val] of o.refs) {
      w.police(8.5, false, 'gris');
      w.texte(lib, 150, yr);
      w.police(9, true, 'encre');
      w.texte(val, 196, yr, { align: 'right' });
      yr += 4.8;
    }
    // Client box.
    const yc = Math.max(yr - 4.8 + 2, 48);
    const lignes = [];
    lignes.push({ t: txt(client.nom).trim() || T('Client'), f: [10, true, 'encre'] });
    for (const l of [txt(client.adr).trim(), txt(client.ville).trim(), joindre([client.tel, client.mail], ' · ')]) if (l) lignes.push({ t: l, f: [9, false, 'encre'] });
    if (ligneChantier(client)) lignes.push({ t: ligneChantier(client), f: [8.5, false, 'gris'] });
    const hc = 10 + 4.6 * lignes.length;
    w.remplir('clair');
    doc.rect(112, yc, 84, hc, 'F');
    w.remplir('marine');
    doc.rect(112, yc, 1.2, hc, 'F');
    w.police(7.5, true, 'gris');
    w.texte(T('CLIENT'), 116, yc + 5);
    let yl = yc + 10;
    for (const l of lignes) { w.police(...l.f); w.texte(w.lignes(l.t, 76)[0], 116, yl); yl += 4.6; }
    return Math.max(y, yc + hc) + 8;
  }

  // Table header of the quote and the invoices.
  const COLONNES = [['Désignation', 17, 'left'], ['Qté', 105, 'right'], ['Unité', 108, 'left'], ['PU HT', 132, 'right'], ['Total HT', 154, 'right'], ['TVA', 169, 'right'], ['Total TTC', 193, 'right']];
  function enteteTableau(w, y) {
    w.remplir('marine');
    w.doc.rect(14, y, 182, 7.5, 'F');
    w.police(8.5, true, 'blanc');
    for (const [t, x, a] of COLONNES) w.texte(T(t), x, y + 5, { align: a });
    return y + 7.5;
  }

  // File name with <client> and <date> as the CSV export forms them.
  function nomFichier(prefixe, client) {
    const nom = txt(objet(client).nom).normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
    return prefixe + '-' + (nom || 'client') + '-' + dateFichier(client) + '.pdf';
  }

  // Saving: resolves with the message to show and whether it is an error.
  function enregistrer(nom, blob) {
    let dl = null;
    try { dl = racine.quorin && typeof racine.quorin.use === 'function' ? racine.quorin.use('downloads') : null; } catch (e) { dl = null; }
    if (!dl || typeof dl.save !== 'function') return Promise.resolve({ msg: T('L’enregistrement de fichiers n’est pas disponible dans cette vue.'), erreur: true });
    let p;
    try { p = Promise.resolve(dl.save({ filename: nom, data: blob })); } catch (e) { p = Promise.reject(e); }
    return p.then(() => ({ msg: T('PDF enregistré'), ok: true }), (e) => {
      const n = e && e.name;
      if (n === 'AbortError') return { msg: T('Enregistrement annulé') };
      if (n === 'InvalidStateError') return { msg: T('Une demande est déjà ouverte'), erreur: true };
      return { msg: T('Le PDF n’a pas pu être enregistré ici.'), erreur: true };
    });
  }

  // Numbering towards the quotes register. Without a configured server the
  // document is made on the device alone and nothing happens here; the
  // register, when present, resolves {numero, nouvelleVersion} or rejects
  // with the reason to show.
  function numeroter(projet) {
    const R = racine.QV_REGISTRE_DEVIS;
    if (!R || typeof R.configure !== 'function' || !R.configure() || typeof R.numeroter !== 'function') return Promise.resolve(null);
    return Promise.resolve(R.numeroter(projet));
  }

  racine.QV_PDF = Object.assign(racine.QV_PDF || {}, {
    filtrer, COUL, eur, num, qte, dateDoc, montants, joindre, coordonnees, identite, ecrivain, imageLogo, poserImage,
    enteteDevis, enteteTableau, nomFichier, enregistrer, numeroter, objet, txt, T, dp, ligneChantier,
  });
})(typeof window !== 'undefined' ? window : globalThis);
