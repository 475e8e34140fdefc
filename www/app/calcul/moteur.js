// Starts the calculation engine (WebAssembly) and exposes it to the page as
// window.QV_MOTEUR once ready; window.QV_MOTEUR_PRET is the promise of it.
// Node tests load this file too, with the module bytes passed in.
(function (racine) {
  'use strict';

  function envelopper(M) {
    function versTas(texte) {
      const n = M.lengthBytesUTF8(texte) + 1;
      const p = M._malloc(n);
      M.stringToUTF8(texte, p, n);
      return p;
    }
    function appelerTexte(nom, texte) {
      const pn = versTas(String(nom));
      const pt = versTas(String(texte));
      try {
        return M.UTF8ToString(M._qv_appeler(pn, pt));
      } finally {
        M._free(pn);
        M._free(pt);
      }
    }
    return {
      appelerTexte,
      appeler(nom, args) {
        return JSON.parse(appelerTexte(nom, JSON.stringify(args === undefined ? {} : args)));
      },
    };
  }

  if (typeof module !== 'undefined' && module.exports) {
    module.exports = { envelopper };
  }
  if (typeof racine.createEngine === 'function' && typeof document !== 'undefined') {
    racine.QV_MOTEUR_PRET = racine.createEngine().then(function (M) {
      racine.QV_MOTEUR = envelopper(M);
      return racine.QV_MOTEUR;
    });
  }
})(typeof window !== 'undefined' ? window : globalThis);
