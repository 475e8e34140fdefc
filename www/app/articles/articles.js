// The installer's article list and supplier price lists on the page: file
// imports with their reports, the list's status and clearing, the template
// downloads, the "Mes fournisseurs" card, the backup and restore of supplier
// tariffs, link hints and code suggestions in the tariff grid and the search
// of the "Autres articles". Every rule is the engine's (entries "articles-*",
// "fournisseur*", "rouleau-*"); the list and the supplier record are loaded
// into the engine once and named afterwards.
(function (racine) {
  'use strict';
  const T = (s) => (typeof racine.QV_T === 'function' ? racine.QV_T(s) : s);
  const CLE_CAT = 'quilventaro-catalogue';
  const CLE_FOUR = 'quilventaro-fournisseurs';
  const QUOTA = 'Catalogue trop volumineux pour être gardé sur cet appareil : il sera perdu à la fermeture.';
  const cle = (k) => (typeof racine.QVT_CLE === 'function' ? racine.QVT_CLE(k) : k);
  const objet = (v) => (v && typeof v === 'object' && !Array.isArray(v) ? v : {});
  const txt = (v) => (v === undefined || v === null ? '' : String(v));
  const $ = (id) => document.getElementById(id);
  const E = () => racine.QV_ECRAN || {};

  let moteur = null;
  let liste = [];            // [{code, lib, u, pu, type, famille}] in list order
  let parCode = new Map();
  let etatListe = { n: 0, date: '', fichier: '' };
  let four = { liste: [], art: {} };
  let unites = new Map();    // built-in code -> unit of its line
  let indices = new Map();   // built-in code -> [linked code, hint]
  let fourChange = false;    // another window changed the supplier record
  let plan = null;
  let actionNo = 0;

  // Entries that answer a refusal of what the user gave in `erreur`.
  const REFUS = new Set(['fournisseur-ajouter', 'rouleau-prix', 'rouleau-enregistrer', 'fournisseurs-sauvegarde', 'fournisseurs-plan']);
  const appeler = (nom, args) => moteur.appeler(nom, args || {}, { refus: REFUS.has(nom) });

  function lireTexteStocke(k) {
    try { return localStorage.getItem(cle(k)); } catch (e) { return null; }
  }
  function lireJson(t) {
    try { return t ? JSON.parse(t) : null; } catch (e) { return null; }
  }
  function ecrire(k, v) { return ecrireTexte(k, JSON.stringify(v)); }
  function ecrireTexte(k, texte) {
    try { localStorage.setItem(cle(k), texte); return true; } catch (e) { return false; }
  }
  // A record of the engine's context as it is stored: written once, by the
  // engine, and kept as that text.
  const enregistrement = (quoi) => moteur.appelerTexte('articles-enregistrement', JSON.stringify({ quoi }));
  function nouvelId() {
    let s = '';
    for (let i = 0; i < 4; i++) s += Math.floor(Math.random() * 36).toString(36);
    return Date.now().toString(36) + s;
  }

  function prendreListe(record) {
    const items = record && Array.isArray(record.items) ? record.items : [];
    liste = items.filter(Array.isArray).map((a) => ({ code: txt(a[0]), lib: txt(a[1]), u: txt(a[2]), pu: Number(a[3]) || 0, type: txt(a[4]), famille: txt(a[5]) }));
    parCode = new Map(liste.map((a) => [a.code, a]));
    indices.clear();
  }

  // ---- reports ----
  function montrerRapport(zone, rapport, avecQuota, place) {
    if (!zone) return;
    const paras = (Array.isArray(rapport) ? rapport : []).slice();
    if (avecQuota) paras.splice(place >= 0 ? place : paras.length, 0, [{ t: QUOTA }]);
    zone.replaceChildren(...paras.map((p) => {
      const el = document.createElement('p');
      for (const s of p) {
        if (s.d !== undefined) {
          const sp = document.createElement('span');
          sp.setAttribute('data-notr', '');
          sp.textContent = s.d;
          el.append(sp);
        } else el.append(document.createTextNode(T(s.t)));
      }
      return el;
    }));
    zone.hidden = false;
  }
  function message(zone, texte) {
    if (!zone) return;
    zone.textContent = T(texte);
    zone.hidden = false;
  }

  function etatCatalogue() {
    const el = $('catEtat');
    if (el) {
      el.textContent = etatListe.n
        ? T(etatListe.n + ' articles') + ' · ' + T('importé le') + ' ' + txt(etatListe.date).slice(0, 10) + ' (' + txt(etatListe.fichier) + ')'
        : T('Aucun catalogue importé.');
    }
    const vider = $('catVider');
    if (vider) vider.hidden = !etatListe.n;
    etatPageArt();
  }

  // ---- import ----
  function appliquerLiens(l) {
    const p = E().projet;
    if (!p || !l) return;
    p.codes = objet(l.codes);
    p.tarifs = objet(l.tarifs);
    p.libs = objet(l.libs);
    p.cunits = objet(l.cunits);
    if (l.cmdF) { p.cmd = objet(p.cmd); if (p.cmd.f !== l.cmdF) p.cmd.f = l.cmdF; }
  }
  function projetLiens() {
    const p = objet(E().projet);
    return { codes: objet(p.codes), tarifs: objet(p.tarifs), libs: objet(p.libs), cunits: objet(p.cunits), cmd: objet(p.cmd) };
  }

  async function importer(input, zone) {
    const f = input.files && input.files[0];
    if (!f) return;
    const no = ++actionNo;
    let octets;
    try { octets = new Uint8Array(await f.arrayBuffer()); } catch (e) { input.value = ''; message(zone, 'Le fichier n’a pas pu être lu.'); return; }
    input.value = '';
    if (no !== actionNo) return;
    const ids = [];
    for (let i = 0; i < 64; i++) ids.push(nouvelId());
    const r = moteur.appelerOctets('articles-importer', { nom: f.name, date: new Date().toISOString(), ids, projet: projetLiens() }, octets);
    const cible = r.format === 'fournisseurs' ? $('fournRapport') || zone : zone;
    if (r.erreur) { message(cible, 'Le fichier n’a pas pu être lu.'); return; }
    let quota = false;
    if (r.ok) {
      const changes = Array.isArray(r.enregistrer) ? r.enregistrer : [];
      if (changes.includes('catalogue')) {
        const texte = enregistrement('catalogue');
        quota = !ecrireTexte(CLE_CAT, texte);
        prendreListe(JSON.parse(texte));
        etatListe = r.liste || etatListe;
        suggestions = null;
      }
      if (changes.includes('fournisseurs')) {
        const texte = enregistrement('fournisseurs');
        four = JSON.parse(texte);
        ecrireTexte(CLE_FOUR, texte);
      }
      appliquerLiens(r.liens);
    }
    montrerRapport(cible, r.rapport, quota, r.placeStockage);
    etatCatalogue();
    dessinerFournisseurs();
    if (r.ok && typeof E().recalculer === 'function') E().recalculer();
  }

  // ---- template downloads ----
  function telecharger(format, etat) {
    const r = appeler('articles-modele', { projet: objet(E().projet), format });
    let blob;
    if (format === 'xlsx') {
      const bin = atob(r.base64);
      const o = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) o[i] = bin.charCodeAt(i);
      blob = new Blob([o], { type: r.type });
    } else blob = new Blob([r.texte], { type: r.type });
    enregistrer(r.nom, blob, etat);
  }
  function enregistrer(nom, blob, etat) {
    let dl = null;
    try { dl = racine.quorin && racine.quorin.use('downloads'); } catch (e) { dl = null; }
    if (!dl || typeof dl.save !== 'function') { message(etat, 'L’enregistrement de fichiers n’est pas disponible dans cette vue.'); return; }
    Promise.resolve().then(() => dl.save({ filename: nom, data: blob })).catch(() => message(etat, 'Le fichier n’a pas pu être enregistré ici.'));
  }

  // ---- link hints and suggestions ----
  function note(code) {
    const p = objet(E().projet);
    const lie = txt(objet(p.codes)[code]);
    if (!lie || !liste.length) return '';
    const c = indices.get(code);
    if (c && c[0] === lie) return c[1];
    const r = appeler('articles-indices', { projet: { codes: { [code]: lie } }, lignes: [{ cle: code, unite: unites.get(code) || '' }] });
    const i = objet(objet(r.indices)[code]);
    let t = '';
    if (i.genre === 'absent') t = '⚠ ' + T('code absent du catalogue');
    else if (i.genre === 'lie') t = T('catalogue : ') + txt(i.lib) + (i.u ? ' (' + i.u + ')' : '') + (i.differe ? ' ' + T('⚠ unité différente') : '');
    indices.set(code, [lie, t]);
    return t;
  }
  let suggestions = null;
  function listeSuggestions() {
    let dl = $('qvCatCodes');
    if (!dl) { dl = document.createElement('datalist'); dl.id = 'qvCatCodes'; document.body.append(dl); }
    if (suggestions) return;
    const eur = typeof E().eur === 'function' ? E().eur : (x) => String(x);
    suggestions = liste.slice(0, 6000);
    dl.replaceChildren(...suggestions.map((a) => {
      const o = document.createElement('option');
      o.value = a.code;
      o.label = a.lib + ' · ' + eur(a.pu) + (a.u ? ' / ' + a.u : '');
      return o;
    }));
  }
  // Typing a code in the grid links it: price, label and unit come from the list.
  function lierSaisie(el) {
    const k = el.getAttribute('data-code');
    const p = E().projet;
    if (!p || !k || !el.value.trim()) return;
    const r = appeler('articles-lier', { projet: projetLiens(), cle: k, code: el.value });
    appliquerLiens(r);
    indices.delete(k);
    E().recalculer();
  }

  function chercher(q) {
    const r = appeler('articles-chercher', { q });
    return (Array.isArray(r.articles) ? r.articles : []).map((a) => ({ code: a.code, lib: a.lib, u: a.u, pu: a.pu, type: a.t, famille: a.fam }));
  }

  // ---- suppliers ----
  // `cartes` false leaves the supplier cards as they are: a field typed in a
  // card is saved at each keystroke, and drawing the cards again would take
  // the field being typed in away (with the focus, after one character).
  function sauverFour(r, cartes = true) {
    if (r && r.fournisseurs) four = r.fournisseurs;
    ecrire(CLE_FOUR, four);
    const p = E().projet;
    if (p && four.liste.length) {
      p.cmd = objet(p.cmd);
      if (!four.liste.some((s) => s.id === p.cmd.f)) p.cmd.f = four.liste[0].id;
      if (typeof E().sauver === 'function') E().sauver();
    }
    if (cartes) dessinerFournisseurs();
  }
  // Purchase entries of each supplier id, in one pass over the record.
  function nbEntrees() {
    const n = new Map();
    const art = objet(four.art);
    for (const k of Object.keys(art)) for (const e of art[k] || []) if (e) n.set(e.f, (n.get(e.f) || 0) + 1);
    return n;
  }
  function dessinerFournisseurs() {
    const etat = $('fournEtat');
    if (!etat) return;
    const n = four.liste.length;
    etat.textContent = n ? T(n + (n > 1 ? ' fournisseurs.' : ' fournisseur.')) : T('Aucun fournisseur : importez votre fichier ou ajoutez-en un.');
    const boite = $('fournListe');
    const entrees = nbEntrees();
    boite.replaceChildren(...four.liste.map((s) => {
      const carte = document.createElement('div');
      carte.className = 'fourn-carte';
      carte.setAttribute('data-fid', s.id);
      for (const [k, lib] of [['nom', 'Nom'], ['contact', 'Contact'], ['tel', 'Téléphone'], ['mail', 'E-mail']]) {
        const l = document.createElement('label');
        l.className = 'champ';
        const sp = document.createElement('span');
        sp.className = 'lib';
        sp.textContent = T(lib);
        const inp = document.createElement('input');
        inp.value = txt(s[k]);
        inp.setAttribute('data-notr', '');
        inp.addEventListener('input', () => sauverFour(appeler('fournisseur-modifier', { id: s.id, champ: k, valeur: inp.value }), false));
        l.append(sp, inp);
        carte.append(l);
      }
      const n = entrees.get(s.id) || 0;
      const info = document.createElement('p');
      info.className = 'aide';
      info.textContent = T(n + (n > 1 ? ' références' : ' référence'));
      const suppr = document.createElement('button');
      suppr.type = 'button';
      suppr.className = 'btn petit danger';
      suppr.textContent = T('Supprimer ce fournisseur');
      deuxClics(suppr, 'Confirmer la suppression', () => sauverFour(appeler('fournisseur-supprimer', { id: s.id })));
      const tarifs = document.createElement('button');
      tarifs.type = 'button';
      tarifs.className = 'btn petit';
      tarifs.textContent = T('Tarifs d’achat');
      tarifs.addEventListener('click', () => ouvrirTarifs(s));
      carte.append(info, tarifs, suppr);
      return carte;
    }));
  }
  function deuxClics(bouton, confirmation, agir) {
    if (typeof E().deuxClics === 'function') return E().deuxClics(bouton, confirmation, agir);
    bouton.addEventListener('click', agir);
  }
  function ajouterFournisseur() {
    const fiche = {};
    for (const k of ['nom', 'contact', 'adr', 'ville', 'tel', 'mail', 'client']) fiche[k] = $('ff_' + k).value;
    const r = appeler('fournisseur-ajouter', { fiche, id: nouvelId() });
    if (r.erreur) { message($('fournMsg'), r.erreur); return; }
    sauverFour(r);
    $('fournMsg').textContent = T('Fournisseur ajouté') + ' : ' + fiche.nom.trim();
    for (const k of Object.keys(fiche)) $('ff_' + k).value = '';
  }

  // ---- roll tariffs of a supplier ----
  const CHAMPS_ROULEAU = ['largeur', 'longueur', 'prix', 'unite', 'eco', 'ecoUnite'];
  function ouvrirTarifs(s) {
    let d = $('dlgRouleau');
    if (d) d.remove();
    d = document.createElement('dialog');
    d.id = 'dlgRouleau';
    d.setAttribute('aria-labelledby', 'dlgRouleauTitre');
    const unitesOpt = '<option value="rouleau">' + T('€/rouleau HT') + '</option><option value="m2">' + T('€/m² HT') + '</option>';
    const champ = (id, lib, contenu) => '<label class="champ"><span class="lib">' + T(lib) + '</span><span class="saisie">' + contenu + '</span></label>';
    d.append(el('<h2 id="dlgRouleauTitre"></h2>' +
      champ('rlMembrane', 'Membrane', '<select id="rlMembrane"></select>') +
      champ('rlCode', 'Code fournisseur', '<input id="rlCode" autocomplete="off" data-notr>') +
      champ('rlLargeur', 'Largeur du rouleau (m)', '<input id="rlLargeur" inputmode="decimal" autocomplete="off">') +
      champ('rlLongueur', 'Longueur du rouleau (m)', '<input id="rlLongueur" inputmode="decimal" autocomplete="off">') +
      '<h3 class="groupe">' + T('Prix de la membrane') + '</h3>' +
      champ('rlPrix', 'Montant HT', '<input id="rlPrix" inputmode="decimal" autocomplete="off">') +
      champ('rlUnite', 'Unité du prix', '<select id="rlUnite">' + unitesOpt + '</select>') +
      '<h3 class="groupe">' + T('Éco-contribution (facultative)') + '</h3>' +
      champ('rlEco', 'Montant HT', '<input id="rlEco" inputmode="decimal" autocomplete="off">') +
      champ('rlEcoUnite', 'Unité de l’éco-contribution', '<select id="rlEcoUnite">' + unitesOpt + '</select>') +
      '<p class="aide">' + T('Laisser l’éco-contribution vide si elle est déjà comprise dans le prix saisi.') + '</p>' +
      '<p class="aide" id="rlApercu" role="status"></p><p class="aide" id="rlMsg" role="status"></p>' +
      '<button type="button" class="btn" id="rlFermer">' + T('Fermer') + '</button> <button type="button" class="btn" id="rlEnregistrer">' + T('Enregistrer') + '</button>'));
    d.querySelector('#dlgRouleauTitre').textContent = T('Tarifs d’achat · ') + txt(s.nom);
    document.body.append(d);
    const ids = { largeur: 'rlLargeur', longueur: 'rlLongueur', prix: 'rlPrix', unite: 'rlUnite', eco: 'rlEco', ecoUnite: 'rlEcoUnite' };
    const sel = $('rlMembrane');
    for (const m of appeler('rouleau-membranes', { f: s.id }).membranes || []) {
      const o = document.createElement('option');
      o.value = m.cle;
      o.textContent = m.lib;
      o.setAttribute('data-notr', '');
      sel.append(o);
    }
    const tarif = () => { const t = {}; for (const k of CHAMPS_ROULEAU) t[k] = $(ids[k]).value.trim(); return t; };
    const apercu = () => {
      const r = appeler('rouleau-prix', { tarif: tarif() });
      const eur = (x) => (typeof E().eur === 'function' ? E().eur(Number(x)) : x);
      $('rlApercu').textContent = r.valide
        ? T('Prix du rouleau HT') + ' : ' + eur(r.membrane) + ' · ' + T('Éco-contribution par rouleau') + ' : ' + (r.eco ? eur(r.eco) : T('Non saisie')) + ' · ' + T('Total HT par rouleau') + ' : ' + eur(r.total)
        : T('Complétez le prix et les dimensions pour calculer le tarif au rouleau.');
    };
    const remplir = () => {
      const f = objet(appeler('rouleau-forme', { f: s.id, cle: sel.value }).forme);
      $('rlCode').value = txt(f.code);
      for (const k of CHAMPS_ROULEAU) $(ids[k]).value = txt(f[k]);
      apercu();
    };
    sel.addEventListener('change', remplir);
    $('rlUnite').addEventListener('change', () => { $('rlPrix').value = ''; apercu(); });
    $('rlEcoUnite').addEventListener('change', () => { $('rlEco').value = ''; apercu(); });
    for (const k of ['largeur', 'longueur', 'prix', 'eco']) $(ids[k]).addEventListener('input', apercu);
    $('rlFermer').addEventListener('click', () => d.close());
    $('rlEnregistrer').addEventListener('click', () => {
      const r = appeler('rouleau-enregistrer', { f: s.id, cle: sel.value, code: $('rlCode').value, tarif: tarif() });
      if (r.erreur) { message($('rlMsg'), r.erreur); return; }
      sauverFour(r);
      d.close();
      if (typeof E().recalculer === 'function') E().recalculer();
    });
    remplir();
    if (typeof d.showModal === 'function') d.showModal();
  }

  // ---- backup and restore ----
  function verifierDonnees(zone) {
    if (fourChange || (typeof racine.QVT_CLE === 'function' && racine.__qvEspaceDepart !== undefined && racine.__qvEspaceDepart !== racine.QVT_CLE(''))) {
      message(zone, 'Les données ont changé. Rechargez la page et réessayez.');
      return false;
    }
    return true;
  }
  function sauvegarder() {
    const zone = $('sauvMsg');
    plan = null; ++actionNo; $('sauvConfirmer').hidden = true; $('sauvAnnuler').hidden = true;
    if (!verifierDonnees(zone)) return;
    const r = appeler('fournisseurs-sauvegarde', {});
    if (r.erreur) { message(zone, r.erreur); return; }
    const d = new Date().toISOString().slice(0, 10);
    enregistrer('TOVELISK-tarifs-fournisseurs-' + d + '.json', new Blob([r.texte], { type: 'application/json' }), zone);
  }
  async function choisirSauvegarde(input) {
    const zone = $('sauvMsg');
    plan = null;
    const no = ++actionNo;
    const f = input.files && input.files[0];
    input.value = '';
    $('sauvConfirmer').hidden = true; $('sauvAnnuler').hidden = true;
    if (!f || !verifierDonnees(zone)) return;
    if (f.size > 4194304) { message(zone, 'Le fichier de sauvegarde dépasse la taille maximale de 4 Mo.'); return; }
    let texte;
    try { texte = await f.text(); } catch (e) { message(zone, 'Fichier illisible. Choisissez une sauvegarde JSON des tarifs fournisseurs.'); return; }
    if (no !== actionNo) return;
    const r = appeler('fournisseurs-plan', { texte });
    if (r.erreur) { message(zone, r.erreur); return; }
    let stocke = null;
    try { stocke = localStorage.getItem(cle(CLE_FOUR)); } catch (e) { stocke = null; }
    plan = { r, memoire: JSON.stringify(four), stocke };
    const parts = [T('Aucune donnée existante ne sera remplacée.'), T('Fournisseurs à ajouter :') + ' ' + r.fournisseursAjoutes,
      T('Tarifs à ajouter :') + ' ' + r.tarifsAjoutes, T('Tarifs en conflit ou non attribués :') + ' ' + r.conflits,
      T('Fournisseurs ambigus :') + ' ' + r.ambigus];
    zone.textContent = parts.join(' · ');
    zone.hidden = false;
    const ok = $('sauvConfirmer');
    ok.hidden = false;
    ok.disabled = r.fournisseursAjoutes + r.tarifsAjoutes === 0;
    $('sauvAnnuler').hidden = false;
  }
  function confirmer() {
    const zone = $('sauvMsg');
    if (!plan || !verifierDonnees(zone)) return;
    let stocke = null;
    try { stocke = localStorage.getItem(cle(CLE_FOUR)); } catch (e) { stocke = null; }
    if (JSON.stringify(four) !== plan.memoire || stocke !== plan.stocke) { plan = null; message(zone, 'Les données ont changé. Rechargez la page et réessayez.'); return; }
    const record = { liste: plan.r.record.liste, art: plan.r.record.art };
    const texte = JSON.stringify(record);
    if (!ecrireTexte(CLE_FOUR, texte)) { plan = null; message(zone, 'Impossible d’enregistrer la restauration sur cet appareil. Rien n’a été modifié.'); return; }
    const conflits = plan.r.conflits + plan.r.ambigus > 0;
    plan = null;
    four = record;
    appeler('articles-charger', { fournisseursTexte: texte });
    sauverFour(null);
    $('sauvConfirmer').hidden = true; $('sauvAnnuler').hidden = true;
    message(zone, conflits ? 'Éléments manquants restaurés. Les conflits signalés ont été laissés de côté.' : 'Tarifs fournisseurs restaurés.');
  }

  // ---- building the controls ----
  function el(html) {
    const t = document.createElement('template');
    t.innerHTML = html;
    return t.content;
  }
  function construire() {
    const grille = $('importArticles');
    if (grille && !$('catFile')) {
      grille.append(el(
        '<div class="import-articles">' +
        '<label class="btn" for="catFile">Importer mon catalogue d’articles (XLSX, CSV)</label>' +
        '<input type="file" id="catFile" accept=".xlsx,.csv,.txt" class="visuellement-cache">' +
        ' <button type="button" class="btn petit" id="catModele">Modèle CSV</button>' +
        ' <button type="button" class="btn petit" id="catModeleX">Modèle Excel</button>' +
        ' <button type="button" class="btn petit danger" id="catVider" hidden>Vider le catalogue</button>' +
        '<p class="aide" id="catEtat" role="status"></p>' +
        '<div class="rapport" id="catRapport" role="status" hidden></div></div>'));
      for (const n of grille.querySelectorAll('label,button')) n.textContent = T(n.textContent);
      $('catFile').addEventListener('change', (e) => importer(e.target, $('catRapport')));
      $('catModele').addEventListener('click', () => telecharger('csv', $('catEtat')));
      $('catModeleX').addEventListener('click', () => telecharger('xlsx', $('catEtat')));
      deuxClics($('catVider'), 'Confirmer : vider le catalogue', () => {
        const r = appeler('articles-vider', { projet: projetLiens() });
        try { localStorage.removeItem(cle(CLE_CAT)); } catch (e) { /* nothing stored */ }
        prendreListe(null);
        etatListe = { n: 0, date: '', fichier: '' };
        suggestions = null;
        appliquerLiens(r);
        $('catRapport').hidden = true;
        etatCatalogue();
        E().recalculer();
      });
    }
    const cmd = $('carteCommande');
    if (cmd && !$('carteFournisseurs')) {
      const s = document.createElement('section');
      s.className = 'carte';
      s.id = 'carteFournisseurs';
      s.setAttribute('data-tab', 'cmd');
      s.setAttribute('aria-labelledby', 'h-fournisseurs');
      s.append(el(
        '<h2 id="h-fournisseurs">Mes fournisseurs</h2>' +
        '<label class="btn" for="fournFile">Importer un tarif fournisseur (XLSX, CSV)</label>' +
        '<input type="file" id="fournFile" accept=".xlsx,.csv,.txt" class="visuellement-cache">' +
        ' <button type="button" class="btn petit" id="fournModele">Modèle CSV</button>' +
        ' <button type="button" class="btn petit" id="fournModeleX">Modèle Excel</button>' +
        '<div class="rapport" id="fournRapport" role="status" hidden></div>' +
        '<p class="aide" id="fournEtat" role="status"></p><div id="fournListe"></div>' +
        '<div class="champs">' +
        ['nom:Nom', 'contact:Contact', 'adr:Adresse', 'ville:Code postal et ville', 'tel:Téléphone', 'mail:E-mail', 'client:Mon n° de compte client']
          .map((x) => { const [k, l] = x.split(':'); return '<label class="champ"><span class="lib">' + l + '</span><span class="saisie"><input id="ff_' + k + '" autocomplete="off" data-notr></span></label>'; }).join('') +
        '</div><button type="button" class="btn" id="fournAjouter">Ajouter le fournisseur</button><p class="aide" id="fournMsg" role="status"></p>' +
        '<h3 class="groupe">Sauvegarde des tarifs fournisseurs</h3>' +
        '<p class="aide">Le fichier JSON conserve les références, les unités, les dimensions et l’éco-contribution. Le CSV et l’Excel servent aux échanges : ce ne sont pas des sauvegardes. Gardez le fichier JSON en lieu sûr.</p>' +
        '<button type="button" class="btn" id="sauvFaire">Sauvegarder les tarifs fournisseurs</button> ' +
        '<label class="btn" for="sauvFichier">Choisir une sauvegarde à restaurer</label>' +
        '<input type="file" id="sauvFichier" accept=".json,application/json" class="visuellement-cache">' +
        '<p class="aide" id="sauvMsg" role="status" hidden></p>' +
        '<button type="button" class="btn" id="sauvConfirmer" hidden>Restaurer les éléments manquants</button> ' +
        '<button type="button" class="btn" id="sauvAnnuler" hidden>Annuler</button>'));
      for (const n of s.querySelectorAll('h2,h3,label.btn,button,span.lib,p.aide')) if (n.textContent) n.textContent = T(n.textContent);
      cmd.after(s);
      $('fournFile').addEventListener('change', (e) => importer(e.target, $('fournRapport')));
      $('fournModele').addEventListener('click', () => telecharger('csv', $('fournMsg')));
      $('fournModeleX').addEventListener('click', () => telecharger('xlsx', $('fournMsg')));
      $('fournAjouter').addEventListener('click', ajouterFournisseur);
      $('sauvFaire').addEventListener('click', sauvegarder);
      $('sauvFichier').addEventListener('change', (e) => choisirSauvegarde(e.target));
      $('sauvConfirmer').addEventListener('click', confirmer);
      $('sauvAnnuler').addEventListener('click', () => { plan = null; ++actionNo; $('sauvConfirmer').hidden = true; $('sauvAnnuler').hidden = true; message($('sauvMsg'), 'Restauration annulée.'); });
    }
  }

  // ---- the article-list page of the first-use guide ----
  // Shown once, after the company page: the installer imports his list or puts
  // it off; its button ends the guide.
  let pageArt = null;
  function etatPageArt() {
    if (!pageArt) return;
    $('artEtatListe').textContent = T(etatListe.n + ' articles dans votre catalogue.');
    $('artFin').textContent = T(etatListe.n ? 'Terminer' : 'Plus tard');
  }
  function finirGuide() {
    pageArt.cacher();
    const A = racine.__acc;
    if (A && typeof A.terminer === 'function') A.terminer();
  }
  function construirePageArt() {
    const C = racine.QV_CADRE;
    if (!C || typeof C.creerPage !== 'function' || pageArt) return;
    pageArt = C.creerPage({ id: 'pageArt', dest: 'art', titre: 'Ma liste d’articles', raccourcis: false });
    pageArt.section.classList.add('guide');
    const carte = document.createElement('section');
    carte.className = 'carte';
    carte.setAttribute('aria-labelledby', 'h-art');
    carte.append(el(
      '<h2 id="h-art">Importez votre liste d’articles</h2>' +
      '<p class="aide">Le fichier exporté par votre logiciel de devis ou de comptabilité (XLSX ou CSV) donne vos codes, libellés, unités et prix de vente : ils remplissent les lignes du devis. Vous pouvez aussi remplir le modèle.</p>' +
      '<label class="btn" for="catFile2">Importer mon catalogue d’articles (XLSX, CSV)</label>' +
      '<input type="file" id="catFile2" accept=".xlsx,.csv,.txt" class="visuellement-cache">' +
      ' <button type="button" class="btn petit" id="artModele">Modèle CSV</button>' +
      ' <button type="button" class="btn petit" id="artModeleX">Modèle Excel</button>' +
      '<p class="aide" id="artEtat" role="status"></p>' +
      '<div class="rapport" id="artRapport" role="status" hidden></div>' +
      '<p class="statut" id="artEtatListe" role="status"></p>' +
      '<div class="ent-fin"><button type="button" class="btn primaire" id="artFin"></button></div>'));
    for (const n of carte.querySelectorAll('h2,p.aide,label.btn,button')) if (n.textContent) n.textContent = T(n.textContent);
    pageArt.corps.append(carte);
    $('catFile2').addEventListener('change', (e) => importer(e.target, $('artRapport')));
    $('artModele').addEventListener('click', () => telecharger('csv', $('artEtat')));
    $('artModeleX').addEventListener('click', () => telecharger('xlsx', $('artEtat')));
    $('artFin').addEventListener('click', finirGuide);
    C.enregistrer('art', {
      ouvrir: () => { etatPageArt(); pageArt.montrer(); },
      fermer: () => pageArt.cacher(),
      ouverte: () => pageArt.ouverte(),
      libelle: 'Ma liste d’articles',
    });
    // On the phone the back action finishes the guide as the button does.
    if (typeof C.surRetour === 'function') C.surRetour(() => { if (!pageArt.ouverte()) return false; finirGuide(); return true; });
  }

  function demarrer(m) {
    moteur = m;
    // The engine reads the stored texts themselves (a supplier record holds
    // a key per article).
    const texteCat = lireTexteStocke(CLE_CAT);
    const texteFour = lireTexteStocke(CLE_FOUR);
    const cat = lireJson(texteCat);
    const f = lireJson(texteFour);
    const r = appeler('articles-charger', { catalogueTexte: cat ? texteCat : '', fournisseursTexte: f ? texteFour : '' });
    prendreListe(cat && typeof cat === 'object' ? { items: cat.items } : null);
    liste = liste.filter((a, i, t) => a.code && t.findIndex((b) => b.code === a.code) === i);
    parCode = new Map(liste.map((a) => [a.code, a]));
    etatListe = r.liste || etatListe;
    four = f && typeof f === 'object' && Array.isArray(f.liste) ? { liste: f.liste, art: objet(f.art) } : { liste: [], art: {} };
    const codes = appeler('articles-codes', {});
    unites = new Map((codes.codes || []).map((c) => [c.code, c.unite]));
    construire();
    etatCatalogue();
    dessinerFournisseurs();
    document.addEventListener('focusin', (e) => {
      const t = e.target;
      if (t && t.matches && t.matches('[data-code],[data-xf="code"]') && liste.length) { listeSuggestions(); t.setAttribute('list', 'qvCatCodes'); }
    });
    document.addEventListener('change', (e) => { const t = e.target; if (t && t.matches && t.matches('[data-code]')) lierSaisie(t); });
    racine.addEventListener('storage', (e) => { if (e.key === null || e.key === cle(CLE_FOUR)) fourChange = true; });
    if (liste.length && typeof E().recalculer === 'function') E().recalculer();
  }

  racine.QV_ARTICLES = {
    liste: () => liste,
    article: (code) => parCode.get(txt(code)) || null,
    note,
    chercher,
  };
  // Inspection hooks.
  racine.__articlesLignes = () => (moteur ? appeler('articles-lignes', { projet: objet(E().projet) }).lignes : []);
  racine.__membraneDe = (texte, codeFournisseur, code) => (moteur ? appeler('articles-membrane', { texte, codeFournisseur, code }).cle : '');
  Object.defineProperty(racine, '__four', { configurable: true, get: () => four });

  // The page exists from the start: the guide may ask for it before the engine is ready.
  if (racine.document && racine.document.body) construirePageArt();
  if (racine.QV_MOTEUR) demarrer(racine.QV_MOTEUR);
  else if (racine.QV_MOTEUR_PRET) racine.QV_MOTEUR_PRET.then(demarrer, () => {});
})(window);
