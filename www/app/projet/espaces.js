// Storage spaces. Several accounts (and the person working without one) may
// share this device's local storage; each works in its own set of keys. The
// space is decided once, before the application runs, and never switched in
// place: anything that changes it reloads the page.
// Plain synchronous script: it runs before the engine is ready. Node tests load
// it too and drive `creerEspaces` with an in-memory storage.
(function (racine) {
  'use strict';

  var SESSION = 'quilventaro-abonnement';
  var REG = 'qvt-espaces';
  var ANON = 'qvt|anonyme|';
  var PAR_COMPTE = Object.freeze([
    'quilventaro-v1',
    'quilventaro-catalogue',
    'quilventaro-fournisseurs',
    'quilventaro-cles',
    'quilventaro-synchro',
    'quilventaro-stock',
    'quilventaro-inventaire',
    'quilventaro-stock-journal',
  ]);
  // Scoped too, but never counted, copied, downloaded nor attached.
  var AUTRES_CLES_PORTEES = [
    'quilventaro-preferences-poseur',
    'quilventaro-facturation',
    'tovelisk-entreprise-compte-v1',
    'tovelisk-entreprise-compte-v1-avant-recuperation',
  ];
  var DRAPEAU_COMPTE = 'qvt-rouvrir-compte';

  function objetSimple(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v);
  }
  function propre(o, k) {
    return Object.prototype.hasOwnProperty.call(o, k);
  }

  // env: {stockage, session (per-window storage), maintenant() in ms, recharger()}
  function creerEspaces(env) {
    var st = env.stockage;

    function lire(cle) {
      try {
        var t = st ? st.getItem(cle) : null;
        return t === null || t === undefined ? null : JSON.parse(t);
      } catch (e) {
        return null;
      }
    }
    function ecrire(cle, valeur) {
      try {
        st.setItem(cle, JSON.stringify(valeur));
        return true;
      } catch (e) {
        return false;
      }
    }
    function present(cle) {
      try {
        return !!st && st.getItem(cle) !== null;
      } catch (e) {
        return false;
      }
    }
    function iso(ms) {
      return new Date(ms).toISOString();
    }

    function indiceDe(rec) {
      var r = objetSimple(rec) ? rec : {};
      var i = { email: typeof r.email === 'string' ? r.email : '' };
      if ((typeof r.client === 'string' && r.client !== '') || (typeof r.client === 'number' && isFinite(r.client))) {
        i.client = String(r.client);
      }
      if (typeof r.raison_sociale === 'string' && r.raison_sociale.trim()) i.raison_sociale = r.raison_sociale;
      return i;
    }

    function registreValide(r) {
      return objetSimple(r) && r.v === 1 && Array.isArray(r.recup) && objetSimple(r.comptes);
    }

    // The device was used with an account by a version that kept everything
    // under the plain keys.
    function usageAnterieur(sess) {
      if (sess.jeton || sess.email) return true;
      var sy = lire('quilventaro-synchro');
      if (!objetSimple(sy)) return false;
      return !!sy.actif || (sy.rev !== undefined && sy.rev !== null) || (objetSimple(sy.vu) && Object.keys(sy.vu).length > 0);
    }

    // The plain keys' data, set aside for the user to download or attach.
    function entreePlaine(reg, origine, sess, maintenant) {
      var cles = PAR_COMPTE.filter(present);
      if (!cles.length) return false;
      var deja = reg.recup.some(function (e) {
        return objetSimple(e) && e.prefixe === '' && e.etat !== 'rattache';
      });
      if (deja) return false;
      reg.recup.push({
        id: 'r' + Math.floor(maintenant).toString(36),
        prefixe: '',
        origine: origine,
        le: iso(maintenant),
        cles: cles,
        indice: indiceDe(sess),
        etat: 'a_attribuer',
      });
      return true;
    }

    // The decision. `ecrireOk` false repeats it without touching storage.
    function choisir(ecrireOk) {
      var maintenant = env.maintenant();
      var sess = lire(SESSION);
      if (!objetSimple(sess)) sess = {};
      var reg = lire(REG);
      var change = false;
      if (!registreValide(reg)) {
        reg = { v: 1, le: iso(maintenant), anon: '', comptes: {}, recup: [] };
        change = true;
        if (usageAnterieur(sess)) {
          reg.anon = ANON;
          entreePlaine(reg, 'ancienne-version', sess, maintenant);
        }
      } else if (typeof reg.anon !== 'string') {
        // Only this field is damaged: the accounts' prefixes and the recovery
        // entries are worth keeping.
        reg.anon = usageAnterieur(sess) ? ANON : '';
        change = true;
      }

      var ident = null;
      var client = sess.client;
      var aClient = (typeof client === 'string' && client !== '') || (typeof client === 'number' && isFinite(client));
      if (aClient && typeof sess.srv === 'string' && sess.srv) ident = sess.srv + '|' + String(client);

      if (!ident && sess.jeton && reg.anon === '') {
        entreePlaine(reg, 'session-ancienne-version', sess, maintenant);
        reg.anon = ANON;
        change = true;
      }

      var mode;
      var cle;
      if (ident) {
        mode = 'compte';
        if (!propre(reg.comptes, ident) || typeof reg.comptes[ident] !== 'string') {
          reg.comptes[ident] = 'qvt|' + ident + '|';
          change = true;
        }
        cle = reg.comptes[ident];
      } else {
        mode = sess.jeton ? 'attente' : 'anonyme';
        cle = reg.anon;
      }
      if (change && ecrireOk) ecrire(REG, reg);
      return {
        mode: mode,
        cle: cle,
        ident: ident,
        client: ident ? String(client) : null,
        srv: ident ? sess.srv : null,
        gen: sess.gen === undefined || sess.gen === null ? null : String(sess.gen),
      };
    }

    var espace = Object.freeze(choisir(true));

    function cleDe(cle) {
      if (PAR_COMPTE.indexOf(cle) >= 0 || AUTRES_CLES_PORTEES.indexOf(cle) >= 0) return espace.cle + cle;
      return cle;
    }

    function aJour() {
      var e = choisir(false);
      return e.cle === espace.cle && e.gen === espace.gen && e.mode === espace.mode && e.ident === espace.ident;
    }

    // Reload requests: one at a time; the account page comes back when asked
    // for, and always when it is open.
    var rechargement = false;
    var pageCompte = function () {
      return false;
    };
    function recharger(rouvrirCompte) {
      if (rechargement) return false;
      rechargement = true;
      var rouvrir = !!rouvrirCompte;
      try {
        rouvrir = rouvrir || !!pageCompte();
      } catch (e) {
        /* a faulty predicate must not block the reload */
      }
      if (rouvrir) {
        try {
          env.session.setItem(DRAPEAU_COMPTE, '1');
        } catch (e) {
          /* without per-window storage the account page is simply not reopened */
        }
      }
      env.recharger();
      return true;
    }
    var rouvrirCompte = false;
    try {
      rouvrirCompte = !!env.session && env.session.getItem(DRAPEAU_COMPTE) === '1';
      if (rouvrirCompte) env.session.removeItem(DRAPEAU_COMPTE);
    } catch (e) {
      rouvrirCompte = false;
    }

    // Raw stored texts of the per-account keys under a prefix.
    function contenu(prefixe) {
      var p = typeof prefixe === 'string' ? prefixe : '';
      var o = {};
      PAR_COMPTE.forEach(function (k) {
        try {
          var t = st ? st.getItem(p + k) : null;
          if (t !== null && t !== undefined) o[k] = t;
        } catch (e) {
          /* unreadable key: left out */
        }
      });
      return o;
    }

    // The page checks again whenever the sign-in or the registry may have
    // changed under it.
    function verifier() {
      if (!aJour()) recharger(false);
    }

    return {
      espace: espace,
      cle: cleDe,
      outils: Object.freeze({
        SESSION: SESSION,
        REG: REG,
        ANON: ANON,
        PAR_COMPTE: PAR_COMPTE,
        lire: lire,
        ecrire: ecrire,
        indiceDe: indiceDe,
        aJour: aJour,
        recharger: recharger,
        rouvrirCompte: rouvrirCompte,
        surPageCompte: function (f) {
          if (typeof f === 'function') pageCompte = f;
        },
      }),
      contenu: contenu,
      verifier: verifier,
    };
  }

  if (typeof module !== 'undefined' && module.exports) {
    module.exports = { creerEspaces: creerEspaces, PAR_COMPTE: PAR_COMPTE, SESSION: SESSION, REG: REG, ANON: ANON };
  }

  if (typeof document === 'undefined' || racine.QVT_ESPACE) return;

  function accesStockage(nom) {
    try {
      return racine[nom] || null;
    } catch (e) {
      return null;
    }
  }
  var E = creerEspaces({
    stockage: accesStockage('localStorage'),
    session: accesStockage('sessionStorage'),
    maintenant: function () {
      return Date.now();
    },
    recharger: function () {
      racine.location.reload();
    },
  });

  function fixer(nom, valeur) {
    Object.defineProperty(racine, nom, { value: valeur, writable: false, configurable: false, enumerable: true });
  }
  fixer('QVT_ESPACE', E.espace);
  fixer('QVT_CLE', E.cle);
  fixer('QVT_ESPACES', E.outils);

  var comptes = racine.__comptes && typeof racine.__comptes === 'object' ? racine.__comptes : {};
  comptes.espace = function () {
    return E.espace;
  };
  comptes.contenu = E.contenu;
  comptes.espaceOK = E.outils.aJour;
  racine.__comptes = comptes;

  racine.addEventListener('storage', function (ev) {
    if (ev.key === null || ev.key === SESSION || ev.key === REG) E.verifier();
  });
  racine.addEventListener('focus', E.verifier);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') E.verifier();
  });
})(typeof window !== 'undefined' ? window : globalThis);
