// The project record in the page: read from the storage space, repaired by
// the engine (entry "record"), kept live in memory and saved whole.
// window.QV_PROJET = {charger(), sauver(projet), projet(), cle()}; window.__S()
// returns the live record.
(function (racine) {
  'use strict';

  var CLE = 'quilventaro-v1';
  // Beside the record, the stored texts the repair could not keep whole: the
  // next save overwrites the record, and what the installer typed must not
  // vanish with it, nor with a second bad load. The newest copy is under the
  // suffix alone, the older ones under the suffix and their rank (2, 3...).
  var SUFFIXE_ILLISIBLE = '-illisible';
  var COPIES_ILLISIBLES = 5;
  var vivant = null;

  function objetSimple(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v);
  }
  function stockage() {
    try {
      return racine.localStorage || null;
    } catch (e) {
      return null;
    }
  }
  function cle() {
    return typeof racine.QVT_CLE === 'function' ? racine.QVT_CLE(CLE) : CLE;
  }
  function langue() {
    return typeof racine.QV_LANG === 'string' && racine.QV_LANG ? racine.QV_LANG : 'fr';
  }
  // A lone UTF-16 surrogate cannot cross into the engine as UTF-8; the whole
  // text would be refused for one broken character.
  function sansDemiPaires(t) {
    return t.replace(/[\ud800-\udbff][\udc00-\udfff]|[\ud800-\udfff]/g, function (m) {
      return m.length === 2 ? m : '\ufffd';
    });
  }

  function cleIllisible(rang) {
    return cle() + SUFFIXE_ILLISIBLE + (rang > 1 ? '-' + rang : '');
  }

  function garderIllisible(st, texte, avis) {
    if (racine.console && console.info) console.info('Projet enregistré repris avec corrections :', avis.join(' '));
    if (!st) return;
    try {
      var copies = [];
      for (var rang = 1; rang <= COPIES_ILLISIBLES; rang++) {
        var c = st.getItem(cleIllisible(rang));
        if (c !== null) copies.push(c);
      }
      if (copies[0] === texte) return;
      // The same text loaded again moves to the front instead of taking a second place.
      var liste = [texte].concat(copies.filter(function (c) {
        return c !== texte;
      })).slice(0, COPIES_ILLISIBLES);
      // From the oldest place to the newest: each write replaces a copy that is
      // already one place further, so a full storage stopping it halfway
      // loses nothing that was kept.
      for (var i = liste.length - 1; i >= 0; i--) {
        if (st.getItem(cleIllisible(i + 1)) !== liste[i]) st.setItem(cleIllisible(i + 1), liste[i]);
      }
    } catch (e) {
      /* a full storage keeps the copies it holds */
    }
  }

  // Once the engine is ready (window.QV_MOTEUR). Missing key, unreadable text
  // or unavailable storage: the defaults.
  function charger() {
    var st = stockage();
    var texte = null;
    if (st) {
      try {
        texte = st.getItem(cle());
      } catch (e) {
        texte = null;
      }
    }
    var M = racine.QV_MOTEUR;
    var r = null;
    if (M && typeof M.appeler === 'function') {
      try {
        r = M.appeler('record', { projet: texte === null ? null : sansDemiPaires(String(texte)), lang: langue(), details: true });
      } catch (e) {
        r = null;
      }
    }
    var p = r && objetSimple(r.projet) ? r.projet : null;
    if (!p) {
      // Without the engine nothing can be repaired: what the page reads itself.
      p = {};
      try {
        var lu = JSON.parse(texte);
        if (objetSimple(lu)) p = lu;
      } catch (e) {
        /* the defaults come with the engine */
      }
    } else if (texte !== null && Array.isArray(r.warns) && r.warns.length) {
      garderIllisible(st, texte, r.warns);
    }
    vivant = p;
    return p;
  }

  // Writes the whole record. A full or unavailable storage is ignored: the
  // record stays in memory. True when it was written.
  function sauver(projet) {
    if (objetSimple(projet)) vivant = projet;
    if (!vivant) return false;
    var st = stockage();
    if (!st) return false;
    try {
      st.setItem(cle(), JSON.stringify(vivant));
      return true;
    } catch (e) {
      return false;
    }
  }

  racine.QV_PROJET = Object.freeze({
    charger: charger,
    sauver: sauver,
    projet: function () {
      return vivant;
    },
    cle: cle,
  });
  racine.__S = function () {
    return vivant;
  };
})(typeof window !== 'undefined' ? window : globalThis);
