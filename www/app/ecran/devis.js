// Quote card (client type, billing base, supply mode, options, VAT, extra
// article lines, the tariff grid) and supplies card (fixing, cord, liquid PVC,
// felt and the accessories table). Prices and quantities are the engine's; the
// cards edit their inputs and show its outputs.
(function () {
  'use strict';
  const E = window.QV_ECRAN;
  const T = (s) => E.T(s);
  const $ = E.$;
  const h = (...a) => E.h(...a);
  const objet = (o) => (o && typeof o === 'object' && !Array.isArray(o) ? o : {});
  const txt = (v) => (v === undefined || v === null ? '' : String(v));

  // ---- quote sections (shared with the result sheet and the exports) ----
  // Each section: {nom, option, lignes: [quote lines], total}.
  E.sections = (calcul) => {
    const devis = Array.isArray(calcul.devis) ? calcul.devis : [];
    let brutes = Array.isArray(calcul.devisSections) ? calcul.devisSections : null;
    if (!brutes) {
      const r = E.appeler('devis-sections', { devis, projet: E.projet });
      brutes = r && Array.isArray(r.sections) ? r.sections : null;
    }
    if (!brutes) return devis.length ? [{ nom: '', option: false, lignes: devis.slice(), total: devis.reduce((s, l) => s + (Number(l.tot) || 0), 0) }] : [];
    return brutes.map((s) => {
      const lignes = (Array.isArray(s.lignes) ? s.lignes : []).map((l) => (typeof l === 'number' ? devis[l] : l)).filter((l) => l && typeof l === 'object');
      const total = typeof s.total === 'number' ? s.total : lignes.reduce((x, l) => x + (Number(l.tot) || 0), 0);
      return { nom: txt(s.nom), option: typeof s.option === 'boolean' ? s.option : /^Option/.test(txt(s.nom)), lignes, total };
    }).filter((s) => s.lignes.length);
  };
  // Code shown for a line: the user's article code for its key, or an extra line's own code.
  E.codeAffiche = (ligne) => (ligne.extra ? txt(ligne.code) : txt(objet(E.projet.codes)[ligne.code]));

  // ---- user's article list (kept by the article pages when present) ----
  const articles = () => {
    const A = window.QV_ARTICLES;
    try { return A && typeof A.liste === 'function' ? A.liste() || [] : []; } catch (e) { return []; }
  };
  const article = (code) => articles().find((a) => a && txt(a.code) === txt(code)) || null;
  const noteArticle = (code) => {
    const A = window.QV_ARTICLES;
    try { return A && typeof A.note === 'function' ? txt(A.note(code)) : ''; } catch (e) { return ''; }
  };

  // ---- VAT ----
  const TAUX = ['20', '10', '5.5'];
  let choixAutre = false;
  function selectionTva() {
    const p = E.projet;
    const pro = p.ctype === 'pro';
    const lu = E.lire(p.tva);
    if (lu === 0 && objet(p.client).regimeTva === 'autoliquidation' && pro) return 'auto';
    const stocke = txt(p.tva);
    const dansListe = TAUX.find((t) => E.lire(t) === lu && stocke !== '');
    if (dansListe && !choixAutre) return dansListe;
    return 'x';
  }
  E.rafraichirTva = () => {
    const p = E.projet;
    const pro = p.ctype === 'pro';
    const sel = $('tvaSel');
    E.options(sel, [
      { v: '20', t: E.montrer(20) + ' %', notr: true },
      { v: '10', t: T(E.montrer(10) + ' % (rénovation)') },
      { v: '5.5', t: E.montrer(5.5) + ' %', notr: true },
      { v: 'auto', t: T('Autoliquidation (0 %)'), desactive: !pro },
      { v: 'x', t: T('Autre taux…') },
    ]);
    const choix = selectionTva();
    E.choisir(sel, choix);
    E.cacher($('champTauxTva'), choix !== 'x');
    const taux = $('tvaTaux');
    if (choix === 'x') E.valeur(taux, TAUX.includes(txt(p.tva)) && choixAutre ? '' : E.montrer(E.lire(p.tva)));
    E.cacher($('blocAutoliq'), choix !== 'auto');
  };
  E.choixTva = (valeur) => {
    const p = E.projet;
    if (!p.client || typeof p.client !== 'object') p.client = {};
    choixAutre = valeur === 'x';
    if (valeur === 'auto' && p.ctype === 'pro') {
      p.client.regimeTva = 'autoliquidation';
      p.tva = '0';
    } else {
      delete p.client.regimeTva;
      if (valeur === 'x') {
        const champ = $('tvaTaux');
        if (champ.value.trim() !== '') p.tva = String(E.lire(champ.value));
      } else if (valeur !== 'auto') p.tva = valeur;
    }
    E.rafraichirTva();
  };
  // A reset of the rate (new client, example) shows it in the list again.
  E.oublierAutreTaux = () => { choixAutre = false; };
  E.saisieTaux = (valeur) => {
    const p = E.projet;
    if (p.client && typeof p.client === 'object') delete p.client.regimeTva;
    choixAutre = true;
    p.tva = String(E.lire(valeur));
  };

  // ---- tariff grid ----
  let tarifsConstruits = false;
  let fabFourniture = null;
  function ligneTarif(cle, lib, unite) {
    return h('tr', { 'data-tarif': cle },
      h('td', null, h('span', { 'data-notr': cle.startsWith('F_') || undefined }, lib), ' ', h('small', null, T('par') + ' ' + unite), h('small.note-article', { 'data-note': cle })),
      h('td', null, h('input.code', { 'data-code': cle, placeholder: T('facultatif'), list: 'qvArticlesCodes', autocomplete: 'off' })),
      h('td', null, h('span.saisie', null, h('input.prix', { 'data-t': cle, placeholder: T('à saisir'), inputmode: 'decimal', autocomplete: 'off' }), h('i', null, '€'))),
      h('td.num', { 'data-ttc': cle }));
  }
  function construireTarifs() {
    const r = E.appeler('projet-tarifs', {});
    const lignes = r && Array.isArray(r.lignes) ? r.lignes : [];
    if (!lignes.length) return;
    $('corpsTarifs').replaceChildren(...lignes.map((l) => ligneTarif(txt(l.code), T(txt(l.lib)), T(txt(l.unite)))));
    tarifsConstruits = true;
  }
  function construireFourniture() {
    const p = E.projet;
    const data = window.QV_DATA || { fabs: {}, gammes: {} };
    const fab = data.fabs[p.fab] ? p.fab : Object.keys(data.fabs)[0];
    if (fab === fabFourniture) return;
    fabFourniture = fab;
    const f = data.fabs[fab] || { nom: '', marque: '' };
    E.texte($('titreFourniture'), f.nom + ', ' + T('€ HT par m²'));
    const gammes = Object.keys(data.gammes).filter((k) => data.gammes[k].fab === fab && k !== 'autre');
    const corps = $('corpsFourniture');
    if (!gammes.length) {
      corps.replaceChildren(h('tr', null, h('td', { colspan: 4 }, T('Autre fabricant : prix de fourniture à saisir dans la partie Devis.'))));
      return;
    }
    corps.replaceChildren(...gammes.map((k) => ligneTarif('F_' + k, [f.marque, data.gammes[k].nom].filter(Boolean).join(' '), 'm²')));
  }
  // The cells a row's refresh writes, looked up once per row rather than on
  // every keystroke (rows are rebuilt, never reshaped, so they stay valid).
  const CHAMPS_TARIF = { t: '[data-t]', code: '[data-code]', ttc: '[data-ttc]', note: '[data-note]' };
  const CHAMPS_ACC = { lib: '[data-lib]', why: '[data-why]', qte: '.qte', t: '[data-t]', code: '[data-code]', tot: '[data-tot]' };
  function champsDe(tr, selecteurs) {
    if (tr.__champs) return tr.__champs;
    const q = {};
    for (const [k, sel] of Object.entries(selecteurs)) q[k] = tr.querySelector(sel);
    return (tr.__champs = q);
  }
  function ecrireTarifs() {
    const p = E.projet;
    const tarifs = objet(p.tarifs);
    const codes = objet(p.codes);
    const taux = E.lire(p.tva);
    for (const tr of document.querySelectorAll('#grille tr[data-tarif]')) {
      const cle = tr.getAttribute('data-tarif');
      const prix = E.lire(tarifs[cle]);
      const q = champsDe(tr, CHAMPS_TARIF);
      E.valeur(q.t, prix !== 0 ? E.montrer(tarifs[cle]) : '');
      E.valeur(q.code, txt(codes[cle]));
      E.texte(q.ttc, E.eur(prix * (1 + taux / 100)));
      E.texte(q.note, noteArticle(cle));
    }
  }

  // ---- supplies ----
  // Lists offered above the table, from the engine's supply rows.
  function listes(calcul) {
    const rows = Array.isArray(calcul.accRows) ? calcul.accRows : [];
    const l = objet(calcul.listesFournitures);
    if (Array.isArray(l.rails)) return l;
    const idx = (c) => rows.findIndex((r) => r.code === c);
    const entre = (a, b) => { const i = idx(a); const j = idx(b); return i >= 0 && j > i ? rows.slice(i + 1, j) : []; };
    const prefixe = (r, pre) => (txt(r.lib).startsWith(pre) ? txt(r.lib).slice(pre.length) : txt(r.lib));
    const iv = idx('HUNGVERT15CM');
    return {
      rails: (iv > 0 ? rows.slice(0, iv) : []).map((r) => ({ code: r.code, lib: r.lib })),
      joncs: entre('158498', 'D41616TB').map((r) => ({ code: r.code, lib: prefixe(r, 'Jonc de blocage ') })),
      feutres: entre('159005', '152890').map((r) => ({ code: r.code, lib: r.lib })),
      pvcliq: entre('157622', 'PVCLIQASS').map((r) => ({ code: r.code, lib: prefixe(r, 'PVC liquide ') })),
    };
  }
  let listesSig = '';
  function rafraichirListes(calcul) {
    const l = listes(calcul);
    const sig = JSON.stringify(l);
    if (sig !== listesSig) {
      listesSig = sig;
      E.options($('selRail'), [...(l.rails || []).map((r) => ({ v: r.code, t: T(r.lib) })), { v: 'tole', t: T('Tôle colaminée') }]);
      E.options($('selJonc'), [{ v: 'auto', t: T('Assorti au coloris') }, ...(l.joncs || []).map((r) => ({ v: r.code, t: T(r.lib) }))]);
      E.options($('selPvcliq'), [{ v: 'auto', t: T('Assorti au coloris') }, ...(l.pvcliq || []).map((r) => ({ v: r.code, t: T(r.lib) }))]);
      E.options($('selFeutre'), [{ v: 'aucun', t: T('Pas de feutre') }, ...(l.feutres || []).map((r) => ({ v: r.code, t: T(r.lib) }))]);
    }
    const p = E.projet;
    E.choisir($('selRail'), p.accroche === 'hung' ? txt(p.hungType || '159761') : txt(p.accroche || 'tole'));
    E.choisir($('selJonc'), txt(p.jonc || 'auto'));
    E.choisir($('selPvcliq'), txt(p.pvcliq || 'auto'));
    E.choisir($('selFeutre'), objet(p.opts).feutre === false ? 'aucun' : txt(p.feutreType));
    $('selJonc').disabled = p.accroche !== 'hung';
  }

  let accSig = '';
  const decimalesQte = (u) => (u === 'u' || u === 'forfait' ? 0 : 2);
  // Codes in the order of the quote sections, asked once of the engine.
  let ordreCache = null;
  function ordreSections(calcul) {
    if (ordreCache) return ordreCache;
    const rows = Array.isArray(calcul.accRows) ? calcul.accRows : [];
    if (!rows.length) return null;
    const r = E.appeler('devis-sections', { devis: rows.map((x) => ({ code: x.code })) });
    if (!r || !Array.isArray(r.sections)) return null;
    ordreCache = [];
    for (const s of r.sections) for (const k of Array.isArray(s.lignes) ? s.lignes : []) if (rows[k]) ordreCache.push(rows[k].code);
    return ordreCache;
  }
  function construireAcc(calcul) {
    const rows = Array.isArray(calcul.accRows) ? calcul.accRows.slice() : [];
    const ordre = ordreSections(calcul);
    if (ordre) {
      const pos = (c) => { const i = ordre.indexOf(c); return i < 0 ? ordre.length : i; };
      rows.sort((a, b) => pos(a.code) - pos(b.code));
    }
    const sig = rows.map((r) => r.code).join('|');
    if (sig === accSig) return;
    accSig = sig;
    $('corpsAcc').replaceChildren(...rows.map((r) => {
      const eco = r.code === 'ecouni' || r.code === 'eco3D';
      return h('tr', { 'data-acc': r.code },
        h('td', null, h('span', { 'data-lib': '' }), h('small', { 'data-why': '' })),
        h('td', null, h('input.code', { 'data-code': r.code, placeholder: T('code article'), list: 'qvArticlesCodes', autocomplete: 'off' }),
          h('input.qte', eco ? { readonly: true, 'aria-readonly': 'true', tabindex: -1 } : { 'data-aq': r.code, inputmode: 'decimal', autocomplete: 'off' })),
        h('td', null, h('input.prix', { 'data-t': r.code, placeholder: E.num(0, 2), inputmode: 'decimal', autocomplete: 'off' })),
        h('td.num', { 'data-tot': '' }));
    }));
  }
  function rafraichirAcc(calcul) {
    construireAcc(calcul);
    const p = E.projet;
    const tous = p.accAll === true;
    const rows = new Map((Array.isArray(calcul.accRows) ? calcul.accRows : []).map((r) => [r.code, r]));
    const acc = objet(p.acc);
    const tarifs = objet(p.tarifs);
    const codes = objet(p.codes);
    for (const tr of $('corpsAcc').rows) {
      const code = tr.getAttribute('data-acc');
      const r = rows.get(code) || {};
      const qte = Number(r.qte) || 0;
      const u = txt(r.unite);
      const c = champsDe(tr, CHAMPS_ACC);
      E.texte(c.lib, T(txt(r.lib)));
      const note = noteArticle(code);
      E.texte(c.why, T(u) + ' · ' + T(txt(r.why)) + (note ? ' · ' + note : ''));
      const q = c.qte;
      const ph = E.num(Number(r.auto) || 0, decimalesQte(u));
      if (q.hasAttribute('data-aq')) {
        if (q.placeholder !== ph) q.placeholder = ph;
        E.valeur(q, txt(acc[code]));
      } else E.valeur(q, E.num(qte, decimalesQte(u)));
      E.valeur(c.t, tarifs[code] === undefined || E.lire(tarifs[code]) === 0 ? '' : E.montrer(tarifs[code]));
      E.valeur(c.code, txt(codes[code]));
      E.texte(c.tot, qte > 0 ? E.eur(Number(r.tot) || 0) : '—');
      tr.classList.toggle('zero', qte <= 0);
      // The row being typed in stays until the field is left.
      E.cacher(tr, qte <= 0 && !tous && !tr.contains(document.activeElement));
    }
  }

  // ---- extra article lines ----
  const extras = () => (Array.isArray(E.projet.extras) ? E.projet.extras : (E.projet.extras = []));
  function nouvelId() {
    const r = E.appeler('outils', { op: 'id', t: Date.now(), hasard: [Math.random(), Math.random(), Math.random(), Math.random()] });
    return r && typeof r.r === 'string' ? r.r : Date.now().toString(36);
  }
  let extrasSig = '';
  function construireExtras() {
    const liste = extras();
    const sig = liste.map((x) => txt(x && x.id)).join('|') + '#' + liste.length;
    if (sig === extrasSig) return false;
    extrasSig = sig;
    const corps = $('extrasCorps');
    if (!liste.length) {
      corps.replaceChildren(h('tr', null, h('td', { colspan: 5 }, T('Aucun article ajouté.'))));
      return true;
    }
    corps.replaceChildren(...liste.map((x, i) => {
      const suppr = h('button.btn.petit', { type: 'button', 'aria-label': T('Supprimer la ligne') }, '×');
      E.deuxClics(suppr, 'Confirmer ?', () => {
        extras().splice(i, 1);
        E.recalculer();
      });
      return h('tr', { 'data-xi': i },
        h('td', null, h('input.lib', { 'data-xf': 'lib', placeholder: T('Désignation'), autocomplete: 'off', 'data-notr': 'donnee' }),
          h('span.mini', null, h('input.code', { 'data-xf': 'code', placeholder: T('code'), autocomplete: 'off' }), h('input.unite', { 'data-xf': 'u', placeholder: T('unité'), autocomplete: 'off' }))),
        h('td', null, h('input.qte', { 'data-xf': 'qte', inputmode: 'decimal', autocomplete: 'off' })),
        h('td', null, h('input.prix', { 'data-xf': 'pu', placeholder: E.num(0, 2), inputmode: 'decimal', autocomplete: 'off' })),
        h('td.num', { 'data-xtot': '' }),
        h('td', null, suppr));
    }));
    return true;
  }
  function rafraichirExtras(calcul) {
    construireExtras();
    const liste = extras();
    const devis = Array.isArray(calcul.devis) ? calcul.devis : [];
    for (const tr of $('extrasCorps').rows) {
      if (!tr.hasAttribute('data-xi')) continue;
      const x = liste[Number(tr.getAttribute('data-xi'))] || {};
      for (const el of tr.querySelectorAll('[data-xf]')) {
        const f = el.getAttribute('data-xf');
        if (f === 'pu') continue;
        E.valeur(el, E.montrer(x[f]));
      }
      const ligne = devis.find((l) => l && l.extra && txt(l.prixVenteExtra) === txt(x.id));
      const pu = ligne ? Number(ligne.pu) || 0 : E.lire(x.pu);
      const pe = tr.querySelector('[data-xf="pu"]');
      E.valeur(pe, x.pu === '' || x.pu === undefined ? '' : E.montrer(ligne ? pu : x.pu));
      const tot = ligne ? Number(ligne.tot) || 0 : Math.round(E.lire(x.qte) * pu * 100) / 100;
      E.texte(tr.querySelector('[data-xtot]'), E.eur(tot));
    }
  }
  E.saisieExtra = (el) => {
    const tr = el.closest('[data-xi]');
    const x = extras()[Number(tr && tr.getAttribute('data-xi'))];
    if (!x) return;
    const f = el.getAttribute('data-xf');
    x[f] = el.value;
    if (f === 'pu') {
      const a = article(x.code);
      if (el.value.trim() === '' && a) { x.pu = a.pu; x.prixVenteManuel = false; } else x.prixVenteManuel = el.value.trim() !== '' || !a;
    }
    if (f === 'code') {
      const a = article(el.value);
      if (a) { x.lib = txt(a.lib); x.u = txt(a.u || 'u'); x.pu = a.pu; x.prixVenteManuel = false; }
    }
  };

  function chercher() {
    const champ = $('extraRecherche');
    const boite = $('extraResultats');
    const q = champ.value.trim();
    if (!q) { boite.replaceChildren(); return; }
    const liste = articles();
    if (!liste.length) { boite.replaceChildren(h('p.aide', null, T('Importez d’abord votre catalogue d’articles (Ma grille de tarifs, ci-dessous).'))); return; }
    const A = window.QV_ARTICLES;
    const plier = (s) => { const r = E.appeler('outils', { op: 'plier', v: String(s) }); return r && typeof r.r === 'string' ? r.r : String(s).toLowerCase(); };
    const mots = A && typeof A.chercher === 'function' ? [] : plier(q).split(/\s+/).filter(Boolean);
    const trouves = A && typeof A.chercher === 'function' ? A.chercher(q) : [];
    for (const a of mots.length ? liste : []) {
      const foin = plier([a.code, a.lib, a.famille].map(txt).join(' '));
      if (mots.every((m) => foin.includes(m))) trouves.push(a);
      if (trouves.length >= 12) break;
    }
    if (!trouves.length) { boite.replaceChildren(h('p.aide', null, T('Aucun article trouvé.'))); return; }
    boite.replaceChildren(...trouves.map((a) => h('button.resultat', { type: 'button', 'data-notr': 'donnee', onclick: () => {
      extras().push({ id: nouvelId(), code: txt(a.code), lib: txt(a.lib), u: txt(a.u || 'u'), qte: 1, pu: a.pu, prixVenteManuel: false });
      champ.value = '';
      boite.replaceChildren();
      E.recalculer();
    } }, txt(a.code) + ' ' + txt(a.lib) + ' · ' + E.eur(E.lire(a.pu)) + (a.u ? ' / ' + a.u : ''),
    h('small', null, [a.famille, a.type].filter(Boolean).map(txt).join(' · ')))));
  }

  // ---- laid-area entries: the used m² of the pool (or of a free surface, a
  // tank) that the user may replace by his own figure; texts from the engine ----
  const posePour = () => objet(E.textesPose());
  function rafraichirPose(calcul) {
    const boite = $('m2PoseSaisies');
    if (!boite) return;
    const o = objet(E.projet.opts);
    const actif = !!o.fournir && o.memb === 'posee';
    const t = posePour();
    const bloque = document.querySelector('#m2PoseCarte [data-mode-bloque]');
    E.cacher(bloque, !(actif && calcul.devisPoseIncomplet === true));
    const entrees = actif && Array.isArray(calcul.libresPose) ? calcul.libresPose.filter((e) => e && typeof e === 'object') : [];
    const auto = entrees.some((e) => e.automatique === true && e.qte !== null);
    E.texte($('m2PoseRepli'), auto ? txt(t.repli) : '');
    E.cacher($('m2PoseRepli'), !auto);
    E.cacher(boite, !entrees.length);
    if (boite.contains(document.activeElement)) return;
    const items = Array.isArray(E.projet.items) ? E.projet.items : [];
    const zones = objet(t.zones);
    // Rebuilt only when what it shows changed (or a field no longer holds what
    // was written in it), not on every keystroke elsewhere.
    const sig = JSON.stringify([entrees, entrees.map((e) => (typeof e.i === 'number' ? txt(objet(items[e.i]).nom) : '')), t, E.loc()]);
    const valeurs = () => Array.from(boite.querySelectorAll('input'), (x) => x.value).join('\u0001');
    if (boite.__sig === sig && boite.__valeurs === valeurs()) return;
    boite.replaceChildren(...entrees.map((e) => {
      const it = typeof e.i === 'number' ? objet(items[e.i]) : null;
      const nom = it ? (txt(it.nom) || '#' + (e.i + 1)) + ' · ' + txt(zones[e.zone]) : txt(zones[e.zone]);
      const manuel = e.automatique === false && typeof e.qte === 'number';
      // The element's name is the user's; the zone is the engine's text.
      const lib = it ? [h('span', { 'data-notr': 'donnee' }, txt(it.nom) || '#' + (e.i + 1)), ' · ' + txt(zones[e.zone])] : [nom];
      return h('label.champ', { 'data-pose-i': txt(e.i), 'data-pose-zone': txt(e.zone) },
        h('span.lib', null, ...lib, ' ', h('small', null, txt(t.consomme) + ' : ' + E.num(e.consomme))),
        h('span.saisie', null, h('input', { inputmode: 'decimal', autocomplete: 'off', 'aria-label': nom + ' · ' + txt(t.retenu),
          placeholder: E.num(e.consomme), valeur: manuel ? E.numBrut(e.qte) : '' }), h('i', null, 'm²')));
    }));
    boite.__sig = sig;
    boite.__valeurs = valeurs();
  }
  function saisiePose(ev) {
    const champ = ev.target.closest && ev.target.closest('[data-pose-zone]');
    if (!champ || !E.calcul) return;
    const zone = champ.getAttribute('data-pose-zone'), i = champ.getAttribute('data-pose-i');
    const e = (E.calcul.libresPose || []).find((x) => x && txt(x.i) === i && x.zone === zone);
    if (!e) return;
    const v = E.lire(ev.target.value);
    const choix = v > 0 ? { mode: 'manuel', qte: v } : { mode: 'auto' };
    const p = E.projet;
    if (typeof e.i === 'number') {
      const it = Array.isArray(p.items) ? p.items[e.i] : null;
      if (!it || typeof it !== 'object') return;
      if (e.bac) it.m2PoseParZone = Object.assign({}, objet(it.m2PoseParZone), { [zone]: choix });
      else it.m2Pose = Object.assign({ zone }, choix);
    } else {
      if (!p.opts || typeof p.opts !== 'object') p.opts = {};
      const avant = objet(p.opts.m2PoseChantier);
      const zones = avant.cle === e.cle ? objet(avant.zones) : {};
      p.opts.m2PoseChantier = { cle: e.cle, zones: Object.assign({}, zones, { [zone]: choix }) };
    }
    E.recalculer();
  }

  // Refresh after each recomputation (tables updated in place).
  E.rafraichirDevis = (calcul) => {
    if (!tarifsConstruits) construireTarifs();
    construireFourniture();
    ecrireTarifs();
    rafraichirListes(calcul);
    rafraichirAcc(calcul);
    rafraichirExtras(calcul);
    rafraichirPose(calcul);
  };

  E.initDevis = () => {
    $('corpsAcc').addEventListener('focusout', () => setTimeout(() => rafraichirAcc(E.calcul), 0));
    $('extraRecherche').addEventListener('input', chercher);
    if ($('m2PoseSaisies')) $('m2PoseSaisies').addEventListener('input', saisiePose);
    $('extraLibre').addEventListener('click', () => {
      const x = { id: nouvelId(), code: '', lib: '', u: 'u', qte: 1, pu: 0 };
      extras().push(x);
      E.recalculer();
      const champ = document.querySelector('#extrasCorps tr[data-xi="' + (extras().length - 1) + '"] [data-xf="lib"]');
      if (champ) champ.focus();
    });
    if (!$('qvArticlesCodes')) document.body.append(h('datalist#qvArticlesCodes'));
  };
  E.rafraichirSuggestions = () => {
    const dl = $('qvArticlesCodes');
    if (!dl) return;
    const liste = articles();
    E.options(dl, liste.slice(0, 500).map((a) => ({ v: txt(a.code), t: txt(a.lib), notr: 'donnee' })));
  };
})();
