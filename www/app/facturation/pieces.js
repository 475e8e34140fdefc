// Numbered quotes, the page's side: the documents cache of the account's
// server pieces, the server calls of the register, and the numbering hook the
// customer PDFs call before they are produced. What the quote, its snapshot,
// its fingerprint and its link are is the engine's (entry "pieces"); here the
// page saves, asks the server and keeps the cache.
// window.QV_REGISTRE_DEVIS = {configure(), numeroter(projet), cache(), revision(),
//   liste(), piece(numero), etat(numero, etat, date), espaceSain(), surChangement(f)}.
(function (racine) {
  'use strict';
  const CLE_CACHE = 'quilventaro-facturation';
  const objet = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
  const liste = (v) => (Array.isArray(v) ? v : []);
  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const cleCache = () => (typeof racine.QVT_CLE === 'function' ? racine.QVT_CLE(CLE_CACHE) : CLE_CACHE);

  const MSG_ESPACE_NUMEROTER = 'Pour numéroter vos devis, connectez cet appareil à votre compte (page « Mon compte »).';
  const MSG_ESPACE_LISTE = 'Pour voir vos devis, connectez cet appareil à votre compte (page « Mon compte »).';
  const MSG_MOTEUR = 'Le moteur de calcul n’a pas répondu.';
  const MSG_PERIME = 'Le devis a changé pendant la numérotation : générez le PDF à nouveau.';

  // ---- what the frame says is available ----
  const cadre = () => racine.QV_CADRE || null;
  const serveur = () => { const C = cadre(); try { return C ? C.serveur() : ''; } catch (e) { return ''; } };
  const configure = () => { const C = cadre(); try { return !!(C && C.numerotation()); } catch (e) { return false; } };
  const compte = () => racine.__compte || null;
  // The storage space is the account's own and still current: the numbering
  // and the list may speak to the server (a sign-in still pending is not).
  const espaceSain = () => { const c = compte(); try { return !!(c && typeof c.espaceSain === 'function' && c.espaceSain()); } catch (e) { return false; } };
  const requete = (chemin, o) => compte().requete(chemin, o);

  // ---- the documents cache ----
  let cache = lireCache();
  // Counts the changes of the cache, so that the register loads it into the
  // engine once per change rather than at each redraw.
  let revision = 0;
  const abonnes = [];
  function lireCache() {
    let c = null;
    try { c = JSON.parse(racine.localStorage.getItem(cleCache()) || 'null'); } catch (e) { c = null; }
    const o = objet(c);
    return { pieces: liste(o.pieces).filter((p) => p && typeof p === 'object' && txt(p.numero)), etatsFacturation: objet(o.etatsFacturation), maj: typeof o.maj === 'string' ? o.maj : '' };
  }
  // A failed write is silent: the list in memory stays in use.
  function ecrireCache() {
    revision++;
    try { racine.localStorage.setItem(cleCache(), JSON.stringify(cache)); } catch (e) { /* full or unavailable */ }
    for (const f of abonnes) { try { f(); } catch (e) { if (racine.console) console.error(e); } }
  }
  // A piece as the cache keeps it: the snapshot stays on the server.
  function sansDonnees(p) {
    const c = Object.assign({}, p);
    delete c.donnees;
    return c;
  }
  function garderPiece(p) {
    if (!p || !txt(p.numero)) return;
    const c = sansDonnees(p);
    const i = cache.pieces.findIndex((x) => txt(x.numero) === txt(c.numero));
    if (i >= 0) cache.pieces[i] = c; else cache.pieces.push(c);
    ecrireCache();
  }
  // Another window of the page changed the cache.
  if (typeof racine.addEventListener === 'function') {
    racine.addEventListener('storage', (ev) => {
      if (ev.key !== cleCache()) return;
      cache = lireCache();
      revision++;
      for (const f of abonnes) { try { f(); } catch (e) { if (racine.console) console.error(e); } }
    });
  }

  // ---- errors ----
  // A sign-in or network failure speaks for itself; other failures are the
  // reason of a sentence of the caller's. `brut` marks the former.
  function echec(message, extra) {
    return Object.assign(new Error(message), extra || {});
  }
  function deRequete(e) {
    const err = e instanceof Error ? e : new Error(txt(e));
    if (err.reseau || err.code === 'compte_change' || err.statut === 401 || err.statut === 403) err.brut = true;
    return err;
  }
  function espaceOuEchec(message) {
    if (!serveur() || !compte() || !espaceSain()) return Promise.reject(echec(message, { brut: true, espace: true }));
    return null;
  }

  // ---- server calls of the register ----
  function listeServeur() {
    const refus = espaceOuEchec(MSG_ESPACE_LISTE);
    if (refus) return refus;
    return requete('/api/pieces').then((r) => {
      cache = { pieces: liste(r.pieces).map(sansDonnees), etatsFacturation: objet(r.etatsFacturation), maj: new Date().toISOString() };
      ecrireCache();
      return cache;
    }, (e) => { throw deRequete(e); });
  }
  function pieceServeur(numero) {
    const refus = espaceOuEchec(MSG_ESPACE_LISTE);
    if (refus) return refus;
    return requete('/api/pieces/' + encodeURIComponent(numero)).then((p) => p, (e) => { throw deRequete(e); });
  }
  // etat "signe" (with its date), "refuse" or "emis".
  function changerEtat(numero, etat, date) {
    const refus = espaceOuEchec(MSG_ESPACE_LISTE);
    if (refus) return refus;
    const corps = { etat };
    if (date) corps.date = date;
    return requete('/api/pieces/' + encodeURIComponent(numero) + '/etat', { corps }).then((p) => {
      garderPiece(p);
      return p;
    }, (e) => { throw deRequete(e); });
  }

  // ---- the numbering hook ----
  // A request id: "d" and 24 lower-case hexadecimal digits from 12 random bytes.
  function nouvelUid() {
    const o = new Uint8Array(12);
    racine.crypto.getRandomValues(o);
    return 'd' + Array.from(o, (x) => x.toString(16).padStart(2, '0')).join('');
  }
  const ecran = () => racine.QV_ECRAN || {};
  function prendre(projet) {
    const E = ecran();
    if (typeof E.remplacer === 'function') E.remplacer(projet);
    if (typeof E.sauver === 'function') E.sauver();
    else if (racine.QV_PROJET) racine.QV_PROJET.sauver(projet);
  }
  function redessiner() {
    const ec = racine.__ecran;
    try { if (ec && typeof ec.rafraichir === 'function') ec.rafraichir(); } catch (e) { if (racine.console) console.error(e); }
  }
  const attenteUid = (p) => txt(objet(objet(objet(p).client).devisAttente).uid);

  // Each numbering has its rank; an answer that comes back after a later
  // numbering started, or after the quote it was asked for left the form
  // (another client, a reopened quote), does not touch the form.
  let rang = 0;
  // → Promise<{numero, nouveau, nouvelleVersion}>; rejects with an Error whose
  // `brut` says the message stands alone (sign-in, network, storage space).
  function numeroter(projetArg) {
    const E = ecran();
    const projet = projetArg || E.projet;
    const refus = espaceOuEchec(MSG_ESPACE_NUMEROTER);
    if (refus) return refus;
    const M = racine.QV_MOTEUR;
    let r;
    try {
      r = M.appeler('pieces', { op: 'preparer', projet, pieces: cache.pieces, lang: racine.QV_LANG || 'fr', uid: nouvelUid() }, { refus: true });
    } catch (e) {
      return Promise.reject(echec(MSG_MOTEUR));
    }
    r = objet(r);
    if (typeof r.erreur === 'string') {
      // Refused after the link to another client's quote was dropped: that part stands.
      if (r.sansLien && r.projet && typeof r.projet === 'object') { prendre(r.projet); redessiner(); }
      return Promise.reject(echec(r.erreur));
    }
    if (r.inchange) {
      if (r.projet && typeof r.projet === 'object') { prendre(r.projet); redessiner(); }
      return Promise.resolve({ numero: txt(r.numero), nouveau: false, nouvelleVersion: false });
    }
    const envoi = objet(r.envoyer);
    if (!r.projet || !txt(envoi.uid)) return Promise.reject(echec(MSG_MOTEUR));
    // The pending request is on the device before it leaves: a lost answer
    // is asked again with the same id, never numbered twice.
    prendre(r.projet);
    if (r.sansLien) redessiner();
    const moi = ++rang;
    const uid = txt(envoi.uid);
    return requete('/api/pieces', { corps: envoi }).then((piece) => {
      garderPiece(piece);
      const courant = E.projet || projet;
      if (moi !== rang || attenteUid(courant) !== uid) throw echec(MSG_PERIME);
      const a = objet(M.appeler('pieces', { op: 'appliquer', projet: courant, piece }));
      if (!a.projet) throw echec(MSG_MOTEUR);
      prendre(a.projet);
      redessiner();
      return { numero: txt(a.numero || piece.numero), nouveau: true, nouvelleVersion: a.version === true || (a.version === undefined && !!txt(piece.indice)) };
    }, (e) => { throw deRequete(e); });
  }

  racine.QV_REGISTRE_DEVIS = {
    configure,
    numeroter,
    espaceSain,
    cache: () => cache,
    revision: () => revision,
    liste: listeServeur,
    piece: pieceServeur,
    etat: changerEtat,
    garder: garderPiece,
    surChangement: (f) => { if (typeof f === 'function') abonnes.push(f); },
    MSG_ESPACE_LISTE,
  };
})(typeof window !== 'undefined' ? window : globalThis);
