// The company record kept identical on the account's devices, field by field,
// through its own exchange with the server (compare-and-set on the record's
// revision: a stale write is refused with 409 and tried again). The local
// record is never emptied: fields are replaced only by the server's agreed
// values, and typing during an exchange wins over them.
(function (racine) {
  'use strict';

  var empreinte =
    (racine.QV_SYNCHRO && racine.QV_SYNCHRO.empreinte) ||
    (typeof module !== 'undefined' && module.exports ? require('./synchro.js').empreinte : null);

  function objetSimple(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v);
  }
  function empreintes(fiche) {
    var h = {};
    Object.keys(fiche).forEach(function (k) {
      h[k] = empreinte(fiche[k]);
    });
    return h;
  }

  // env: {requete, client(), fiche() the live record, remplacer(fiche),
  //   defauts() the company defaults, lireBase(), ecrireBase(base),
  //   sauverAvant(fiche) -> bool, possible(), saisieEnCours(), apresAccord(),
  //   setTimeout, clearTimeout, setInterval}
  function creerSynchroEntreprise(env) {
    var encours = false;
    var minuteur = null;
    var synchronise = false;

    function aContenu(fiche) {
      var d = env.defauts();
      return Object.keys(fiche || {}).some(function (k) {
        var v = fiche[k];
        return typeof v === 'string' && v.trim() !== '' && v !== d[k] && v !== 'aucun';
      });
    }

    function planifier(delai) {
      if (minuteur !== null) env.clearTimeout(minuteur);
      minuteur = env.setTimeout(function () {
        minuteur = null;
        echanger();
      }, delai === undefined ? 1500 : delai);
    }

    function echanger() {
      if (encours || !env.possible()) return Promise.resolve(false);
      if (env.saisieEnCours()) {
        planifier(2500);
        return Promise.resolve(false);
      }
      encours = true;
      var copie = JSON.parse(JSON.stringify(env.fiche() || {}));
      var hCopie = empreintes(copie);
      var client = String(env.client());
      return env
        .requete('/api/entreprise?client=' + encodeURIComponent(client))
        .then(function (lu) {
          if (env.saisieEnCours()) {
            planifier(2500);
            return false;
          }
          var serveur = objetSimple(lu.fiche) ? lu.fiche : {};
          var revision = typeof lu.revision === 'number' ? lu.revision : 0;
          var base = env.lireBase();
          var envoi = {};
          if (objetSimple(base)) {
            Object.keys(hCopie).forEach(function (k) {
              if (hCopie[k] !== base[k]) envoi[k] = copie[k];
            });
            Object.keys(base).forEach(function (k) {
              if (!(k in copie)) envoi[k] = '';
            });
          } else if (!aContenu(serveur) && aContenu(copie)) {
            envoi = copie;
          }
          var suite = Promise.resolve({ fiche: serveur, revision: revision });
          if (Object.keys(envoi).length) {
            suite = env.requete('/api/entreprise', {
              corps: { client: client, revision: revision, fiche: Object.assign({}, serveur, envoi) },
            });
          }
          return suite.then(function (r) {
            var accordServeur = objetSimple(r.fiche) ? r.fiche : {};
            var courant = env.fiche() || {};
            var pendant = {};
            Object.keys(courant).forEach(function (k) {
              if (empreinte(courant[k]) !== hCopie[k]) pendant[k] = courant[k];
            });
            var nouvelleBase;
            if (aContenu(accordServeur)) {
              var accord = Object.assign({}, env.defauts(), accordServeur);
              if (!objetSimple(base) && aContenu(copie) && JSON.stringify(empreintes(copie)) !== JSON.stringify(empreintes(Object.assign({}, copie, accord)))) {
                if (!env.sauverAvant(copie)) return false;
              }
              nouvelleBase = empreintes(accord);
              var nouvelle = Object.assign({}, accord, pendant);
              if (JSON.stringify(nouvelle) !== JSON.stringify(courant)) env.remplacer(nouvelle);
            } else {
              nouvelleBase = empreintes(courant);
            }
            env.ecrireBase(nouvelleBase);
            synchronise = true;
            if (env.apresAccord) env.apresAccord();
            return true;
          });
        })
        .catch(function (e) {
          if (e && e.statut === 409 && e.code !== 'compte_change') planifier(1800);
          return false;
        })
        .then(function (ok) {
          encours = false;
          return ok;
        });
    }

    function differe() {
      var base = env.lireBase();
      if (!objetSimple(base) || !synchronise) return true;
      var h = empreintes(env.fiche() || {});
      return Object.keys(h).some(function (k) {
        return h[k] !== base[k];
      });
    }

    function demarrer() {
      planifier(0);
      env.setInterval(function () {
        if (differe()) planifier();
      }, 5000);
      env.setInterval(function () {
        planifier();
      }, 120000);
    }

    return { echanger: echanger, planifier: planifier, demarrer: demarrer, differe: differe };
  }

  var api = { creerSynchroEntreprise: creerSynchroEntreprise };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else racine.QV_SYNCHRO_ENTREPRISE = api;
})(typeof window !== 'undefined' ? window : globalThis);
