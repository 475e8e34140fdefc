// The quotes register: the page "Mes devis" of the frame (destination "fact"),
// present when a server address is configured. It lists the account's numbered
// quotes from the documents cache at once, then from the server; reopens one
// into the calculator; records the client's answer. The rows, their order,
// their states and their buttons are the engine's (entry "pieces", op
// "registre"). Also: the button "Mes devis" of the result sheet and the quote
// number field, read-only while the server numbers the quotes.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const objet = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
  const liste = (v) => (Array.isArray(v) ? v : []);
  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const R = () => window.QV_REGISTRE_DEVIS;
  const C = () => window.QV_CADRE;

  // States as shown, and in the filter.
  const ETATS = [
    ['emis', 'Émis'],
    ['signe', 'Signé'],
    ['refuse', 'Refusé'],
    ['partiel_attente', 'Acompte / facture intermédiaire en attente de paiement'],
    ['partiel_paye', 'Acompte / facture intermédiaire payé'],
    ['facture_emise', 'Facture émise'],
    ['facture_payee', 'Facture payée'],
  ];
  const libelleEtat = (code) => (ETATS.find((e) => e[0] === code) || [code, code])[1];
  const BOUTONS = { ouvrir: 'Ouvrir', dossier: 'Dossier de facturation', signe: 'Signé', refuse: 'Refusé', annuler: 'Annuler' };

  let page = null;
  let racineSeule = null;   // one quote's versions, when opened from the client book
  let signature = null;     // number whose signing date is being typed
  let tirage = 0;           // the drawing in progress; a later one drops the rest of an earlier one
  // A long register shows its first rows at once and the others just after
  // that first frame: making and laying out a thousand rows would hold the page back.
  const PREMIERS_RANGS = 60;
  let chargement = 0;       // rank of the last list asked for
  let versMoteur = -1;      // revision of the cache the engine holds
  let action = 0;           // rank of the last reopening or answer sent

  const disponible = () => { try { return !!(R() && R().configure()); } catch (e) { return false; } };
  const numerotee = (n, modele) => T(modele).replace('{numero}', n);

  // Calendar dates without a time are that day at noon.
  function date(s) {
    const t = txt(s);
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(t);
    const d = m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12) : new Date(t);
    return isNaN(d.getTime()) ? t : formatDate().format(d);
  }
  // One formatter per language: making one for each row of a long register
  // costs more than drawing the row.
  let formateur = null;
  function formatDate() {
    const loc = E.loc();
    if (!formateur || formateur.loc !== loc) formateur = { loc, f: new Intl.DateTimeFormat(loc) };
    return formateur.f;
  }
  function message(t, erreur) {
    const el = $('factMsg');
    if (!el) return;
    E.texte(el, t ? T(t) : '');
    el.classList.toggle('erreur', !!(t && erreur));
  }

  // ---- the page ----
  function construire() {
    page = C().creerPage({ id: 'pageFact', dest: 'fact', titre: 'Mes devis' });
    const retour = page.barre.querySelector('[data-page-retour]');
    if (retour) retour.setAttribute('data-fact-close', '');

    const filtre = h('select#factFiltreEtat', null,
      h('option', { value: '' }, T('Tous les états')),
      ...ETATS.map(([v, l]) => h('option', { value: v }, T(l))));
    const masquer = h('input#factMasquerRemplaces', { type: 'checkbox' });
    const actu = h('button.btn#factActu', { type: 'button' }, T('Actualiser'));
    const outils = h('div.fact-outils#factOutils', null,
      h('label.fact-filtre', null, h('span', null, T('État')), ' ', filtre),
      h('label.coche', null, masquer, ' ', h('span', null, T('Masquer les devis remplacés'))),
      actu);
    const connexion = h('div.fact-connexion#factConnexion', { hidden: true },
      h('p', null, T('Connectez-vous à votre compte pour numéroter vos devis et les retrouver ici.')),
      h('button.btn.primaire', { type: 'button', 'data-pnav': 'abo' }, T('Mon compte')));
    const table = h('table.lines.fact-table#factTbl', null,
      h('thead', null, h('tr', null,
        h('th', { scope: 'col' }, T('N°')), h('th', { scope: 'col' }, T('Client')), h('th', { scope: 'col' }, T('Date')),
        h('th.num', { scope: 'col' }, T('Total TTC')), h('th', { scope: 'col' }, T('État')),
        h('th', { scope: 'col' }, h('span.visuellement-cache', null, T('Actions'))))),
      h('tbody#factCorps'));
    const carte = h('section.carte.fact-carte', { 'aria-labelledby': 'factCarteTitre' },
      h('h2#factCarteTitre', null, T('Mes devis')),
      h('p.aide', null, T('Le numéro est attribué par le serveur à la première édition du PDF client. Ouvrez un devis pour le reprendre dans le métré ; s’il change, le prochain PDF en fait une nouvelle version. Marquez-le signé à la signature du client : son contenu est alors figé.')),
      connexion, outils,
      h('p.statut#factMsg', { role: 'status' }),
      h('div#factDossier', { hidden: true }),
      h('div.bloc-lignes.fact-liste#factListe', null, table));
    page.corps.append(carte);
    page.raccourcis();

    filtre.addEventListener('change', dessiner);
    masquer.addEventListener('change', dessiner);
    actu.addEventListener('click', charger);
    table.addEventListener('click', surClic);
    table.addEventListener('keydown', (ev) => {
      if (ev.key === 'Enter' && ev.target && ev.target.id === 'factSigneDate') { ev.preventDefault(); valider(); }
    });
    C().surRetour(() => {
      if (!page.ouverte()) return false;
      fermer();
      return true;
    });
    R().surChangement(() => { if (page.ouverte()) dessiner(); });
  }

  function cellule(cls, ...enfants) { return h('td' + (cls || ''), null, ...enfants); }

  function texteEtat(l) {
    const base = txt(l.etatTexte) || (l.etat === 'signe' ? 'Signé le' : l.etat === 'refuse' ? 'Refusé le' : l.derniere ? 'Émis' : 'Remplacé');
    let t = / le$/.test(base) ? T(base) + ' ' + date(l.etat_le) : T(base);
    if (l.derniere && l.facturation && l.facturation !== l.etat) t += ' · ' + T(txt(l.facturationTexte) || libelleEtat(txt(l.facturation)));
    return t;
  }

  function ligneSignature(numero) {
    const champ = h('input#factSigneDate', { type: 'date', value: E.aujourdhui(), required: true });
    return h('tr.fact-signature', null, h('td', { colspan: 6 },
      h('div.fact-signer', null,
        h('label', { for: 'factSigneDate' }, T('Signé le')), ' ', champ, ' ',
        h('button.btn.primaire', { type: 'button', 'data-fact-valider': numero }, T('Valider')), ' ',
        h('button.btn', { type: 'button', 'data-fact-abandon': '' }, T('Annuler')))));
  }

  function dessiner() {
    if (!page) return;
    const dispo = disponible();
    E.cacher($('factConnexion'), dispo);
    E.cacher($('factOutils'), !dispo);
    E.cacher($('factListe'), !dispo);
    if (!dispo) { ++tirage; $('factCorps').replaceChildren(); return; }
    // The engine keeps the cached quotes between redraws: a filter or a box
    // ticked sends only the choice.
    const rev = R().revision();
    if (rev !== versMoteur) {
      const c = R().cache();
      if (E.appeler('pieces', { op: 'registre-charger', pieces: c.pieces, etatsFacturation: c.etatsFacturation })) versMoteur = rev;
    }
    const args = { op: 'registre', filtre: $('factFiltreEtat').value, masquer: $('factMasquerRemplaces').checked };
    if (racineSeule) args.racine = racineSeule;
    const r = objet(E.appeler('pieces', args));
    const lignes = liste(r.lignes);
    const corps = $('factCorps');
    if (!lignes.length) {
      ++tirage;
      corps.replaceChildren(h('tr', null, h('td.fact-vide', { colspan: 6 }, T(txt(r.vide) || 'Aucun devis numéroté pour l’instant.'))));
      return;
    }
    // The rows of one quote, and its signing row while a date is typed.
    const rangsDe = (l) => {
      const n = txt(l.numero);
      const boutons = liste(l.boutons).filter((b) => BOUTONS[b] && (b !== 'dossier' || typeof window.QV_DOSSIER_FACTURATION === 'object'))
        .map((b) => h('button.btn.petit', { type: 'button', ['data-fact-' + b]: n }, T(BOUTONS[b])));
      const tr = h('tr' + (l.ancienne ? '.fact-ancienne' : ''), { 'data-numero': n },
        cellule('.fact-num', h('b', { 'data-notr': 'donnee' }, n)),
        cellule('', h('span', { 'data-notr': 'donnee' }, txt(l.client)), txt(l.chantier) ? h('small', { 'data-notr': 'donnee' }, txt(l.chantier)) : null),
        cellule('', date(l.le)),
        cellule('.num', typeof l.ttc === 'number' ? E.eur(l.ttc) : '—'),
        cellule('.fact-etat', texteEtat(l)),
        cellule('.fact-boutons', h('div.fact-actions', null, ...boutons)));
      return signature === n && liste(l.boutons).includes('signe') ? [tr, ligneSignature(n)] : [tr];
    };
    // The first rows are made and laid at once, the others after that first
    // frame: making a thousand rows would hold the page back as much as laying them.
    const moi = ++tirage;
    const premiers = [];
    let k = 0;
    while (k < lignes.length && premiers.length < PREMIERS_RANGS) premiers.push(...rangsDe(lignes[k++]));
    corps.replaceChildren(...premiers);
    if (k < lignes.length) {
      requestAnimationFrame(() => setTimeout(() => {
        if (moi !== tirage) return;
        const reste = [];
        for (; k < lignes.length; k++) reste.push(...rangsDe(lignes[k]));
        corps.append(...reste);
      }, 0));
    }
  }

  // ---- the list ----
  function charger() {
    const moi = ++chargement;
    if (!disponible()) { dessiner(); return Promise.resolve(); }
    if (!R().espaceSain()) { message(R().MSG_ESPACE_LISTE, true); return Promise.resolve(); }
    return R().liste().then(() => {
      if (moi !== chargement) return;
      message('');
      dessiner();
    }, (e) => {
      if (moi !== chargement) return;
      if (e && e.reseau) {
        const maj = R().cache().maj;
        const d = maj ? new Date(maj) : null;
        const quand = d && !isNaN(d.getTime()) ? d.toLocaleString(E.loc()) : '—';
        E.texte($('factMsg'), T('Hors connexion : liste du {date}.').replace('{date}', quand));
        $('factMsg').classList.add('erreur');
      } else message(txt(e && e.message), true);
    });
  }

  // ---- row buttons ----
  function surClic(ev) {
    const b = ev.target.closest && ev.target.closest('button');
    if (!b) return;
    const d = b.dataset;
    if ('factOuvrir' in d) return rouvrir(d.factOuvrir);
    if ('factSigne' in d) {
      signature = d.factSigne;
      message('');
      dessiner();
      const champ = $('factSigneDate');
      if (champ) champ.focus();
      return undefined;
    }
    if ('factAbandon' in d) { signature = null; dessiner(); return undefined; }
    if ('factValider' in d) return valider();
    if ('factRefuse' in d) {
      if (!window.confirm(numerotee(d.factRefuse, 'Marquer le devis {numero} comme refusé ?'))) return undefined;
      return envoyerEtat(d.factRefuse, 'refuse');
    }
    if ('factAnnuler' in d) {
      if (!window.confirm(numerotee(d.factAnnuler, 'Remettre le devis {numero} à l’état « émis » ?'))) return undefined;
      return envoyerEtat(d.factAnnuler, 'emis');
    }
    if ('factDossier' in d) {
      const D = window.QV_DOSSIER_FACTURATION;
      if (D && typeof D.ouvrir === 'function') D.ouvrir(d.factDossier, $('factDossier'));
    }
    return undefined;
  }

  function valider() {
    const champ = $('factSigneDate');
    if (!champ || signature === null) return undefined;
    const v = champ.value;
    if (!/^\d{4}-\d{2}-\d{2}$/.test(v)) { message('Saisissez la date de signature.', true); champ.focus(); return undefined; }
    return envoyerEtat(signature, 'signe', v);
  }

  function envoyerEtat(numero, etat, jour) {
    const moi = ++action;
    return R().etat(numero, etat, jour).then(() => {
      if (moi !== action) return;
      signature = null;
      message('');
      dessiner();
    }, (e) => { if (moi === action) message(txt(e && e.message), true); });
  }

  // The snapshot over the device's settings becomes the project in the form.
  function rouvrir(numero) {
    if (!window.confirm(numerotee(numero, 'Ouvrir le devis {numero} ? Le métré en cours sera remplacé.'))) return Promise.resolve();
    const moi = ++action;
    return R().piece(numero).then((piece) => {
      if (moi !== action) return;
      const r = objet(E.appeler('pieces', { op: 'ouvrir', projet: E.projet, piece }));
      if (!r.projet || typeof r.projet !== 'object') { message('Le moteur de calcul n’a pas répondu.', true); return; }
      E.remplacer(r.projet);
      E.sauver();
      if (window.__ecran) window.__ecran.rafraichir();
      C().aller('metre');
    }, (e) => { if (moi === action) message(txt(e && e.message), true); });
  }

  // ---- opening and closing ----
  function ouvrir(opts) {
    const o = objet(opts);
    racineSeule = txt(o.racine) || null;
    signature = null;
    message('');
    dessiner();
    page.montrer();
    return charger();
  }
  function fermer() {
    if (!page || !page.ouverte()) return;
    page.cacher();
    racineSeule = null;
    signature = null;
  }

  // ---- the quote number field and the result sheet's button ----
  function champRef() {
    const el = document.querySelector('[data-c="ref"]');
    if (!el) return;
    const oui = disponible();
    if (el.readOnly !== oui) el.readOnly = oui;
    const ph = oui ? T('Attribué à l’édition du PDF') : null;
    const ti = oui ? T('N° attribué par le serveur à la première édition du PDF client, puis figé.') : null;
    for (const [a, v] of [['placeholder', ph], ['title', ti]]) {
      if (v === null) { if (el.hasAttribute(a)) el.removeAttribute(a); } else if (el.getAttribute(a) !== v) el.setAttribute(a, v);
    }
  }
  function boutonResultat() {
    const pdf = $('btnPdfDevis');
    if (!pdf || $('factOuvrirBtn')) return;
    pdf.after(h('button.btn#factOuvrirBtn', { type: 'button', 'data-pnav': 'fact' }, T('Mes devis')));
  }

  function demarrer() {
    champRef();
    document.addEventListener('qv:recalcul', champRef);
    window.addEventListener('storage', (ev) => { if (ev.key === null || ev.key === 'quilventaro-abonnement') champRef(); });
    const Ca = C();
    // The account module is there only with a server address.
    if (!Ca || !E.projet || !R() || !window.__compte || !Ca.serveur()) return;
    construire();
    boutonResultat();
    Ca.enregistrer('fact', { ouvrir, fermer, ouverte: () => page.ouverte(), disponible: () => !!Ca.serveur() });
  }

  window.__fact = {
    ouvrir: (o) => (C() ? C().aller('fact', o) : false),
    dessiner: () => dessiner(),
    charger: () => charger(),
  };

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(demarrer).catch((e) => { if (window.console) console.error(e); });
  }
})();
