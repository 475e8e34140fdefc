// The account request function: every call to the service's server goes
// through it. It attaches the bearer token, adds the account number to data
// paths, and refuses to run (or to hand back an answer) when the sign-in
// changed under the page, so that an answer never touches another account's data.
// Node tests load it with their own fetch and storage.
(function (racine) {
  'use strict';

  var MSG_COMPTE_CHANGE = 'Compte changé : l’appli se recharge.';
  var MSG_RESEAU = 'Serveur injoignable : vérifiez la connexion Internet.';

  function echec(message, extra) {
    var e = new Error(message);
    for (var k in extra) e[k] = extra[k];
    return e;
  }

  function origineDe(adresse) {
    try {
      return new URL(adresse).origin;
    } catch (e) {
      return '';
    }
  }

  // env: {fetch, adresse() server base address, session() the stored sign-in
  // record, espace (the storage space), aJour() the space still current,
  // recharger(), setTimeout, clearTimeout}
  function creerRequete(env) {
    var rechargement = false;

    function compteChange() {
      if (!rechargement) {
        rechargement = true;
        try {
          env.recharger();
        } catch (e) {
          /* the refusal stands even if the reload cannot be asked for */
        }
      }
      return echec(MSG_COMPTE_CHANGE, { statut: 409, code: 'compte_change', reponse: { erreur: 'compte_change' } });
    }

    function session() {
      var s = env.session();
      return s && typeof s === 'object' ? s : {};
    }

    function espaceSain() {
      var e = env.espace || {};
      var s = session();
      return (
        !rechargement &&
        e.mode === 'compte' &&
        !!s.jeton &&
        String(s.client) === String(e.client) &&
        e.srv === origineDe(env.adresse()) &&
        String(s.gen) === String(e.gen) &&
        env.aJour()
      );
    }

    function verifier(donnees) {
      var e = env.espace || {};
      var s = session();
      if (rechargement || String(s.gen === undefined ? null : s.gen) !== String(e.gen === undefined ? null : e.gen) || !env.aJour()) {
        throw compteChange();
      }
      if (donnees && !espaceSain()) throw compteChange();
    }

    return function requete(chemin, options) {
      var o = options || {};
      var methode = o.methode || (o.corps === undefined ? 'GET' : 'POST');
      // Paths of the account's data: they carry the account number and need
      // the account's own storage space.
      var donnees = chemin.indexOf('/api/donnees') === 0 || chemin.indexOf('/api/pieces') === 0;
      try {
        verifier(donnees);
      } catch (e) {
        return Promise.reject(e);
      }
      var s = session();
      var corps = o.corps;
      if (donnees) {
        if (methode === 'GET') {
          chemin += (chemin.indexOf('?') >= 0 ? '&' : '?') + 'client=' + encodeURIComponent(String(s.client));
        } else {
          corps = Object.assign({}, corps || {}, { client: String(s.client) });
        }
      }
      var entetes = {};
      if (corps !== undefined) entetes['Content-Type'] = 'application/json';
      var jeton = o.jeton !== undefined ? o.jeton : s.jeton;
      if (jeton) entetes.Authorization = 'Bearer ' + jeton;
      if (o.idempotence) entetes['Idempotency-Key'] = o.idempotence;
      var controle = typeof AbortController === 'function' ? new AbortController() : null;
      var minuteur = env.setTimeout(function () {
        if (controle) controle.abort();
      }, o.delai || 15000);
      var texteCorps = corps === undefined ? undefined : JSON.stringify(corps);
      if (o.oublierCorps) o.corps = undefined;
      return env
        .fetch(String(env.adresse()).replace(/\/+$/, '') + chemin, {
          method: methode,
          headers: entetes,
          body: texteCorps,
          signal: controle ? controle.signal : undefined,
          cache: 'no-store',
        })
        .then(
          function (rep) {
            return rep.text().then(function (t) {
              var j;
              try {
                j = JSON.parse(t);
              } catch (e) {
                j = {};
              }
              if (!j || typeof j !== 'object') j = {};
              return { rep: rep, j: j };
            });
          },
          function () {
            throw echec(MSG_RESEAU, { reseau: true, statut: 0, reponse: {} });
          }
        )
        .then(function (x) {
          env.clearTimeout(minuteur);
          verifier(donnees);
          if (!x.rep.ok) {
            var m = typeof x.j.message === 'string' && x.j.message ? x.j.message : 'Erreur ' + x.rep.status;
            throw echec(m, { statut: x.rep.status, reponse: x.j, code: x.j.erreur });
          }
          return x.j;
        }, function (e) {
          env.clearTimeout(minuteur);
          throw e;
        });
    };
  }

  var api = { creerRequete: creerRequete, MSG_COMPTE_CHANGE: MSG_COMPTE_CHANGE, MSG_RESEAU: MSG_RESEAU };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else racine.QV_COMPTE_REQUETE = api;
})(typeof window !== 'undefined' ? window : globalThis);
