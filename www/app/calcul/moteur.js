// Starts the calculation engine (WebAssembly) and exposes it to the page as
// window.QV_MOTEUR once ready; window.QV_MOTEUR_PRET is the promise of it.
// Node tests load this file too, with the module bytes passed in.
(function (racine) {
  'use strict';

  // `signaler(nom, message)`, when given, hears every error answer of the
  // engine ({"erreur": ...}): the page writes it to the console, where the
  // browser tests look for it. A caller whose entry refuses the user's input
  // that way (a backup that is not one, a tariff out of bounds) says so with
  // { refus: true }, and its refusals are not reported.
  function envelopper(M, signaler) {
    // One engine context for the life of the page, made here, named in every
    // call: the reference data an entry loads into it (the article list and
    // the supplier record, the register's quotes) stays there for the later
    // calls, which then need not send it again.
    const contexte = typeof M._qv_contexte_nouveau === 'function' ? M._qv_contexte_nouveau() : 0;
    const appelNatif = contexte
      ? (pn, pt) => M._qv_appeler_dans(contexte, pn, pt)
      : (pn, pt) => M._qv_appeler(pn, pt);
    const appelOctets = contexte
      ? (pn, pa, po, n) => M._qv_appeler_octets_dans(contexte, pn, pa, po, n)
      : (pn, pa, po, n) => M._qv_appeler_octets(pn, pa, po, n);
    // The texts cross as UTF-8 through the browser's own encoder and decoder
    // when the module gives its memory and the answer's length (an answer of
    // the calculation is tens of kilobytes, at every keystroke).
    const encodeur = typeof TextEncoder === 'function' ? new TextEncoder() : null;
    const decodeur = typeof TextDecoder === 'function' ? new TextDecoder() : null;
    const direct = () => !!(M.HEAPU8 && typeof M._qv_longueur === 'function');
    function versTas(texte) {
      if (encodeur && direct()) {
        const n = 3 * texte.length + 1;
        const p = M._malloc(n);
        const { written } = encodeur.encodeInto(texte, M.HEAPU8.subarray(p, p + n - 1));
        M.HEAPU8[p + written] = 0;
        return p;
      }
      const n = M.lengthBytesUTF8(texte) + 1;
      const p = M._malloc(n);
      M.stringToUTF8(texte, p, n);
      return p;
    }
    function lire(p) {
      if (decodeur && direct()) return decodeur.decode(M.HEAPU8.subarray(p, p + M._qv_longueur()));
      return M.UTF8ToString(p);
    }
    function appelerTexte(nom, texte, options) {
      const pn = versTas(String(nom));
      const pt = versTas(String(texte));
      try {
        const r = lire(appelNatif(pn, pt));
        if (signaler && !(options && options.refus) && r.startsWith('{"erreur":')) {
          let message = r;
          try {
            const o = JSON.parse(r);
            if (o && typeof o.erreur === 'string') message = o.erreur;
          } catch (e) { /* the text itself is the message */ }
          signaler(String(nom), message);
        }
        return r;
      } finally {
        M._free(pn);
        M._free(pt);
      }
    }
    // Entries that read a file take its bytes through the module's memory
    // (a price list of a few megabytes would triple as base64 inside JSON).
    function appelerOctets(nom, args, octets) {
      const n = octets.length;
      const po = M._malloc(Math.max(1, n));
      if (!po) throw new Error('mémoire du moteur épuisée');
      M.HEAPU8.set(octets, po);
      const pn = versTas(String(nom));
      const pa = versTas(JSON.stringify(args === undefined ? {} : args));
      try {
        return JSON.parse(lire(appelOctets(pn, pa, po, n)));
      } finally {
        M._free(pn);
        M._free(pa);
        M._free(po);
      }
    }
    return {
      appelerTexte,
      appelerOctets,
      appeler(nom, args, options) {
        return JSON.parse(appelerTexte(nom, JSON.stringify(args === undefined ? {} : args), options));
      },
    };
  }

  // The beginning of the console line of an engine error (tests/browser/lib.mjs looks for it).
  const PREFIXE_ERREUR = '[moteur] erreur de l\'entrée ';

  if (typeof module !== 'undefined' && module.exports) {
    module.exports = { envelopper, PREFIXE_ERREUR };
  }
  if (typeof racine.createEngine === 'function' && typeof document !== 'undefined') {
    racine.QV_MOTEUR_PRET = racine.createEngine().then(function (M) {
      racine.QV_MOTEUR = envelopper(M, function (nom, message) {
        console.error(PREFIXE_ERREUR + nom + ' : ' + message);
      });
      return racine.QV_MOTEUR;
    });
  }
})(typeof window !== 'undefined' ? window : globalThis);
