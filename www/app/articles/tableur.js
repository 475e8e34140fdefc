// Spreadsheet and CSV files on the page side: reading a file the user chose
// (a workbook or a text file, told apart by their first bytes) into lines
// through the engine, and handing the files the engine writes to the
// downloads facade with their types. The imports of articles and price lists
// build on window.QV_TABLEUR.
(function (racine) {
  'use strict';

  const TYPES = {
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    csv: 'text/csv;charset=utf-8',
  };

  function moteurPret() {
    if (racine.QV_MOTEUR) return Promise.resolve(racine.QV_MOTEUR);
    if (racine.QV_MOTEUR_PRET) return racine.QV_MOTEUR_PRET;
    return Promise.reject(new Error('moteur indisponible'));
  }

  function echec(reponse) {
    const e = new Error(reponse.message || reponse.erreur);
    e.code = reponse.erreur;
    return e;
  }

  // A ZIP archive begins with a local header ("PK\x03\x04"), or is an empty
  // archive ("PK\x05\x06").
  function estClasseur(o) {
    return o.length >= 4 && o[0] === 0x50 && o[1] === 0x4b && ((o[2] === 3 && o[3] === 4) || (o[2] === 5 && o[3] === 6));
  }

  // Bytes of a file to {genre: "classeur"|"texte", lignes, encodage}: a
  // workbook's first sheet as tab-separated lines, or the non-blank lines of a
  // text file. Throws an Error whose message names the file; nothing else is
  // touched, so a failed read changes nothing the user had.
  function lireOctets(moteur, nom, octets) {
    if (estClasseur(octets)) {
      const r = moteur.appelerOctets('classeur-lire', { nom }, octets);
      if (r.erreur) throw echec(r);
      return { genre: 'classeur', lignes: r.texte === '' ? [] : r.texte.split('\n'), encodage: 'utf-8' };
    }
    const r = moteur.appelerOctets('texte-lire', { nom }, octets);
    if (r.erreur) throw echec(r);
    return { genre: 'texte', lignes: r.lignes, encodage: r.encodage };
  }

  function lireFichier(fichier) {
    const nom = fichier && fichier.name ? String(fichier.name) : '';
    const lecture = fichier && typeof fichier.arrayBuffer === 'function'
      ? fichier.arrayBuffer()
      : Promise.reject(new Error('pas un fichier'));
    return lecture.then(
      (tampon) => moteurPret().then((m) => lireOctets(m, nom, new Uint8Array(tampon))),
      () => { throw Object.assign(new Error('« ' + nom + ' » : le fichier n’a pas pu être lu.'), { code: 'lecture' }); },
    );
  }

  function octetsDeBase64(b64) {
    const bin = atob(b64);
    const o = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) o[i] = bin.charCodeAt(i);
    return o;
  }

  function telechargements() {
    let dl = null;
    try { dl = racine.quorin && typeof racine.quorin.use === 'function' ? racine.quorin.use('downloads') : null; } catch (e) { dl = null; }
    if (!dl || typeof dl.save !== 'function') throw Object.assign(new Error('enregistrement indisponible'), { code: 'telechargements' });
    return dl;
  }

  function enregistrer(nom, blob) {
    try { return Promise.resolve(telechargements().save({ filename: nom, data: blob })); } catch (e) { return Promise.reject(e); }
  }

  // Workbook of a table (rows of numbers and texts, the first row the header).
  function classeur(moteur, table) {
    const r = moteur.appeler('classeur-ecrire', { table });
    if (r.erreur) throw echec(r);
    return new Blob([octetsDeBase64(r.base64)], { type: TYPES.xlsx });
  }

  // CSV of a table in one of the dialects "articles", "stock", "autres".
  function csv(moteur, table, dialecte) {
    const r = moteur.appeler('csv-ecrire', { table, dialecte });
    return new Blob([r.texte], { type: TYPES.csv });
  }

  racine.QV_TABLEUR = {
    TYPES,
    estClasseur,
    lireOctets,
    lireFichier,
    classeur,
    csv,
    enregistrerClasseur(nom, table) {
      return moteurPret().then((m) => enregistrer(nom, classeur(m, table)));
    },
    enregistrerCsv(nom, table, dialecte) {
      return moteurPret().then((m) => enregistrer(nom, csv(m, table, dialecte)));
    },
  };
})(typeof window !== 'undefined' ? window : globalThis);
