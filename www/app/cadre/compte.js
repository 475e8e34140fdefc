// The account page: sign-in, account and creation cards, the sync card, and
// the timers of the data exchange and of the company record's exchange.
// Absent when no server address is configured. Hooks: window.__compte
// (ouvrir, fermer, adresse), window.__syn.
(function (racine) {
  'use strict';

  var SESSION = 'quilventaro-abonnement';
  var CLE_ADRESSE = 'tovelisk-serveur';
  var CLE_SYNCHRO = 'quilventaro-synchro';
  var CLE_ENT_BASE = 'tovelisk-entreprise-compte-v1';
  var doc = racine.document;
  var T = function (t) {
    return typeof racine.QV_T === 'function' ? racine.QV_T(t) : t;
  };

  function stockage() {
    try {
      return racine.localStorage;
    } catch (e) {
      return null;
    }
  }
  function lire(cle) {
    try {
      var t = stockage().getItem(cle);
      return t === null ? null : JSON.parse(t);
    } catch (e) {
      return null;
    }
  }
  function ecrire(cle, v) {
    try {
      stockage().setItem(cle, JSON.stringify(v));
      return true;
    } catch (e) {
      return false;
    }
  }
  function cleEspace(cle) {
    return typeof racine.QVT_CLE === 'function' ? racine.QVT_CLE(cle) : cle;
  }
  // The server's base address: a setting of the frame when it gives one, else
  // the device's stored setting. Empty: every server feature is absent.
  function adresse() {
    if (typeof racine.QV_SERVEUR === 'string') return racine.QV_SERVEUR;
    try {
      var t = stockage().getItem(CLE_ADRESSE);
      return t ? String(t) : '';
    } catch (e) {
      return '';
    }
  }
  function origineServeur() {
    try {
      return new URL(adresse()).origin;
    } catch (e) {
      return '';
    }
  }
  function session() {
    var s = lire(SESSION);
    return s && typeof s === 'object' ? s : {};
  }
  function alea(n) {
    var o = new Uint8Array(n);
    racine.crypto.getRandomValues(o);
    return o;
  }
  function base64(octets) {
    return racine.btoa(String.fromCharCode.apply(null, Array.from(octets)));
  }
  function nouvelleGen() {
    return Date.now().toString(36) + base64(alea(9)).replace(/[^A-Za-z0-9]/g, '');
  }
  function idAppareil() {
    var s = session();
    if (typeof s.appareil === 'string' && s.appareil.length >= 8) return s.appareil;
    var id = base64(alea(18)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    if (racine.QVT_ESPACES && racine.QVT_ESPACES.aJour()) {
      s.appareil = id;
      ecrire(SESSION, s);
    }
    return id;
  }
  function nouvelleSession(rec) {
    rec.gen = nouvelleGen();
    ecrire(SESSION, rec);
    if (racine.QVT_ESPACES) racine.QVT_ESPACES.recharger(true);
  }

  if (!doc || !adresse()) return;
  var C = racine.QV_COMPTE_REQUETE;
  var requete = C.creerRequete({
    fetch: function (u, o) {
      return racine.fetch(u, o);
    },
    adresse: adresse,
    session: session,
    espace: racine.QVT_ESPACE || {},
    aJour: function () {
      return !racine.QVT_ESPACES || racine.QVT_ESPACES.aJour();
    },
    recharger: function () {
      if (racine.QVT_ESPACES) racine.QVT_ESPACES.recharger(false);
    },
    setTimeout: racine.setTimeout.bind(racine),
    clearTimeout: racine.clearTimeout.bind(racine),
  });

  // ------------------------------------------------------------ DOM helpers
  function h(tag, attrs, enfants) {
    var el = doc.createElement(tag);
    for (var k in attrs || {}) {
      if (k === 'texte') el.textContent = T(attrs[k]);
      else if (k === 'donnee') el.textContent = attrs[k];
      else if (attrs[k] === true) el.setAttribute(k, '');
      else if (attrs[k] !== false && attrs[k] !== null && attrs[k] !== undefined) el.setAttribute(k, attrs[k]);
    }
    (enfants || []).forEach(function (e) {
      if (e) el.appendChild(e);
    });
    return el;
  }
  var nChamp = 0;
  function champ(libelle, attrs) {
    nChamp += 1;
    var id = 'cpt-ch-' + nChamp;
    var a = Object.assign({ id: id }, attrs);
    var input = h('input', a);
    return { bloc: h('p', { class: 'cpt-champ' }, [h('label', { for: id, texte: libelle }), input]), input: input };
  }
  function message(el, texte) {
    el.textContent = texte ? T(texte) : '';
  }

  // ------------------------------------------------------------ the page
  // Within the application frame the account is one of its pages (destination
  // "abo"); without it, a section of its own in place of the calculator.
  var cadre = racine.QV_CADRE || null;
  var pageCadre = cadre ? cadre.creerPage({ id: 'pageCompte', dest: 'abo', titre: 'Mon compte', classe: 'page-compte' }) : null;
  var section = pageCadre ? pageCadre.section : h('section', { id: 'pageCompte', class: 'page-compte', hidden: true, 'aria-labelledby': 'h-compte' });
  if (!pageCadre) doc.body.appendChild(section);
  var page = pageCadre ? pageCadre.corps : section;

  function ouvrir() {
    dessiner();
    if (pageCadre) {
      pageCadre.montrer();
      return;
    }
    section.hidden = false;
    var calc = doc.getElementById('calc');
    if (calc) calc.hidden = true;
  }
  function fermer() {
    if (pageCadre) {
      pageCadre.cacher();
      return;
    }
    section.hidden = true;
    var calc = doc.getElementById('calc');
    if (calc) calc.hidden = false;
  }
  function ouverte() {
    return !section.hidden;
  }
  if (cadre) {
    cadre.enregistrer('abo', { ouvrir: ouvrir, fermer: fermer, ouverte: ouverte, disponible: function () { return !!adresse(); } });
    cadre.fournir({ serveur: adresse });
  }
  if (racine.QVT_ESPACES) {
    racine.QVT_ESPACES.surPageCompte(ouverte);
  }

  function carteConnexion() {
    var email = champ('E-mail', { type: 'email', autocomplete: 'username', maxlength: '200' });
    var mdp = champ('Mot de passe', { type: 'password', autocomplete: 'current-password', maxlength: '200' });
    var msg = h('p', { class: 'cpt-msg', role: 'status' });
    var bouton = h('button', { type: 'button', class: 'btn', texte: 'Se connecter' });
    function connecter() {
      var e = email.input.value.trim();
      if (!e || !mdp.input.value) return message(msg, 'Saisissez votre e-mail et votre mot de passe.');
      var app = idAppareil();
      requete('/api/connexion', {
        corps: {
          email: e,
          mot_de_passe: mdp.input.value,
          appareil: { identifiant: app, nom: racine.navigator.platform || 'Navigateur', plateforme: racine.QV_DESKTOP ? 'bureau' : 'web' },
        },
      }).then(
        function (r) {
          mdp.input.value = '';
          var rec = { appareil: app, jeton: r.jeton, email: e };
          if (r.client !== undefined && r.client !== null) {
            rec.client = String(r.client);
            rec.srv = origineServeur();
          }
          nouvelleSession(rec);
        },
        function (err) {
          message(msg, err.message);
        }
      );
    }
    bouton.addEventListener('click', connecter);
    [email.input, mdp.input].forEach(function (i) {
      i.addEventListener('keydown', function (ev) {
        if (ev.key === 'Enter') connecter();
      });
    });
    var creer = h('button', { type: 'button', class: 'btn secondaire', texte: 'Créer un compte' });
    var form = formulaireCreation(email.input);
    creer.addEventListener('click', function () {
      form.__ouvrir();
      form.hidden = false;
      form.querySelector('input').focus();
    });
    return h('section', { class: 'carte cpt-connexion', 'aria-labelledby': 'h-cpt-cnx' }, [
      h('h2', { id: 'h-cpt-cnx', texte: 'Connexion à mon compte' }), email.bloc, mdp.bloc,
      h('p', null, [bouton, doc.createTextNode(' '), creer]), msg, form,
    ]);
  }

  function formulaireCreation(emailConnexion) {
    var f = {
      raison_sociale: champ('Raison sociale', { type: 'text', maxlength: '200', required: true, autocomplete: 'organization' }),
      contact: champ('Votre nom', { type: 'text', maxlength: '100', autocomplete: 'name' }),
      email: champ('E-mail', { type: 'email', maxlength: '200', required: true, autocomplete: 'email' }),
      pays: champ('Pays (code à deux lettres)', { type: 'text', maxlength: '2', value: 'FR', pattern: '[A-Za-z]{2}', required: true }),
      siret: champ('SIRET (14 chiffres pour la France)', { type: 'text', inputmode: 'numeric', maxlength: '20', pattern: '[0-9 ]{14,20}' }),
      telephone: champ('Téléphone', { type: 'tel', maxlength: '30', autocomplete: 'tel' }),
      mot_de_passe: champ('Mot de passe (10 caractères minimum)', { type: 'password', minlength: '10', maxlength: '200', required: true, autocomplete: 'new-password' }),
      confirmation: champ('Confirmer le mot de passe', { type: 'password', minlength: '10', maxlength: '200', required: true, autocomplete: 'new-password' }),
    };
    var cgv = h('input', { type: 'checkbox', id: 'cpt-cgv', required: true });
    var lien = h('a', { href: String(adresse()).replace(/\/+$/, '') + '/cgv.html', target: '_blank', rel: 'noopener', texte: 'conditions générales de vente' });
    var msg = h('p', { class: 'cpt-msg', role: 'status' });
    var creer = h('button', { type: 'submit', class: 'btn', texte: 'Créer mon compte' });
    var annuler = h('button', { type: 'button', class: 'btn secondaire', texte: 'Annuler' });
    var enCours = false;
    var form = h('form', { class: 'cpt-creation', hidden: true, 'aria-labelledby': 'h-cpt-creer' }, [
      h('h3', { id: 'h-cpt-creer', texte: 'Créer un compte' }),
    ]);
    Object.keys(f).forEach(function (k) {
      form.appendChild(f[k].bloc);
    });
    form.appendChild(h('p', null, [cgv, h('label', { for: 'cpt-cgv', texte: 'J’accepte les conditions générales de vente' }), doc.createTextNode(' '), lien]));
    form.appendChild(msg);
    form.appendChild(h('p', null, [creer, doc.createTextNode(' '), annuler]));
    form.addEventListener('submit', function (ev) {
      ev.preventDefault();
      if (enCours) return;
      if (f.mot_de_passe.input.value !== f.confirmation.input.value) return message(msg, 'Les mots de passe ne correspondent pas.');
      var pays = f.pays.input.value.trim().toUpperCase();
      var siret = f.siret.input.value.replace(/\s+/g, '');
      if (pays === 'FR' && !/^\d{14}$/.test(siret)) return message(msg, 'Le SIRET doit comporter 14 chiffres.');
      var o = {
        corps: {
          raison_sociale: f.raison_sociale.input.value.trim(), contact: f.contact.input.value.trim(),
          email: f.email.input.value.trim(), pays: pays, siret: siret, telephone: f.telephone.input.value.trim(),
          mot_de_passe: f.mot_de_passe.input.value, accepte_cgv: cgv.checked,
        },
        oublierCorps: true,
      };
      enCours = true;
      message(msg, 'Création du compte…');
      requete('/api/inscription', o)
        .then(function (r) {
          // Creating an account never signs the device in.
          if (r.jeton) return requete('/api/deconnexion', { corps: {}, jeton: r.jeton, delai: 5000 }).catch(function () {});
          return null;
        })
        .then(
          function () {
            f.mot_de_passe.input.value = '';
            f.confirmation.input.value = '';
            emailConnexion.value = f.email.input.value.trim();
            cgv.checked = false;
            message(msg, 'Compte créé. Connectez-vous avec votre e-mail et votre mot de passe.');
          },
          function (e) {
            message(msg, e.reseau
              ? 'Réponse non reçue. Le compte a peut-être été créé : essayez de vous connecter avant de recommencer.'
              : e.message || 'Création impossible. Réessayez dans quelques instants.');
          }
        )
        .then(function () {
          enCours = false;
        });
    });
    annuler.addEventListener('click', function () {
      if (enCours) return;
      form.hidden = true;
      f.mot_de_passe.input.value = '';
      f.confirmation.input.value = '';
    });
    form.__ouvrir = function () {
      f.email.input.value = emailConnexion.value;
    };
    return form;
  }

  function carteCompte(s) {
    var bouton = h('button', { type: 'button', class: 'btn secondaire', texte: 'Déconnecter cet appareil' });
    bouton.addEventListener('click', function () {
      if (!racine.confirm(T('Déconnecter cet appareil de votre compte ?'))) return;
      requete('/api/deconnexion', { corps: {} })
        .catch(function () {})
        .then(function () {
          nouvelleSession({ appareil: idAppareil() });
        });
    });
    return h('section', { class: 'carte cpt-compte', 'aria-labelledby': 'h-cpt-compte' }, [
      h('h2', { id: 'h-cpt-compte', 'data-notr': true, donnee: s.email || '' }), h('p', null, [bouton]),
    ]);
  }

  var carteSyn = null;
  function carteSynchro() {
    var coche = h('input', { type: 'checkbox', id: 'cpt-partage' });
    var statut = h('p', { class: 'cpt-statut', role: 'status' });
    var msg = h('p', { class: 'cpt-msg' });
    coche.checked = syn.etat().actif;
    coche.addEventListener('change', function () {
      if (coche.checked) {
        message(msg, 'Vérification…');
        syn.activer(function (q) {
          return racine.confirm(T(q));
        }).then(function () {
          message(msg, '');
          maj();
        }, function (e) {
          coche.checked = false;
          message(msg, e.message);
        });
      } else {
        var effacer = racine.confirm(T('Arrêter le partage sur cet appareil.\n\nVoulez-vous aussi effacer les données gardées sur le serveur ? (OK : effacer ; Annuler : les laisser pour vos autres appareils)'));
        syn.desactiver(effacer).then(maj, function (e) {
          message(msg, e.message);
          maj();
        });
      }
    });
    carteSyn = { statut: statut };
    return h('section', { class: 'carte cpt-synchro', 'aria-labelledby': 'h-cpt-syn' }, [
      h('h2', { id: 'h-cpt-syn', texte: 'Mes données sur tous mes appareils' }),
      h('p', { texte: 'Retrouvez le métré en cours, votre entreprise, vos tarifs, vos fournisseurs et votre catalogue sur le téléphone comme sur l’ordinateur. Les changements partent dès que l’appareil a Internet ; sans réseau, il continue de fonctionner normalement.' }),
      h('p', null, [coche, h('label', { for: 'cpt-partage', texte: 'Partager mes données entre mes appareils' })]),
      statut, msg,
      h('p', { class: 'aide', texte: 'Les données sont gardées sur le serveur du service, en France, rattachées à votre compte. Vous pouvez arrêter le partage et les effacer à tout moment.' }),
    ]);
  }

  function texteStatut() {
    var e = syn.etat();
    if (syn.erreur()) return syn.erreur();
    if (!e.actif) return 'Désactivé : vos données restent sur cet appareil.';
    if (racine.navigator.onLine === false) return 'Hors connexion : les changements partiront au retour du réseau.';
    if (syn.encours()) return 'Échange en cours…';
    if (syn.statut()) return syn.statut();
    if (e.le) {
      var d = new Date(e.le);
      return T('À jour (') + d.toLocaleString(racine.QV_LOC || 'fr-FR') + ').';
    }
    return 'Activé.';
  }
  function maj() {
    if (carteSyn) carteSyn.statut.textContent = T(texteStatut());
  }

  function dessiner() {
    var s = session();
    var enfants = [h('h1', { id: 'h-compte', texte: 'Mon compte' })];
    if (!s.jeton) enfants.push(carteConnexion());
    else {
      enfants.push(carteCompte(s));
      enfants.push(carteSynchro());
    }
    var retour = h('button', { type: 'button', class: 'btn secondaire', texte: 'Retour au métré' });
    retour.addEventListener('click', fermer);
    enfants.push(h('p', null, [retour]));
    page.replaceChildren.apply(page, enfants);
    maj();
  }

  // ------------------------------------------------------------ the exchanges
  function projet() {
    return racine.QV_PROJET && racine.QV_PROJET.projet ? racine.QV_PROJET.projet() : null;
  }
  // Signed in, in the account's own storage space, still current.
  function espaceSain() {
    var s = session();
    var e = racine.QVT_ESPACE || {};
    return !!adresse() && !!s.jeton && e.mode === 'compte' && String(s.client) === String(e.client) &&
      e.srv === origineServeur() && String(s.gen) === String(e.gen) &&
      (!racine.QVT_ESPACES || racine.QVT_ESPACES.aJour());
  }
  function possible() {
    return espaceSain() && racine.navigator.onLine !== false;
  }
  function saisieHorsCompte() {
    var a = doc.activeElement;
    return !!a && /^(INPUT|TEXTAREA|SELECT)$/.test(a.tagName) && !page.contains(a);
  }
  function redessiner() {
    if (racine.__ecran && racine.__ecran.rafraichir) racine.__ecran.rafraichir();
  }
  var fournisseurs = function () {
    return lire(cleEspace('quilventaro-fournisseurs')) || {};
  };

  // The company defaults are the engine's: those of a fresh project record.
  var defautsEnt = null;
  function defautsEntreprise() {
    if (!defautsEnt) {
      try {
        var r = racine.QV_MOTEUR.appeler('record', {});
        defautsEnt = r && r.ent && typeof r.ent === 'object' ? r.ent : null;
      } catch (e) {
        defautsEnt = null;
      }
    }
    return defautsEnt || { logo: 'aucun' };
  }

  var syn = racine.QV_SYNCHRO.creerSynchro({
    requete: requete,
    lireEtat: function () {
      return lire(cleEspace(CLE_SYNCHRO));
    },
    ecrireEtat: function (e) {
      ecrire(cleEspace(CLE_SYNCHRO), e);
    },
    champsLocaux: function () {
      var l = [];
      var p = projet() || {};
      Object.keys(p).forEach(function (k) {
        l.push({ doc: 'metre', champ: k, valeur: p[k] });
      });
      var f = fournisseurs();
      ['liste', 'art'].forEach(function (k) {
        if (f[k] !== undefined) l.push({ doc: 'fournisseurs', champ: k, valeur: f[k] });
      });
      var cat = lire(cleEspace('quilventaro-catalogue'));
      if (cat) l.push({ doc: 'catalogue', champ: 'tout', valeur: cat });
      return l;
    },
    appliquer: function (d, c, v) {
      if (d === 'metre') {
        var p = projet();
        if (!p) return false;
        p[c] = v;
        return true;
      }
      if (d === 'fournisseurs' && (c === 'liste' || c === 'art')) {
        var f = fournisseurs();
        f[c] = v;
        return ecrire(cleEspace('quilventaro-fournisseurs'), f);
      }
      if (d === 'catalogue' && c === 'tout') return ecrire(cleEspace('quilventaro-catalogue'), v);
      return false;
    },
    fin: function (touches) {
      if (touches.metre && racine.QV_PROJET) racine.QV_PROJET.sauver(projet());
      redessiner();
    },
    possible: possible,
    saisieEnCours: saisieHorsCompte,
    maintenant: Date.now,
    setTimeout: racine.setTimeout.bind(racine),
    clearTimeout: racine.clearTimeout.bind(racine),
    maj: maj,
  });

  var ent = racine.QV_SYNCHRO_ENTREPRISE.creerSynchroEntreprise({
    requete: requete,
    client: function () {
      return session().client;
    },
    fiche: function () {
      var p = projet();
      return p && p.ent && typeof p.ent === 'object' ? p.ent : {};
    },
    remplacer: function (f) {
      var p = projet();
      if (!p) return;
      p.ent = f;
      racine.QV_PROJET.sauver(p);
      redessiner();
    },
    defauts: defautsEntreprise,
    lireBase: function () {
      return lire(cleEspace(CLE_ENT_BASE));
    },
    ecrireBase: function (b) {
      ecrire(cleEspace(CLE_ENT_BASE), b);
    },
    sauverAvant: function (f) {
      return ecrire(cleEspace(CLE_ENT_BASE) + '-avant-recuperation', f);
    },
    possible: possible,
    saisieEnCours: function () {
      var a = doc.activeElement;
      return !!a && a.hasAttribute && a.hasAttribute('data-e');
    },
    setTimeout: racine.setTimeout.bind(racine),
    clearTimeout: racine.clearTimeout.bind(racine),
    setInterval: racine.setInterval.bind(racine),
  });

  function demarrer() {
    idAppareil();
    var mettre = function (ms) {
      return function () {
        syn.planifier(ms);
      };
    };
    racine.setInterval(function () {
      if (possible() && syn.etat().actif && syn.modifies() > 0) syn.planifier(1500);
    }, 5000);
    racine.setInterval(mettre(3000), 120000);
    racine.addEventListener('online', mettre(500));
    racine.addEventListener('focus', mettre(500));
    doc.addEventListener('visibilitychange', function () {
      if (doc.visibilityState === 'visible') syn.planifier(500);
      else syn.echanger();
    });
    syn.planifier(1500);
    ent.demarrer();
    racine.addEventListener('focus', function () {
      ent.planifier(250);
    });
    racine.addEventListener('online', function () {
      ent.planifier(250);
    });
    if (racine.QVT_ESPACES && racine.QVT_ESPACES.rouvrirCompte) ouvrir();
  }

  // A button in the page's header, until the frame gives the account its destination.
  var outils = doc.getElementById('teteOutils');
  if (outils) {
    var b = h('button', { type: 'button', class: 'btn petit', id: 'btnCompte', texte: 'Mon compte' });
    b.addEventListener('click', ouvrir);
    outils.appendChild(b);
  }

  racine.__compte = { ouvrir: ouvrir, fermer: fermer, adresse: adresse, requete: requete, entreprise: ent, espaceSain: espaceSain };
  racine.__syn = {
    echanger: syn.echanger,
    encours: syn.encours,
    modifies: syn.modifies,
    rev: function () {
      return syn.etat().rev;
    },
    actif: function () {
      return syn.etat().actif;
    },
    S: projet,
    four: fournisseurs,
    save: function () {
      if (racine.QV_PROJET) racine.QV_PROJET.sauver(projet());
    },
    saveFour: function (f) {
      ecrire(cleEspace('quilventaro-fournisseurs'), f);
    },
    maj: maj,
  };
  if (racine.QV_MOTEUR_PRET && racine.QV_MOTEUR_PRET.then) racine.QV_MOTEUR_PRET.then(demarrer, function () {});
  else demarrer();
})(window);
