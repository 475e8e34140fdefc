// Data sync between the account's devices: the current project, the
// suppliers and the imported catalogue, field by field. A field changed here
// is never overwritten by a received value before it has been sent; the
// server's revisions say what is new since the last exchange.
// Node tests drive `creerSynchro` with in-memory documents and the real server.
(function (racine) {
  'use strict';

  var MSG_MAJ_SERVEUR =
    'Serveur à mettre à jour : le stock reste sur cet appareil, rien n’est perdu. Il sera partagé dès la mise à jour du serveur.';
  var NOM_CHAMP = /^[A-Za-z0-9_]{1,60}$/;
  var ESSAIS_CONFLIT = 5;

  // cyrb53, seed 0, in base 36: change detection shared with the company record.
  function cyrb53(str, seed) {
    var h1 = 0xdeadbeef ^ (seed || 0);
    var h2 = 0x41c6ce57 ^ (seed || 0);
    for (var i = 0; i < str.length; i++) {
      var ch = str.charCodeAt(i);
      h1 = Math.imul(h1 ^ ch, 2654435761);
      h2 = Math.imul(h2 ^ ch, 1597334677);
    }
    h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507);
    h1 ^= Math.imul(h2 ^ (h2 >>> 13), 3266489909);
    h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507);
    h2 ^= Math.imul(h1 ^ (h1 >>> 13), 3266489909);
    return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36);
  }
  function empreinte(valeur) {
    return cyrb53(JSON.stringify(valeur) === undefined ? 'undefined' : JSON.stringify(valeur), 0);
  }

  // env: {requete (the account request function), lireEtat(), ecrireEtat(etat),
  //   champsLocaux() -> [{doc, champ, valeur}], appliquer(doc, champ, valeur) -> bool,
  //   fin(docsTouches), possible() (server address, token, sound space, online),
  //   saisieEnCours(), maintenant(), setTimeout, clearTimeout, maj()}
  function creerSynchro(env) {
    var etat = normaliser(env.lireEtat());
    var encours = false;
    var erreur = '';
    var statut = '';
    var minuteur = null;

    function normaliser(e) {
      var s = e && typeof e === 'object' ? e : {};
      return {
        actif: !!s.actif,
        rev: typeof s.rev === 'number' && s.rev >= 0 ? s.rev : 0,
        le: typeof s.le === 'string' ? s.le : '',
        vu: s.vu && typeof s.vu === 'object' ? s.vu : {},
        cas: !!s.cas,
      };
    }
    function stocker() {
      try {
        env.ecrireEtat(etat);
      } catch (e) {
        /* a refused write keeps the state in memory */
      }
    }
    function vuDe(doc, champ) {
      return etat.vu[doc] ? etat.vu[doc][champ] : undefined;
    }
    function noterVu(doc, champ, h) {
      if (!etat.vu[doc] || typeof etat.vu[doc] !== 'object') etat.vu[doc] = {};
      etat.vu[doc][champ] = h;
    }

    function locaux() {
      return env.champsLocaux().filter(function (c) {
        return c.valeur !== undefined && NOM_CHAMP.test(c.champ) && !(c.doc === 'metre' && c.champ === 'ent');
      });
    }
    function modifies() {
      return locaux().filter(function (c) {
        return empreinte(c.valeur) !== vuDe(c.doc, c.champ);
      });
    }

    function appliquer(champs, force) {
      var locauxModifies = {};
      if (!force) {
        modifies().forEach(function (c) {
          locauxModifies[c.doc + '.' + c.champ] = true;
        });
      }
      var touches = {};
      (champs || []).forEach(function (c) {
        if (!c || typeof c.doc !== 'string' || typeof c.champ !== 'string') return;
        var h = empreinte(c.valeur);
        if (h === vuDe(c.doc, c.champ)) return;
        if (c.doc === 'metre' && c.champ === 'ent') return;
        if (!force && locauxModifies[c.doc + '.' + c.champ]) return;
        if (env.appliquer(c.doc, c.champ, c.valeur)) {
          noterVu(c.doc, c.champ, h);
          touches[c.doc] = true;
        }
      });
      if (Object.keys(touches).length) env.fin(touches);
    }

    function lire() {
      return env.requete('/api/donnees?depuis=' + etat.rev).then(function (r) {
        appliquer(r.champs, false);
        if (typeof r.rev === 'number') etat.rev = r.rev;
        etat.cas = r.cas === true;
        stocker();
      });
    }

    function envoyer(essai) {
      return lire().then(function () {
        var champs = modifies().filter(function (c) {
          return c.doc !== 'stock' || etat.cas;
        });
        if (!champs.length) return null;
        var envoi = champs.map(function (c) {
          return { doc: c.doc, champ: c.champ, valeur: c.valeur };
        });
        return env.requete('/api/donnees', { corps: { base: etat.rev, champs: envoi } }).then(
          function () {
            champs.forEach(function (c) {
              noterVu(c.doc, c.champ, empreinte(c.valeur));
            });
            stocker();
            return lire();
          },
          function (e) {
            if (e && e.code === 'conflit_donnees' && essai < ESSAIS_CONFLIT) return envoyer(essai + 1);
            throw e;
          }
        );
      });
    }

    function echanger() {
      if (encours || !etat.actif || !env.possible()) return Promise.resolve(false);
      if (env.saisieEnCours()) {
        planifier(4000);
        return Promise.resolve(false);
      }
      encours = true;
      statut = 'encours';
      maj();
      return envoyer(0)
        .then(function () {
          etat.le = new Date(env.maintenant()).toISOString();
          stocker();
          erreur = '';
          statut = etat.cas ? '' : MSG_MAJ_SERVEUR;
          return true;
        })
        .catch(function (e) {
          // A revision the server does not know (its data was restored from
          // an older copy): read everything again; local changes still win.
          if (e && e.code === 'revision_future') {
            etat.rev = 0;
            stocker();
          }
          erreur = e && !e.reseau ? e.message : '';
          statut = '';
          return false;
        })
        .then(function (ok) {
          encours = false;
          maj();
          return ok;
        });
    }

    function planifier(delai) {
      if (minuteur !== null) env.clearTimeout(minuteur);
      minuteur = env.setTimeout(function () {
        minuteur = null;
        echanger();
      }, delai === undefined ? 3000 : delai);
    }

    // confirmer(message) -> bool: the user's choice when the account already holds data.
    function activer(confirmer) {
      return env.requete('/api/donnees?depuis=0').then(
        function (r) {
          etat.actif = true;
          etat.vu = {};
          etat.rev = typeof r.rev === 'number' ? r.rev : 0;
          etat.cas = r.cas === true;
          if (r.champs && r.champs.length && confirmer(
            'Votre compte contient déjà des données envoyées par un autre appareil.\n\nOK : les récupérer sur cet appareil (le métré en cours ici sera remplacé).\nAnnuler : garder celles de cet appareil et les envoyer au compte.'
          )) {
            appliquer(r.champs, true);
          }
          stocker();
          return echanger();
        },
        function (e) {
          etat.actif = false;
          stocker();
          throw e;
        }
      );
    }

    function desactiver(effacer) {
      etat.actif = false;
      stocker();
      if (!effacer) return Promise.resolve(true);
      return env.requete('/api/donnees/effacer', { corps: {} }).catch(function (e) {
        throw new Error('Effacement impossible pour le moment : ' + e.message);
      });
    }

    function maj() {
      try {
        env.maj();
      } catch (e) {
        /* redrawing the card must not break an exchange */
      }
    }

    return {
      echanger: echanger,
      planifier: planifier,
      activer: activer,
      desactiver: desactiver,
      etat: function () {
        return etat;
      },
      encours: function () {
        return encours;
      },
      modifies: function () {
        return modifies().length;
      },
      erreur: function () {
        return erreur;
      },
      statut: function () {
        return statut;
      },
    };
  }

  var api = { creerSynchro: creerSynchro, cyrb53: cyrb53, empreinte: empreinte, MSG_MAJ_SERVEUR: MSG_MAJ_SERVEUR };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else racine.QV_SYNCHRO = api;
})(typeof window !== 'undefined' ? window : globalThis);
