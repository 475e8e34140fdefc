// Export of the quote lines: a CSV file through the downloads facade, and the
// same rows copied to the clipboard. The row building is pure so that it can
// be checked outside the page.
(function (racine) {
  'use strict';

  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const UNITES = { u: 'U', marche: 'U', forfait: 'U', km: 'U', ml: 'ML', 'm²': 'M2' };

  // A text cell a spreadsheet would read as a formula gets a leading apostrophe.
  function neutraliser(s) {
    s = txt(s);
    return /^[=+\-@\t\r]/.test(s) ? "'" + s : s;
  }

  // Rows of the export: header, then one row per line in section order, an
  // empty row between two sections. `o` gives T, the displayed code, the
  // number writer (decimals → text in the locale, no grouping) and the rate.
  function rangees(sections, o) {
    const T = o.T || ((s) => s);
    const n = o.nombre;
    const out = [['Section', 'Article', 'Désignation', 'Qté', 'U', 'Pu HT', 'Remise %', 'Total HT', 'TVA'].map(T)];
    sections.forEach((s, k) => {
      if (k > 0) out.push(['', '', '', '', '', '', '', '', '']);
      for (const l of s.lignes) {
        const u = txt(l.unite);
        out.push([
          neutraliser(T(txt(s.nom))),
          neutraliser(o.code(l)),
          neutraliser(l.extra ? txt(l.lib) : T(txt(l.lib))),
          n(Number(l.qte) || 0, u === 'm²' || u === 'ml' ? 2 : 0),
          neutraliser(UNITES[u] || u),
          n(Number(l.pu) || 0, 2),
          '0,00',
          n(Number(l.tot) || 0, 2),
          neutraliser(txt(o.tva)),
        ]);
      }
    });
    return out;
  }

  function champCsv(s) {
    s = txt(s);
    return /[;"\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
  }
  const versCsv = (rows) => '\uFEFF' + rows.map((r) => r.map(champCsv).join(';') + '\r\n').join('');
  const versTsv = (rows) => rows.map((r) => r.map((c) => txt(c).replace(/[\t\r\n]+/g, ' ')).join('\t')).join('\n');

  // "Devis-PVC-{client}-{date}.csv" with the name cleaned for a file system.
  function nettoyerNom(s) {
    return txt(s).normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '');
  }
  function nomFichier(prefixe, nomClient, date, ext) {
    return prefixe + '-' + (nettoyerNom(nomClient) || 'client') + '-' + txt(date) + '.' + ext;
  }

  const pur = { rangees, versCsv, versTsv, nomFichier, nettoyerNom, neutraliser };
  if (typeof module !== 'undefined' && module.exports) module.exports = pur;
  if (typeof document === 'undefined') return;

  const E = racine.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  Object.assign(E, { exportPur: pur });

  function lignes() {
    return rangees(E.sections(E.calcul || {}), { T, code: E.codeAffiche, nombre: E.numBrut, tva: E.projet.tva });
  }

  // Lines lacking a sale price for a professional client are priced first, by
  // the client pricing when it is present.
  let enCours = false;
  function avantExport() {
    const manquants = (Array.isArray(E.calcul.devis) ? E.calcul.devis : []).filter((l) => l && l.prixVenteManquant);
    const P = racine.QV_PRIX_MANQUANTS;
    if (!manquants.length || !P || typeof P.demander !== 'function') return Promise.resolve(true);
    return Promise.resolve(P.demander(manquants)).then((ok) => ok !== false, () => false);
  }
  function garde(action) {
    return () => {
      if (enCours) return;
      const msg = $('msgExport');
      if (E.calcul && E.calcul.devisPoseIncomplet === true) { E.statut(msg, E.textesMode.bloquant(), 4000, true); return; }
      enCours = true;
      avantExport().then((ok) => {
        enCours = false;
        if (ok) action();
      }, () => { enCours = false; });
    };
  }

  function enregistrerCsv() {
    const msg = $('msgExport');
    let dl = null;
    try { dl = racine.quorin && typeof racine.quorin.use === 'function' ? racine.quorin.use('downloads') : null; } catch (e) { dl = null; }
    if (!dl || typeof dl.save !== 'function') { E.statut(msg, T('L’enregistrement de fichiers n’est pas disponible dans cette vue.'), 4000, true); return; }
    const client = E.projet.client || {};
    const nom = nomFichier('Devis-PVC', client.nom, client.date || E.aujourdhui(), 'csv');
    const data = new Blob([versCsv(lignes())], { type: 'text/csv;charset=utf-8' });
    let promesse;
    try { promesse = Promise.resolve(dl.save({ filename: nom, data })); } catch (e) { promesse = Promise.reject(e); }
    promesse.then(() => E.statut(msg, T('Fichier CSV enregistré'), 4000), (e) => {
      const n = e && e.name;
      if (n === 'AbortError') E.statut(msg, T('Enregistrement annulé'), 4000);
      else if (n === 'InvalidStateError') E.statut(msg, T('Une demande est déjà ouverte'), 4000, true);
      else E.statut(msg, T('Le fichier n’a pas pu être enregistré ici.'), 4000, true);
    });
  }

  function copier() {
    const texte = versTsv(lignes());
    const zone = $('copieTexte');
    const repli = () => {
      zone.value = texte;
      zone.hidden = false;
      zone.focus();
      zone.select();
    };
    const msg = $('msgExport');
    let p;
    try { p = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(texte) : Promise.reject(new Error('presse-papiers')); } catch (e) { p = Promise.reject(e); }
    p.then(() => { zone.hidden = true; E.statut(msg, T('Lignes copiées'), 2200); }, repli);
  }

  E.initExport = () => {
    $('btnCsv').addEventListener('click', garde(enregistrerCsv));
    $('btnCopier').addEventListener('click', garde(copier));
  };
})(typeof window !== 'undefined' ? window : globalThis);
