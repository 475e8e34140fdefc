// The company page "Mon entreprise": the installer's company record `ent`
// printed on every document, its checks (asked of the engine), the logo, the
// brands offered by the calculator, the language, and the guide mode of the
// first start.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : null);

  const LOGO_MAX = 600;
  const LOGO_QUALITE = 0.88;
  const FICHIER_MAX = 10 * 1024 * 1024;
  const COTE_MAX = 6000;

  // Cards and fields: [label, field, {placeholder, mode, type, unite, large}].
  const CARTES = [
    ['Identité', [
      ['Raison sociale', 'nom', { large: true, auto: 'organization' }],
      ['Forme juridique', 'forme', { ph: 'ex. SAS, SARL, EI' }],
      ['Représentée par', 'representant', { ph: 'nom et qualité du signataire' }],
      ['SIREN / SIRET', 'siret', { mode: 'numeric' }],
      ['Code APE', 'ape'],
      ['RCS (ville)', 'rcs'],
      ['N° TVA intracommunautaire', 'tvaintra'],
      ['Capital social', 'capital', { ph: 'ex. 1 000 €' }],
    ]],
    ['Coordonnées', [
      ['Adresse', 'adr', { large: true, auto: 'street-address' }],
      ['Code postal et ville', 'ville'],
      ['Téléphone', 'tel', { type: 'tel', mode: 'tel', auto: 'tel' }],
      ['E-mail', 'mail', { type: 'email', mode: 'email', auto: 'email' }],
      ['Site internet', 'site', { mode: 'url' }],
    ]],
    ['Mentions de facturation', [
      ['Pénalités de retard', 'penalites_retard', { large: true }],
      ['Escompte pour paiement anticipé', 'escompte', { large: true }],
      ['Indemnité forfaitaire (clients professionnels)', 'indemnite_recouvrement', { large: true }],
    ]],
    ['Assurance décennale', [
      ['Assureur (nom et adresse)', 'assur', { large: true }],
      ['N° de contrat décennale', 'assurnum'],
      ['Couverture géographique', 'assurzone'],
    ]],
    ['Banque', [
      ['Banque', 'banque'],
      ['IBAN', 'iban', { large: true }],
      ['BIC', 'bic'],
    ]],
    ['Conditions et mentions des devis', [
      ['Acompte à la signature', 'acompte', { mode: 'decimal', unite: '%' }],
      ['Validité du devis', 'validite'],
      ['Médiateur de la consommation', 'mediateur', { ph: 'nom, site internet', large: true }],
      ['Point de collecte des déchets', 'dechets', { large: true }],
      ['Règlement amiable des litiges', 'litige', { large: true }],
    ]],
  ];

  let page = null;
  let guide = false;
  let requis = ['nom', 'siret', 'adr', 'ville', 'tel', 'mail', 'assur'];
  const ent = () => {
    const p = E.projet;
    if (!objet(p.ent)) p.ent = {};
    return p.ent;
  };

  function champ([lib, cle, o = {}]) {
    const id = 'ent_' + cle;
    const input = h('input', { id, 'data-e': cle, 'data-notr': '', type: o.type || 'text', inputmode: o.mode, placeholder: o.ph, autocomplete: o.auto || 'off', 'aria-describedby': 'err_' + cle });
    return h('div.champ' + (o.large ? '.large' : ''), { 'data-champ-ent': cle },
      h('label.lib', { for: id }, T(lib), h('span.requis', { 'aria-hidden': 'true', hidden: true }, ' *')),
      h('span.saisie', null, input, o.unite ? h('i', null, o.unite) : null),
      h('span.champ-erreur', { id: 'err_' + cle, 'data-notr': '', role: 'status' }));
  }
  function carte(titre, contenu, tag) {
    const hid = 'hEnt' + titre.replace(/[^A-Za-z]/g, '').slice(0, 12) + Math.random().toString(36).slice(2, 6);
    return h('section.carte', { 'aria-labelledby': hid }, h('h2', { id: hid }, T(titre), tag ? h('small.tag', null, T(tag)) : null), ...contenu);
  }

  function construire() {
    const C = window.QV_CADRE;
    page = C.creerPage({ id: 'pageEnt', dest: 'ent', titre: 'Mon entreprise' });
    const stock = h('button.btn', { type: 'button', 'data-pnav': 'stock' }, T('Gestion de stock'));
    const compte = h('button.btn', { type: 'button', 'data-pnav': 'abo', 'data-page-compte': '' }, T('Mon compte'));
    page.droite.append(stock, compte);

    const bienvenue = carte('Bienvenue : présentez votre entreprise', [
      h('p', null, T('Ces informations figurent en tête et en pied de chacun de vos devis. Le plus rapide : saisissez votre SIRET ci-dessous et touchez « Rechercher », la fiche se remplit toute seule.')),
      h('p', null, T('Les champs marqués d’un astérisque (*) sont nécessaires : raison sociale, SIRET, adresse, code postal et ville, téléphone, e-mail et assureur décennal. Vous pourrez tout modifier plus tard dans « Mon entreprise ».')),
    ]);
    bienvenue.id = 'entBienvenue';
    bienvenue.hidden = true;
    const notice = h('p.ent-notice#entNotice', { role: 'status' });

    const cartes = CARTES.map(([titre, champs]) => carte(titre, [h('div.champs', null, ...champs.map(champ))]));

    // Logo.
    const fichier = h('input#entLogoFichier', { type: 'file', accept: 'image/png,image/jpeg', hidden: true, 'aria-label': T('Changer le logo') });
    const apercu = h('div.logo-apercu#entLogoApercu');
    const msgLogo = h('p.statut#entLogoMsg', { role: 'status' });
    const filigrane = h('input#entFiligrane', { type: 'checkbox' });
    const logo = carte('Logo', [
      apercu,
      h('div.ent-actions', null,
        h('button.btn', { type: 'button', id: 'entLogoChanger' }, T('Changer le logo')),
        h('button.btn', { type: 'button', id: 'entLogoRetirer' }, T('Retirer')), fichier),
      msgLogo,
      h('label.coche', null, filigrane, ' ', h('span', null, T('Logo en filigrane sur les pages du devis'))),
    ], 'en tête du PDF');

    // Brands.
    const marques = carte('Marques de membrane', [
      h('p.aide', null, T('Décochez les marques que vous ne vendez pas : elles disparaissent de la liste des fabricants (un devis déjà fait dans une marque décochée la garde).')),
      h('div.ent-marques#entMarques'),
    ], 'proposées dans le métré');

    // Language.
    const langue = carte('Langue', [h('label.tete-langue.ent-langue', null, h('span.lib', null, T('Langue de l’application et des devis')), ' ', h('select.langsel', { 'aria-label': T('Langue de l’application et des devis') }))]);

    const prefs = h('div#entPrefsPlace');
    const fin = h('div.ent-fin', null,
      h('button.btn.primaire', { type: 'button', 'data-page-close': '', id: 'entFermer' }, T('Enregistré : retour au métré')),
      h('button.btn.primaire', { type: 'button', id: 'entContinuer', hidden: true }, T('Continuer : ma liste d’articles →')));
    // The brands card follows the contact card.
    page.corps.append(prefs, bienvenue, notice, cartes[0], cartes[1], marques, ...cartes.slice(2), logo, langue, fin);
    page.raccourcis();
    if (window.QV_I18N && typeof window.QV_I18N.selecteurs === 'function') window.QV_I18N.selecteurs(langue);

    // At document level, after the form's own listener has written the field.
    document.addEventListener('input', (ev) => {
      const el = ev.target;
      if (el.matches && el.matches('[data-e]') && page.section.contains(el)) verifier();
    });
    $('entLogoChanger').addEventListener('click', () => { fichier.value = ''; fichier.click(); });
    fichier.addEventListener('change', () => { if (fichier.files && fichier.files[0]) lireLogo(fichier.files[0]); });
    $('entLogoRetirer').addEventListener('click', () => {
      ent().logo = 'aucun';
      E.sauver();
      montrerLogo();
      E.statut(msgLogo, '', 0);
    });
    filigrane.addEventListener('change', () => {
      ent().filigrane = filigrane.checked;
      E.sauver();
    });
    $('entMarques').addEventListener('change', (ev) => {
      const b = ev.target.closest('[data-marque]');
      if (!b) return;
      const e = ent();
      const id = b.getAttribute('data-marque');
      const m = new Set(Array.isArray(e.masques) ? e.masques : []);
      if (b.checked) m.delete(id); else m.add(id);
      e.masques = [...m];
      E.rafraichirFormulaire();
      E.recalculer();
    });
    $('entFermer').addEventListener('click', () => fermer());
    $('entContinuer').addEventListener('click', () => continuer());
    page.section.addEventListener('click', (ev) => { if (ev.target.closest('[data-page-close]') && ev.target.id !== 'entFermer') fermer(); });
    document.addEventListener('click', (ev) => {
      const b = ev.target.closest && ev.target.closest('[data-page]');
      if (b) window.QV_CADRE.aller('ent');
    });
    window.QV_CADRE.surRetour(() => {
      if (!page.ouverte()) return false;
      if (guide) continuer(); else fermer();
      return true;
    });
  }

  function montrerLogo() {
    const l = String(ent().logo || '');
    const ap = $('entLogoApercu');
    if (/^data:image\/(png|jpeg);base64,/.test(l)) {
      let img = ap.querySelector('img');
      if (!img) { img = h('img', { alt: T('Logo de l’entreprise'), height: 64 }); ap.replaceChildren(img); }
      if (img.src !== l) img.src = l;
    } else ap.replaceChildren(h('span.vide', null, T('Aucun logo')));
  }

  function marquesListe() {
    const fabs = (window.QV_DATA && window.QV_DATA.fabs) || {};
    const m = Array.isArray(ent().masques) ? ent().masques : [];
    const box = $('entMarques');
    const ids = Object.keys(fabs).filter((k) => k !== 'autre');
    if (box.__sig !== ids.join('|')) {
      box.__sig = ids.join('|');
      box.replaceChildren(...ids.map((k) => h('label.coche', null, h('input', { type: 'checkbox', 'data-marque': k }), ' ', h('span', { 'data-notr': '' }, String(fabs[k].nom || k)))));
    }
    for (const b of box.querySelectorAll('[data-marque]')) b.checked = !m.includes(b.getAttribute('data-marque'));
  }

  // Required fields marked, empty ones flagged, format errors shown; the record
  // itself keeps what was typed.
  function verifier() {
    const r = E.appeler('cadre', { op: 'entreprise', ent: ent() });
    if (!r) return null;
    if (Array.isArray(r.requis)) requis = r.requis;
    const manques = new Set(Array.isArray(r.manques) ? r.manques : []);
    const erreurs = objet(r.erreurs) || {};
    for (const bloc of page.section.querySelectorAll('[data-champ-ent]')) {
      const k = bloc.getAttribute('data-champ-ent');
      const req = requis.includes(k);
      E.cacher(bloc.querySelector('.requis'), !req);
      const input = bloc.querySelector('input');
      if (req) input.setAttribute('aria-required', 'true');
      bloc.classList.toggle('manque', manques.has(k));
      const err = typeof erreurs[k] === 'string' ? T(erreurs[k]) : '';
      E.texte(bloc.querySelector('.champ-erreur'), err);
      if (err) input.setAttribute('aria-invalid', 'true'); else input.removeAttribute('aria-invalid');
    }
    const n = manques.size;
    E.texte($('entNotice'), n > 1 ? n + ' ' + T('informations nécessaires restent à remplir.') : n === 1 ? T('Une information nécessaire reste à remplir.') : T('Les informations nécessaires sont remplies.'));
    return r;
  }

  function remplir() {
    const e = ent();
    for (const el of page.section.querySelectorAll('[data-e]')) E.valeur(el, E.montrer(e[el.getAttribute('data-e')]));
    $('entFiligrane').checked = e.filigrane !== false;
    montrerLogo();
    marquesListe();
    verifier();
  }

  function modeGuide(oui) {
    guide = !!oui;
    page.section.classList.toggle('guide', guide);
    E.cacher($('entBienvenue'), !guide);
    E.cacher($('entContinuer'), !guide);
    E.cacher($('entFermer'), guide);
    E.cacher($('entNotice'), !guide);
  }

  function ouvrir(opts) {
    modeGuide(!!(opts && opts.guide));
    remplir();
    page.montrer();
  }
  function fermer() {
    if (!page.ouverte()) return;
    page.cacher();
    if (E.bienvenue) E.bienvenue();
  }
  function continuer() {
    modeGuide(false);
    fermer();
    const A = window.__acc;
    if (A && typeof A.entrepriseFaite === 'function') A.entrepriseFaite();
  }

  // ---- logo ----
  // Width and height from the file's own header, before anything is decoded:
  // a huge picture must be refused without the browser allocating it.
  function dimensions(o) {
    const u = new Uint8Array(o);
    const png = u.length > 24 && u[0] === 0x89 && u[1] === 0x50 && u[2] === 0x4e && u[3] === 0x47;
    if (png) {
      const d = new DataView(o);
      return { type: 'png', l: d.getUint32(16), h: d.getUint32(20) };
    }
    if (u.length > 4 && u[0] === 0xff && u[1] === 0xd8) {
      let i = 2;
      while (i + 9 < u.length) {
        if (u[i] !== 0xff) { i++; continue; }
        const m = u[i + 1];
        if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc) {
          return { type: 'jpeg', h: (u[i + 5] << 8) | u[i + 6], l: (u[i + 7] << 8) | u[i + 8] };
        }
        if (m === 0xd8 || m === 0x01 || (m >= 0xd0 && m <= 0xd7)) { i += 2; continue; }
        i += 2 + ((u[i + 2] << 8) | u[i + 3]);
      }
      return { type: 'jpeg', l: 0, h: 0 };
    }
    return null;
  }

  async function lireLogo(f) {
    const msg = $('entLogoMsg');
    const refuser = (t) => E.statut(msg, t, 0, true);
    if (f.size > FICHIER_MAX) return refuser(T('Ce fichier pèse plus de 10 Mo : enregistrez le logo en plus léger (un logo pèse rarement plus de 1 Mo).'));
    let octets;
    try { octets = await f.arrayBuffer(); } catch (e) { return refuser(T('Ce fichier n’a pas pu être lu.')); }
    const dim = dimensions(octets);
    if (!dim) return refuser(T('Ce fichier n’est pas une image PNG ou JPEG : choisissez le logo au format PNG ou JPEG.'));
    if (dim.l > COTE_MAX || dim.h > COTE_MAX) {
      return refuser(T('Cette image est trop grande : enregistrez le logo en moins de 6000 pixels de côté.'));
    }
    let image;
    try {
      image = await createImageBitmap(new Blob([octets], { type: 'image/' + dim.type }));
    } catch (e) {
      return refuser(T('Cette image n’a pas pu être lue : choisissez le logo au format PNG ou JPEG.'));
    }
    const k = Math.min(1, LOGO_MAX / Math.max(image.width, image.height));
    const l = Math.max(1, Math.round(image.width * k));
    const ht = Math.max(1, Math.round(image.height * k));
    const c = document.createElement('canvas');
    c.width = l;
    c.height = ht;
    const g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, l, ht);
    g.drawImage(image, 0, 0, l, ht);
    if (image.close) image.close();
    const url = c.toDataURL('image/jpeg', LOGO_QUALITE);
    if (!/^data:image\/jpeg;base64,/.test(url)) return refuser(T('Cette image n’a pas pu être lue : choisissez le logo au format PNG ou JPEG.'));
    ent().logo = url;
    E.sauver();
    montrerLogo();
    E.statut(msg, T('Logo enregistré.'), 4000);
  }

  function demarrer() {
    if (!window.QV_CADRE || !E.projet) return;
    construire();
    window.QV_CADRE.enregistrer('ent', { ouvrir, fermer, ouverte: () => page.ouverte(), libelle: 'Entreprise' });
  }

  window.__ent = {
    ouvrir: (o) => window.QV_CADRE.aller('ent', o),
    guide: () => guide,
    verifier: () => verifier(),
  };

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(demarrer).catch((e) => { if (window.console) console.error(e); });
  }
})();
