// Installer preferences: what this installer never uses is hidden on this
// device and storage space (brands and ranges, supply modes, labour bases,
// professional and negotiated prices, export targets). The record is read and
// normalised by the engine, which also says what to hide; what the current
// project uses always stays, and no price is ever changed.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const CLE = 'quilventaro-preferences-poseur';
  const cle = () => (typeof window.QVT_CLE === 'function' ? window.QVT_CLE(CLE) : CLE);
  const ATTR = 'data-poseur-masque';

  const OPTIONS = {
    fournitures: [
      ['m2', 'Au m² consommé', 'Quantité de membrane nécessaire au chantier, chutes de découpe, réserves et recouvrements compris.'],
      ['posee', 'Au m² réellement posé', 'Pièces conservées, réserves et recouvrements compris. Chutes jetées exclues.'],
      ['rouleau', 'Au rouleau entier', 'Les rouleaux complets, même s’il reste de la membrane.'],
      ['non', 'Je ne facture pas la fourniture', 'Les modes de fourniture sont masqués quand la fourniture est décochée sur le devis.'],
    ],
    pose: [
      ['net', 'Surface du bassin', 'Les m² du fond et des parois.'],
      ['matiere', 'Matière consommée', 'Les m² de matière nécessaires, chutes comprises.'],
    ],
    tarifs: [['pro', 'Je pratique des tarifs différents', 'Cochez si vous avez une grille différente pour les pros et les particuliers. Les prix déjà enregistrés restent inchangés.']],
    negocies: [['oui', 'J’utilise des tarifs négociés', 'Cochez si un client pro bénéficie de ses propres prix, différents de votre grille pro habituelle. Cela garde le raccourci de saisie.']],
    logiciels: [
      ['tovelisk', 'TOVELISK', 'Vos devis et factures se préparent dans cette application. Ce choix ne connecte aucun compte.'],
      ['extrabat', 'Extrabat', 'Garde le raccourci pour exporter les lignes du devis vers Extrabat. Aucun compte n’est connecté ici.'],
      ['pennylane', 'Pennylane', 'Garde le raccourci Pennylane si votre accès le permet. Ce choix ne connecte pas Pennylane.'],
      ['autre', 'Autre logiciel (CSV)', 'Garde l’export CSV pour récupérer les lignes du devis dans un autre logiciel compatible.'],
    ],
  };
  const SECTIONS = [
    ['Membranes', 'Cochez les marques que vous posez. Sans choix, toutes restent disponibles.'],
    ['Devis', 'Gardez les modes que vous utilisez. Un mode déjà choisi dans un devis reste visible.'],
    ['Tarifs pros et particuliers', 'Ces choix ne changent aucun prix enregistré. Le type de client reste disponible.'],
    ['Tarifs négociés', 'Gardez le raccourci si vous pratiquez des prix spécifiques pour certains clients pros.'],
    ['Facturation et exports', 'Cochez les logiciels que vous utilisez. Ce choix ne connecte aucun compte.'],
  ];
  const CHAMPS_SECTION = [['marques', 'gammes'], ['fournitures', 'fournitureDefaut', 'pose'], ['tarifs'], ['negocies'], ['logiciels']];

  const data = () => window.QV_DATA || { fabs: {}, gammes: {} };
  function catalogue() {
    const fabs = {};
    for (const k of Object.keys(data().fabs)) fabs[k] = [];
    for (const [g, v] of Object.entries(data().gammes)) if (v && fabs[v.fab]) fabs[v.fab].push(g);
    return fabs;
  }
  const vide = () => ({ marques: [], gammes: {}, fournitures: [], fournitureDefaut: '', pose: [], tarifs: ['pro'], negocies: ['oui'], logiciels: [] });

  // ---- availability ----
  function reconnu() {
    const env = window.QV_ENV || {};
    if (window.AndroidApp) return location.protocol === 'https:' && location.hostname === 'appassets.androidplatform.net';
    if (location.protocol === 'file:') return false;
    if (location.hostname === '127.0.0.1' && !window.QV_DESKTOP) return false;
    return !!env;
  }
  const existe = () => !!window.QV_CADRE && !!window.QV_CADRE.serveur() && reconnu();
  function utilisable() {
    if (!existe()) return false;
    const S = window.QVT_ESPACES;
    if (S && typeof S.aJour === 'function' && !S.aJour()) return false;
    return window.QV_CADRE.compte() || !!window.QV_DESKTOP || !!window.AndroidApp;
  }

  // ---- record ----
  function lire() {
    let texte = null;
    try { texte = localStorage.getItem(cle()); } catch (e) { texte = null; }
    const r = E.appeler('cadre', { op: 'preferences', texte });
    return { absent: !r || r.absent === true, profil: r && r.profil && typeof r.profil === 'object' ? r.profil : null };
  }
  function normaliser(p) {
    const r = E.appeler('cadre', { op: 'preferences', profil: p });
    return r && r.profil && typeof r.profil === 'object' ? r.profil : null;
  }
  // False when the storage refused.
  function stocker(profil) {
    try {
      localStorage.setItem(cle(), JSON.stringify({ v: 1, profil: profil ? normaliser(profil) : null }));
      return true;
    } catch (e) { return false; }
  }

  // ---- effects on the calculator ----
  function masquer(el, oui, desactiver) {
    if (!el) return;
    if (oui) el.setAttribute(ATTR, ''); else el.removeAttribute(ATTR);
    if (desactiver && el.disabled !== !!oui) el.disabled = !!oui;
  }
  let prevu = false;
  function appliquer() {
    if (!E.projet) return;
    const profil = existe() ? lire().profil : null;
    if (!profil) {
      // Nothing to hide: no engine call at each keystroke.
      for (const el of document.querySelectorAll('[' + ATTR + ']')) masquer(el, false, el.tagName === 'OPTION');
      carte();
      return;
    }
    const p = E.projet;
    const listeFabs = [...($('fabSel') ? $('fabSel').options : [])].map((o) => o.value);
    const negocies = !!p.tarifsVenteClients && Object.values(p.tarifsVenteClients).some((x) => x && typeof x === 'object' && Object.keys(x).length);
    const prixPro = !!p.tarifsVentePro && Object.keys(p.tarifsVentePro).length > 0;
    const champ = $('svPvPro');
    const r = E.appeler('cadre', { op: 'poseur', profil, projet: p, fab: $('fabSel') ? $('fabSel').value : undefined, listeFabs, negocies, prixPro, champPro: !!(champ && champ.value) }) || {};
    const l = (k) => new Set(Array.isArray(r[k]) ? r[k] : []);
    const fabs = l('fabs');
    for (const o of ($('fabSel') ? $('fabSel').options : [])) masquer(o, fabs.has(o.value), true);
    const gammes = l('gammes');
    for (const s of document.querySelectorAll('[data-k="gamme"] option, [data-k="fGamme"] option')) masquer(s, gammes.has(s.value), true);
    const memb = l('memb');
    for (const b of document.querySelectorAll('#membSeg [data-memb]')) masquer(b, memb.has(b.getAttribute('data-memb')));
    const base = l('base');
    for (const b of document.querySelectorAll('#baseSeg [data-base]')) masquer(b, base.has(b.getAttribute('data-base')));
    masquer($('membSeg'), r.membBloc === true);
    masquer($('tpBloc'), r.tpBloc === true);
    masquer(champ, r.svPvPro === true);
    masquer($('btnExport'), r.exportExt === true);
    masquer($('btnCsv'), r.csv === true);
    const log = l('logiciels');
    for (const c of document.querySelectorAll('[data-export-logiciel]')) masquer(c, log.has(c.getAttribute('data-export-logiciel')));
    carte();
  }
  function planifier() {
    if (prevu) return;
    prevu = true;
    queueMicrotask(() => { prevu = false; appliquer(); });
  }

  // ---- card on the company page ----
  function carte() {
    const place = $('entPrefsPlace');
    if (!place) return;
    let c = $('entPrefs');
    if (!c) {
      c = h('section.carte#entPrefs', { 'aria-labelledby': 'hEntPrefs' },
        h('h2#hEntPrefs', null, T('Mes préférences')),
        h('p.aide', null, T('Personnalisez les boutons et marques affichés sur cet appareil.')),
        h('button.btn', { type: 'button', id: 'entPrefsBtn' }, T('Mes préférences')));
      place.append(c);
      $('entPrefsBtn').addEventListener('click', () => ouvrirResume());
    }
    E.cacher(c, !utilisable());
  }

  // ---- descriptions ----
  const lib = (sect, id) => { const o = OPTIONS[sect].find((x) => x[0] === id); return o ? T(o[1]) : id; };
  function description(k, p) {
    if (!p) return '';
    const P = E.projet || {};
    if (k === 0) {
      return p.marques.map((m) => {
        const f = data().fabs[m];
        const g = (p.gammes[m] || []).map((x) => (data().gammes[x] ? data().gammes[x].nom : x));
        return (f ? f.nom : m) + (g.length ? ' (' + g.join(', ') + ')' : '');
      }).join(' · ');
    }
    if (k === 1) {
      const parts = [];
      if (p.fournitureDefaut) parts.push(T('Par défaut') + ': ' + lib('fournitures', p.fournitureDefaut));
      for (const f of p.fournitures) parts.push(lib('fournitures', f));
      for (const b of p.pose) parts.push(lib('pose', b));
      return parts.join(' · ');
    }
    if (k === 2) {
      if (p.tarifs.length) return p.tarifs.map((x) => lib('tarifs', x)).join(' · ');
      return T(P.tarifsVentePro && Object.keys(P.tarifsVentePro).length ? 'Tarifs pros existants conservés' : 'Champ de prix pro masqué');
    }
    if (k === 3) {
      if (p.negocies.length) return p.negocies.map((x) => lib('negocies', x)).join(' · ');
      return T(P.tarifsVenteClients && Object.keys(P.tarifsVenteClients).length ? 'Tarifs négociés existants conservés' : 'Raccourci masqué');
    }
    return p.logiciels.map((x) => lib('logiciels', x)).join(' · ');
  }

  // ---- dialog ----
  let dlg = null;
  let mode = null; // {type: 'resume'|'section'|'guide'|'recap', k, copie}
  function dialogue() {
    if (dlg) return dlg;
    dlg = h('dialog.dialogue.prefs#dlgPrefs', { 'aria-labelledby': 'dlgPrefsTitre' },
      h('div.prefs-tete#prefsTete', { hidden: true }, h('img', { src: 'tovelisk-embleme.svg', alt: '', width: 40, height: 40 }), h('span', { 'data-notr': '' }, 'TOVELISK')),
      h('h2#dlgPrefsTitre'),
      h('div#prefsCorps'),
      h('p.statut.erreur#prefsMsg', { role: 'alert' }),
      h('div.dlg-actions#prefsActions'));
    document.body.append(dlg);
    dlg.addEventListener('cancel', (ev) => {
      const ouvert = dlg.querySelector('.prefs-info:not([hidden])');
      if (ouvert) { ev.preventDefault(); ouvert.hidden = true; return; }
      if (mode && (mode.type === 'guide' || mode.type === 'recap')) { ev.preventDefault(); enregistrer(null, true); }
    });
    dlg.addEventListener('click', (ev) => {
      const i = ev.target.closest('[data-info]');
      if (!i) return;
      const bloc = $(i.getAttribute('aria-controls'));
      const montrer = bloc.hidden;
      for (const x of dlg.querySelectorAll('.prefs-info')) x.hidden = true;
      for (const x of dlg.querySelectorAll('[data-info]')) x.setAttribute('aria-expanded', 'false');
      bloc.hidden = !montrer;
      i.setAttribute('aria-expanded', String(montrer));
    });
    dlg.addEventListener('change', surCoche);
    window.QV_CADRE.surRetour(() => {
      if (!dlg.open) return false;
      if (mode && (mode.type === 'guide' || mode.type === 'recap')) enregistrer(null, true); else dlg.close();
      return true;
    });
    return dlg;
  }
  function boutons(...l) { $('prefsActions').replaceChildren(...l.map(([t, f, primaire, aria]) => h('button.btn' + (primaire ? '.primaire' : ''), { type: 'button', 'aria-label': aria, onclick: f }, T(t)))); }
  function titre(t) { E.texte($('dlgPrefsTitre'), t); }

  function ouvrirResume() {
    dialogue();
    mode = { type: 'resume' };
    dlg.classList.remove('plein');
    $('prefsTete').hidden = true;
    titre(T('Mes préférences'));
    const p = lire().profil;
    $('prefsCorps').replaceChildren(
      h('p.aide', null, T('Vos choix ne changent ni vos prix ni vos devis existants.')),
      h('ul.prefs-resume', null, ...SECTIONS.map(([t], k) => h('li', null,
        h('b', null, T(t)), ' ', h('span', { 'data-notr': '' }, description(k, p)), ' ',
        h('button.btn.petit', { type: 'button', 'aria-label': T('Modifier') + ' : ' + T(t), onclick: () => ouvrirSection(k) }, T('Modifier'))))));
    E.texte($('prefsMsg'), '');
    boutons(['Rétablir l’affichage complet', () => enregistrer(null, false)], ['Fermer', () => dlg.close(), true]);
    if (!dlg.open) dlg.showModal();
  }
  function ouvrirSection(k) {
    mode = { type: 'section', k, copie: Object.assign(vide(), lire().profil || {}) };
    dessinerSection();
    boutons(['Retour', ouvrirResume], ['Enregistrer', () => {
      const base = Object.assign(vide(), lire().profil || {});
      for (const c of CHAMPS_SECTION[mode.k]) base[c] = mode.copie[c];
      enregistrer(base, false);
    }, true]);
  }
  function dessinerSection() {
    const k = mode.k;
    const [t, aide] = SECTIONS[k];
    titre(mode.type === 'guide' ? (k + 1) + '/5 · ' + T(t) : T(t));
    const corps = [h('p.aide', null, T(aide))];
    const p = mode.copie;
    if (k === 0) corps.push(editeurMarques(p));
    else if (k === 1) {
      corps.push(h('h3.groupe', null, T('Comment facturez-vous la membrane par défaut ?')),
        h('p.aide', null, T('Pour les nouveaux chantiers. Ce choix se modifie chantier par chantier dans le Métré.')),
        h('label.champ', null, h('span.lib', null, T('Mode par défaut')), h('span.saisie', null,
          h('select', { 'data-pref-defaut': '' }, h('option', { value: '' }, T('Sans préférence')), ...OPTIONS.fournitures.slice(0, 3).map(([v, l]) => h('option', { value: v }, T(l)))))),
        h('h3.groupe', null, T('Fourniture de la membrane')), options('fournitures', p),
        h('h3.groupe', null, T('Main-d’œuvre')), options('pose', p));
    } else corps.push(options(['', '', 'tarifs', 'negocies', 'logiciels'][k], p));
    $('prefsCorps').replaceChildren(...corps);
    const d = $('prefsCorps').querySelector('[data-pref-defaut]');
    if (d) d.value = p.fournitureDefaut || '';
  }
  let nInfo = 0;
  function option(sect, [v, l, expl], coche) {
    const id = 'prefInfo' + (++nInfo);
    return h('div.prefs-option', null,
      h('label.coche', null, h('input', { type: 'checkbox', 'data-pref': sect, value: v, checked: coche || undefined }), ' ', h('span', { 'data-notr': sect === 'marques' || sect === 'gammes' || undefined }, sect === 'marques' || sect === 'gammes' ? l : T(l))),
      h('button.btn.lien.info', { type: 'button', 'data-info': '', 'aria-expanded': 'false', 'aria-controls': id, 'aria-label': T('À propos de') + ' ' + (sect === 'marques' || sect === 'gammes' ? l : T(l)) }, 'ⓘ'),
      h('p.aide.prefs-info', { id, hidden: true }, T(expl)));
  }
  function options(sect, p) {
    return h('div.prefs-options', null, ...OPTIONS[sect].map((o) => option(sect, o, p[sect].includes(o[0]))));
  }
  function editeurMarques(p) {
    const fabs = catalogue();
    return h('div.prefs-options', null, ...Object.keys(fabs).map((m) => {
      const f = data().fabs[m] || {};
      const coche = p.marques.includes(m);
      const bloc = [option('marques', [m, String(f.nom || m), 'Cochez-la pour la garder dans le Métré. Les modèles et devis existants ne sont pas modifiés.'], coche)];
      if (coche && fabs[m].length) {
        bloc.push(h('details.prefs-gammes', null, h('summary', null, T('Gammes (facultatif)')),
          h('p.aide', null, T('Filtrer les gammes')),
          h('p.aide', null, T('Facultatif : filtrez les gammes de cette marque. Si vous ne cochez rien, vous gardez toutes ses gammes.')),
          ...fabs[m].map((g) => { const el = option('gammes', [g, String((data().gammes[g] || {}).nom || g), 'Gardez cette gamme dans le Métré pour la marque choisie. Si vous ne cochez aucune gamme, elles restent toutes disponibles.'], (p.gammes[m] || []).includes(g)); el.querySelector('input').setAttribute('data-fab', m); return el; })));
      }
      return h('div.prefs-marque', null, ...bloc);
    }));
  }
  function surCoche(ev) {
    const el = ev.target;
    if (!mode || !mode.copie) return;
    const p = mode.copie;
    if (el.matches('[data-pref-defaut]')) {
      p.fournitureDefaut = el.value;
      if (el.value) p.fournitures = p.fournitures.filter((x) => x !== 'non');
      syncCoches();
      return;
    }
    const sect = el.getAttribute('data-pref');
    if (!sect) return;
    const v = el.value;
    if (sect === 'gammes') {
      const m = el.getAttribute('data-fab');
      const l = new Set(p.gammes[m] || []);
      if (el.checked) l.add(v); else l.delete(v);
      p.gammes = Object.assign({}, p.gammes, { [m]: [...l] });
      return;
    }
    let l = p[sect].filter((x) => x !== v);
    if (el.checked) l.push(v);
    if (sect === 'fournitures' && el.checked) l = v === 'non' ? ['non'] : l.filter((x) => x !== 'non');
    if (sect === 'fournitures' && l.includes('non')) p.fournitureDefaut = '';
    p[sect] = l;
    if (sect === 'marques') {
      if (!el.checked) { const g = Object.assign({}, p.gammes); delete g[v]; p.gammes = g; }
      dessinerSection();
      const b = $('prefsCorps').querySelector('[data-pref="marques"][value="' + v + '"]');
      if (b) b.focus();
      return;
    }
    syncCoches();
  }
  function syncCoches() {
    const p = mode.copie;
    for (const c of $('prefsCorps').querySelectorAll('[data-pref="fournitures"]')) c.checked = p.fournitures.includes(c.value);
    const d = $('prefsCorps').querySelector('[data-pref-defaut]');
    if (d) d.value = p.fournitureDefaut || '';
  }

  // ---- first opening, as a guide of five steps ----
  function guide() {
    dialogue();
    mode = { type: 'guide', k: 0, copie: { marques: [], gammes: {}, fournitures: [], fournitureDefaut: '', pose: [], tarifs: [], negocies: [], logiciels: [] } };
    dlg.classList.add('plein');
    $('prefsTete').hidden = false;
    etapeGuide();
    if (!dlg.open) dlg.showModal();
  }
  function etapeGuide() {
    mode.type = 'guide';
    dessinerSection();
    const l = [];
    if (mode.k > 0) l.push(['Retour', () => { mode.k--; etapeGuide(); }]);
    l.push(['Configurer plus tard', () => enregistrer(null, true)]);
    l.push(['Continuer', () => { if (mode.k < 4) { mode.k++; etapeGuide(); } else recap(); }, true]);
    boutons(...l);
  }
  function recap() {
    mode.type = 'recap';
    titre(T('Récapitulatif'));
    const p = normaliser(mode.copie);
    $('prefsCorps').replaceChildren(h('p.aide', null, T('Vous pourrez modifier ces choix dans Mon entreprise → Mes préférences.')),
      h('ul.prefs-resume', null, ...SECTIONS.map(([t], k) => h('li', null, h('b', null, T(t) + ' : '), h('span', { 'data-notr': '' }, description(k, p) || T('Affichage complet'))))));
    boutons(['Retour', () => { mode.k = 4; etapeGuide(); }], ['Enregistrer', () => enregistrer(mode.copie, true), true]);
  }

  function enregistrer(profil, premiere) {
    if (!utilisable()) { dlg.close(); return; }
    if (!stocker(profil)) { E.texte($('prefsMsg'), T('Impossible d’enregistrer sur cet appareil. Vos choix n’ont pas changé.')); return; }
    mode = null;
    dlg.close();
    if (premiere && window.QV_CADRE.pageOuverte() === 'abo') window.QV_CADRE.aller('metre');
    appliquer();
  }

  // Looked at 300 ms after start, not when the engine is ready: the engine can
  // be ready before the account's script has given the frame its server
  // address, and the guide would then never open on that start.
  function premiereOuverture() {
    const attendre = () => {
      if (!utilisable() || !window.QV_CADRE.compte() || !lire().absent) return;
      if (document.readyState === 'loading' || document.querySelector('dialog[open]')) { setTimeout(attendre, 750); return; }
      guide();
    };
    setTimeout(attendre, 300);
  }

  function demarrer() {
    if (!E.projet) return;
    appliquer();
    // Same reason as the first opening: the profile is looked at again once
    // every script of the page has run.
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', planifier, { once: true });
    document.addEventListener('qv:recalcul', planifier);
    new MutationObserver((l) => {
      if (l.some((m) => m.type === 'childList' || m.attributeName === 'aria-pressed')) planifier();
    }).observe($('calc'), { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-pressed'] });
    window.addEventListener('storage', (ev) => { if (ev.key === cle() && !(dlg && dlg.open)) appliquer(); });
    premiereOuverture();
  }

  window.__preferences = { appliquer: planifier, lire: () => lire(), ouvrir: () => ouvrirResume(), guide: () => guide(), utilisable: () => utilisable() };

  if (window.QV_MOTEUR_PRET && typeof window.QV_MOTEUR_PRET.then === 'function') {
    window.QV_MOTEUR_PRET.then(demarrer).catch((e) => { if (window.console) console.error(e); });
  }
})();
