// Translation layer. Every text of the product is written in French; this
// script turns it into English, German, Spanish or Italian at display time,
// for the texts the application builds (QV_T) and for the page itself.
// Plain synchronous code: it must run before the application script and must
// not wait for the calculation engine. Its data (QV_DICT, QV_RULES, QV_GLOSS,
// QV_UNITS) comes from the www/i18n/*.js files loaded just before it.
(function (R) {
  'use strict';

  var LANGS = [['fr', 'Français'], ['en', 'English'], ['de', 'Deutsch'], ['es', 'Español'], ['it', 'Italiano']];
  var LOCS = { fr: 'fr-FR', en: 'en-GB', de: 'de-DE', es: 'es-ES', it: 'it-IT' };
  var CLE = 'quilventaro-lang';
  var ATTRS = ['placeholder', 'title', 'aria-label'];
  var CACHE_MAX = 5000;
  var PROF_MAX = 3;

  function connue(l) { return typeof l === 'string' && Object.prototype.hasOwnProperty.call(LOCS, l); }

  function lireStockee() {
    try { return R.localStorage ? R.localStorage.getItem(CLE) : null; } catch (e) { return null; }
  }
  function stocker(l) {
    try { if (R.localStorage) R.localStorage.setItem(CLE, l); } catch (e) { /* storage refused: the address still carries it */ }
  }
  function parametreLang() {
    var s = (R.location && R.location.search) || '';
    var m = /[?&]lang=([^&#]*)/.exec(s);
    if (!m) return null;
    try { return decodeURIComponent(m[1]).toLowerCase(); } catch (e) { return null; }
  }

  // The address wins (and is remembered), then what was stored, then the
  // browser's first preferred language; a language we do not speak gives English.
  function choisirLangue() {
    var l = parametreLang();
    if (connue(l)) { stocker(l); return l; }
    l = lireStockee();
    if (connue(l)) return l;
    var nav = R.navigator || {};
    var pref = (nav.languages && nav.languages[0]) || nav.language || 'fr';
    pref = String(pref).slice(0, 2).toLowerCase();
    return connue(pref) ? pref : 'en';
  }

  var LANG = choisirLangue();
  var LOC = LOCS[LANG];
  var IDX = { en: 0, de: 1, es: 2, it: 3 }[LANG];
  R.QV_LANG = LANG;
  R.QV_LOC = LOC;
  R.QV_LANGS = LANGS.map(function (p) { return p.slice(); });
  if (R.document && R.document.documentElement) R.document.documentElement.lang = LANG;

  var HARVEST = (R.__harvest && typeof R.__harvest.add === 'function') ? R.__harvest : null;

  // ---------------------------------------------------------------- data

  // Look-ups ignore the kind of space and of apostrophe: the same text is
  // typed with a no-break space or a typographic apostrophe in some places.
  var A_NORMALISER = /[\u00a0\u202f\u2009']/;
  function norm(s) {
    return A_NORMALISER.test(s) ? s.replace(/[\u00a0\u202f\u2009]/g, ' ').replace(/'/g, '\u2019') : s;
  }

  var DICT = new Map();
  (function () {
    var d = R.QV_DICT || {};
    for (var k in d) {
      if (!Object.prototype.hasOwnProperty.call(d, k)) continue;
      var v = d[k];
      if (Array.isArray(v)) DICT.set(norm(k), v);
    }
  })();
  var RULES = Array.isArray(R.QV_RULES) ? R.QV_RULES : [];
  var GLOSS = Array.isArray(R.QV_GLOSS) ? R.QV_GLOSS : [];
  var UNITS = Array.isArray(R.QV_UNITS) ? R.QV_UNITS : [];

  // ---------------------------------------------------------------- cascade

  var LETTRE = /[A-Za-zÀ-ÿ]/;
  // Spaces are only thousands separators (three digits follow), so that
  // "3 marches" or "8 × 4" are never read as one number.
  var NOMBRE = '\\d+(?:[.,]\\d+|[\\u00a0\\u202f ]\\d{3}(?!\\d))*';
  var RE_NOMBRES = new RegExp('(€[ \\u00a0\\u202f]?)?([-\\u2212]?)(' + NOMBRE + ')([ \\u00a0\\u202f]?€)?', 'g');
  var RE_PLACES = /€[ \u00a0\u202f]?\{\}|\{\}(?:[ \u00a0\u202f]?€)?/g;
  var RE_VIRGULE_EN = /^[-\u2212]?\d+,(?:\d{1,2}|\d{4,})$/;
  var RE_LETTRE_OU_CHIFFRE = /[\p{L}\p{N}]/u;

  var manques = null;   // diagnostic only: the texts no step could translate

  // What the user typed (a `brut` group of a rule) travels between these two
  // marks so that the finishing steps leave it exactly as typed.
  var ABRI_DEBUT = '\ue000';
  var ABRI_FIN = '\ue001';
  var RE_ABRI = /[\ue000-\ue0ff]/g;
  var RE_ABRIS = /\ue000([^\ue001]*)\ue001/g;

  function direct(t) {
    var v = DICT.get(norm(t));
    if (v) { var x = v[IDX]; if (typeof x === 'string' && x !== '') return x; }
    return null;
  }

  function parNombres(t) {
    var nombres = [];
    var modele = t.replace(RE_NOMBRES, function (m, e1, moins, n, e2, pos, s) {
      var avant = '';
      // A hyphen glued to a word ("T54-804") is not a minus sign.
      if (moins && pos > 0 && RE_LETTRE_OU_CHIFFRE.test(s.charAt(pos - 1)) && !e1) { avant = moins; moins = ''; }
      var euro = !!(e1 || e2);
      nombres.push({ ecrit: euro ? (e1 || '') + moins + n + (e2 || '') : moins + n, nombre: moins + n, euro: euro });
      return avant + (euro ? '{} €' : '{}');
    });
    if (!nombres.length) return null;
    var tr = direct(modele);
    if (tr === null) return null;
    var i = 0;
    return tr.replace(RE_PLACES, function (place) {
      if (i >= nombres.length) return '';
      var n = nombres[i++];
      if (n.euro) return n.ecrit;
      var v = n.nombre;
      if (LANG === 'en' && RE_VIRGULE_EN.test(v)) v = v.replace(',', '.');
      return place.replace('{}', v);
    });
  }

  function parRegles(t, prof) {
    for (var i = 0; i < RULES.length; i++) {
      var r = RULES[i];
      var modele = r.t && r.t[IDX];
      if (!modele) continue;
      r.re.lastIndex = 0;
      var m = r.re.exec(t);
      if (!m) continue;
      var tr = r.tr || [];
      var brut = r.brut || [];
      return modele.replace(/\$(\d)/g, function (x, k) {
        var g = m[+k];
        if (g === undefined) return '';
        if (brut.indexOf(+k) >= 0) return ABRI_DEBUT + g.replace(RE_ABRI, '') + ABRI_FIN;
        return tr.indexOf(+k) >= 0 ? imbrique(g, prof + 1) : g;
      });
    }
    return null;
  }

  // Each attempt keeps the misses of its own parts only when it succeeds, so
  // the diagnostic names the smallest texts that really lack a translation.
  function essaiParties(parties, prof) {
    var change = false;
    var sortie = new Array(parties.length);
    for (var i = 0; i < parties.length; i++) {
      var p = parties[i];
      if (!/\S/.test(p)) { sortie[i] = p; continue; }
      var r = niveau(p, prof + 1);
      if (r !== null && r !== p) change = true;
      sortie[i] = r === null ? p : r;
    }
    return change ? sortie : null;
  }

  var SEPARATEURS = [
    [/ · /, ' · '], [/ — /, ' — '], [/[ \u00a0\u202f]: /, ': '], [/[ \u00a0\u202f]; /, '; '], [/, /, ', '], [/ \/ /, ' / '],
  ];
  var RE_PHRASES = /([.!?…»)]) (?=[A-ZÀ-Ý«({\d])/g;

  function parDecoupe(t, prof) {
    var marque = manques ? manques.length : 0;
    function echec() { if (manques) manques.length = marque; }
    if (/[\r\n]/.test(t)) {
      var lignes = t.split(/(\r?\n)/);
      var rl = essaiParties(lignes, prof);
      if (rl) return rl.join('');
      echec();
      return null;
    }
    RE_PHRASES.lastIndex = 0;
    var phrases = t.replace(RE_PHRASES, '$1\u0000').split('\u0000');
    if (phrases.length > 1) {
      var rp = essaiParties(phrases, prof);
      if (rp) return rp.join(' ');
      echec();
    }
    for (var i = 0; i < SEPARATEURS.length; i++) {
      var s = SEPARATEURS[i];
      if (!s[0].test(t)) continue;
      var parties = t.split(new RegExp(s[0].source, 'g'));
      var rs = essaiParties(parties, prof);
      if (rs) return rs.join(s[1]);
      echec();
    }
    return null;
  }

  function essayer(t, prof) {
    var r = direct(t);
    if (r === null) r = parNombres(t);
    if (r === null) r = parRegles(t, prof);
    if (r === null) r = parDecoupe(t, prof);
    if (r === null && manques && LETTRE.test(t)) manques.push(t);
    return r;
  }

  // Steps 3 to 5 of one text: white space kept aside, null when nothing matched.
  function niveau(t, prof) {
    if (prof > PROF_MAX) { if (manques && LETTRE.test(t)) manques.push(t); return null; }
    var m = /^(\s*)([\s\S]*?)(\s*)$/.exec(t);
    if (m[2] === '') return null;
    var r = essayer(m[2], prof);
    return r === null ? null : m[1] + r + m[3];
  }
  function imbrique(t, prof) {
    var r = niveau(t, prof);
    return r === null ? t : r;
  }

  // ---------------------------------------------------------------- finishing

  var MOTS_PRODUITS = ['CGT Alkor', 'RENOLIT', 'Renolit', 'Alkorplan', 'SOPREMAPOOL', 'Haogenplast', 'Sika', 'ELBE', 'Elbe',
    'Aquastone', 'PVC liquide', 'Jonc de blocage', 'réf.', 'coloris à préciser', '(flacon '];
  var RE_COLORIS = /^(?:[A-ZÀ-Ý][\p{L}'’-]*\s)?(?:Bleu|Gris|Vert|Blanc|Sable|Noir|Azur|Turquoise|Beige)(?:\s[\p{L}'’-]+)?(?:\s\d+(?:\/\d+)?)?$/u;

  function glossaireApplicable(t) {
    for (var i = 0; i < MOTS_PRODUITS.length; i++) if (t.indexOf(MOTS_PRODUITS[i]) >= 0) return true;
    return RE_COLORIS.test(t);
  }

  var FMT_EP = null;
  function epaisseur(m, n) {
    if (!FMT_EP) FMT_EP = new Intl.NumberFormat(LOC, { minimumFractionDigits: 1, maximumFractionDigits: 2 });
    return FMT_EP.format(+n / 100) + ' mm';
  }

  function finir(res, glossaire) {
    var i;
    if (glossaire) {
      for (i = 0; i < GLOSS.length; i++) {
        var g = GLOSS[i];
        var rep = g[1] && g[1][IDX];
        if (typeof rep !== 'string') continue;
        g[0].lastIndex = 0;
        res = res.replace(g[0], rep);
      }
    }
    for (i = 0; i < UNITS.length; i++) {
      var u = UNITS[i];
      var ru = u.t && u.t[IDX];
      if (ru === undefined) continue;
      u.re.lastIndex = 0;
      res = res.replace(u.re, ru);
    }
    res = res.replace(/(^|[^\d])(\d{3})\/100e(?![\p{L}])/gu, function (m, a, n) { return a + epaisseur(m, n); });
    res = res.replace(/[ \u00a0\u202f]([:;?!])(?=\s|\)|$)/g, '$1');
    if (LANG === 'en') res = res.replace(/«[ \u00a0\u202f]?/g, '“').replace(/[ \u00a0\u202f]?»/g, '”');
    else if (LANG === 'de') res = res.replace(/«[ \u00a0\u202f]?/g, '„').replace(/[ \u00a0\u202f]?»/g, '“');
    else res = res.replace(/«[ \u00a0\u202f]/g, '«').replace(/[ \u00a0\u202f]»/g, '»');
    return res;
  }

  // ---------------------------------------------------------------- QV_T

  var cache = new Map();

  function traduire(t) {
    var m = /^(\s*)([\s\S]*?)(\s*)$/.exec(t);
    var r = essayer(m[2], 0);
    var res = r === null ? m[2] : r;
    var abris = [];
    res = res.replace(RE_ABRIS, function (x, g) { abris.push(g); return String.fromCharCode(0xe100 + abris.length - 1); });
    res = finir(res, r !== null || glossaireApplicable(m[2]));
    if (abris.length) res = res.replace(/[\ue100-\ue1ff]/g, function (c) { var a = abris[c.charCodeAt(0) - 0xe100]; return a === undefined ? c : a; });
    return m[1] + res + m[3];
  }

  function QV_T(texte) {
    if (texte === null || texte === undefined) return texte;
    var t = typeof texte === 'string' ? texte : String(texte);
    if (HARVEST) HARVEST.add(t);
    if (LANG === 'fr' || !/\S/.test(t)) return t;
    var c = cache.get(t);
    if (c !== undefined) return c;
    var res = traduire(t);
    if (cache.size >= CACHE_MAX) cache.clear();
    cache.set(t, res);
    return res;
  }

  // Figures with their units ("4,05 + 3,10 m") have nothing to translate.
  function sansUnites(t) {
    return t.replace(/(^|[^\p{L}])(?:m²|m2|m|cm|mm|ml|km|kg|g|u|h|L|l|x|k|rₖ|hₖ)(?!\p{L})/gu, '$1');
  }

  // Development aid: the result of a text and the smallest parts of it that no
  // dictionary entry, number template or rule covered. Not cached.
  function diagnostic(t) {
    t = String(t);
    if (LANG === 'fr' || !/\S/.test(t)) return { resultat: t, manques: [] };
    manques = [];
    try {
      var res = traduire(t);
      return { resultat: res, manques: manques.filter(function (x) { return !glossaireApplicable(x) && LETTRE.test(sansUnites(x)); }) };
    } finally { manques = null; }
  }

  R.QV_T = QV_T;

  // ---------------------------------------------------------------- the page

  // The page is walked again after every recomputation, so a visit to a node
  // the layer already handled must cost next to nothing: text nodes come from
  // a native walker (elements are never visited one by one), the attributes
  // and the data-notr elements from selector queries, and each node carries
  // the French text it held and what the layer wrote for it. The memory sits
  // on the node itself: a wrapper that carries properties is never dropped
  // and rebuilt by the engine, so the memory lasts as long as the node.
  var D = R.document;
  var SOURCE = '__qvSource';      // French text last met in the node
  var ECRIT = '__qvEcrit';        // value the layer wrote for it
  var MEM_ATTR = '__qvAttr';      // element -> {attribute: [French text, value written]}
  var ACTIF = !!D && (LANG !== 'fr' || !!HARVEST);
  var SEL_ATTRS = '[placeholder],[title],[aria-label]';
  var MONTRER_TEXTE = 4;          // NodeFilter.SHOW_TEXT
  var OPTIONS_ACTIF = { childList: true, subtree: true, characterData: true, attributes: true, attributeFilter: ATTRS };
  var observateur = null;

  function sansTexte(nom) {
    return nom === 'SCRIPT' || nom === 'STYLE' || nom === 'TEXTAREA' || nom === 'script' || nom === 'style';
  }
  function ignoreParent(p) {
    return !p || p.nodeType !== 1 || sansTexte(p.nodeName);
  }
  function dansNotr(el) {
    return !!(el && el.closest && el.closest('[data-notr]'));
  }

  // Text node n holds v, which has a letter and is not what the layer wrote.
  // Set back to the French text it held, it gets the same translation without
  // a look-up (QV_T depends on the text alone); anything else is looked up.
  function ecrireTexte(n, v) {
    var t = n[SOURCE] === v ? n[ECRIT] : QV_T(v);
    n[SOURCE] = v;
    n[ECRIT] = t;
    if (t !== v) n.nodeValue = t;
  }
  // What a text without letters needs: the harvest sees it, or the node is
  // marked done so that the next visit stops at once.
  function sansLettre(n, v) {
    if (HARVEST) HARVEST.add(v);
    else { n[SOURCE] = v; n[ECRIT] = v; }
  }

  // One text node met outside a walk (observer): its place is checked here.
  function texteSeul(n) {
    var v = n.nodeValue;
    if (n[ECRIT] === v) return;
    if (ignoreParent(n.parentNode) || dansNotr(n.parentNode)) return;
    if (LETTRE.test(v)) ecrireTexte(n, v);
    else sansLettre(n, v);
  }

  // The translatable attributes of el; verifier asks for the data-notr test,
  // made only when an attribute needs work.
  function attributs(el, verifier) {
    var mem = el[MEM_ATTR];
    for (var i = 0; i < 3; i++) {
      var a = ATTRS[i];
      var v = el.getAttribute(a);
      if (v === null || v === '') continue;
      var m = mem === undefined ? undefined : mem[a];
      if (m !== undefined && m[1] === v) continue;
      if (verifier) {
        if (dansNotr(el)) return;
        verifier = false;
      }
      var t = m !== undefined && m[0] === v ? m[1] : QV_T(v);
      if (mem === undefined) { mem = {}; el[MEM_ATTR] = mem; }
      mem[a] = [v, t];
      if (t !== v) el.setAttribute(a, t);
    }
  }

  // The text nodes under el that lie inside data-notr elements. A plain
  // attribute query: live tag collections or a selector list cost far more in
  // the browser, and the observer asks this for every subtree it is given.
  var AUCUN = { has: function () { return false; } };
  function textesNotr(el) {
    var l = el.querySelectorAll('[data-notr]');
    if (l.length === 0) return AUCUN;
    var res = new Set();
    var dernier = null;
    var n;
    for (var i = 0; i < l.length; i++) {
      var x = l[i];
      if (dernier !== null && dernier.contains(x)) continue;
      dernier = x;
      if (x.firstElementChild === null) {
        for (n = x.firstChild; n !== null; n = n.nextSibling) if (n.nodeType === 3) res.add(n);
      } else {
        var w = D.createTreeWalker(x, MONTRER_TEXTE);
        for (n = w.nextNode(); n !== null; n = w.nextNode()) res.add(n);
      }
    }
    return res;
  }

  // Walks an element known to lie outside any data-notr element.
  function parcourir(el) {
    if (el.hasAttribute('data-notr')) return;
    attributs(el, false);
    var n, v;
    if (el.firstElementChild === null) {
      // A leaf (most nodes the observer reports): its own text children only.
      if (sansTexte(el.nodeName)) return;
      for (n = el.firstChild; n !== null; n = n.nextSibling) {
        if (n.nodeType !== 3) continue;
        v = n.nodeValue;
        if (n[ECRIT] === v) continue;
        if (LETTRE.test(v)) ecrireTexte(n, v);
        else sansLettre(n, v);
      }
      return;
    }
    var l = el.querySelectorAll(SEL_ATTRS);
    for (var i = 0; i < l.length; i++) attributs(l[i], true);
    if (sansTexte(el.nodeName)) return;
    // The data-notr content is listed only once a node needs work, and the
    // parent of such a node is checked: a walk over a page already translated
    // asks neither.
    var notr = null;
    var parent = null;
    var permis = false;
    var w = D.createTreeWalker(el, MONTRER_TEXTE);
    for (n = w.nextNode(); n !== null; n = w.nextNode()) {
      v = n.nodeValue;
      if (n[ECRIT] === v) continue;
      var p = n.parentNode;
      if (p !== parent) { parent = p; permis = !sansTexte(p.nodeName); }
      if (!permis) continue;
      if (notr === null) notr = textesNotr(el);
      if (notr.has(n)) continue;
      if (LETTRE.test(v)) ecrireTexte(n, v);
      else sansLettre(n, v);
    }
  }

  // A container refilled at once (a table body redrawn, a list rebuilt) is
  // walked once rather than child by child: each walk has a fixed cost in
  // queries, and most of what the container holds is new anyway. Language
  // selectors added to the page are looked for once per batch.
  function traiter(liste) {
    var i, m;
    var recus = null;
    for (i = 0; i < liste.length; i++) {
      m = liste[i];
      if (m.type !== 'childList' || m.addedNodes.length === 0) continue;
      if (recus === null) recus = new Map();
      recus.set(m.target, (recus.get(m.target) || 0) + m.addedNodes.length);
    }
    var faits = null;
    var elements = false;
    for (i = 0; i < liste.length; i++) {
      m = liste[i];
      if (m.type === 'childList') {
        var ajoutes = m.addedNodes;
        if (ajoutes.length === 0) continue;
        var c = m.target;
        var nb = recus.get(c);
        if (nb > 1 && c.nodeType === 1 && 2 * nb >= c.childNodes.length && c.isConnected) {
          elements = true;
          if (faits === null) faits = new Set();
          if (faits.has(c)) continue;
          faits.add(c);
          if (!dansNotr(c)) parcourir(c);
          continue;
        }
        for (var j = 0; j < ajoutes.length; j++) {
          var a = ajoutes[j];
          if (a.isConnected === false) continue;
          if (a.nodeType === 3) texteSeul(a);
          else if (a.nodeType === 1) {
            elements = true;
            if (!dansNotr(a.parentNode)) parcourir(a);
          }
        }
      } else if (m.type === 'characterData') {
        texteSeul(m.target);
      } else if (m.type === 'attributes') {
        attributs(m.target, true);
      }
    }
    if (elements) selecteurs(D.body);
  }

  // The layer's own writes are not worth a round through the observer: it is
  // detached while they happen, after the changes already queued are handled.
  function sansEcho(f) {
    if (!observateur) { f(); return; }
    var enAttente = observateur.takeRecords();
    observateur.disconnect();
    try {
      if (enAttente.length) traiter(enAttente);
      f();
    } finally {
      observateur.observe(D.body, OPTIONS_ACTIF);
    }
  }

  function mutations(liste) {
    sansEcho(function () { traiter(liste); });
  }

  function traduirePage() {
    if (D.title) {
      var t = QV_T(D.title);
      if (t !== D.title) D.title = t;
    }
    if (D.body) sansEcho(function () { parcourir(D.body); });
  }

  // ---------------------------------------------------------------- language selectors

  var DRAPEAUX = {
    fr: '<rect width="22" height="15" fill="#fff"/><rect width="7.33" height="15" fill="#0055a4"/><rect x="14.67" width="7.33" height="15" fill="#ef4135"/>',
    en: '<rect width="22" height="15" fill="#012169"/><path d="M0 0L22 15M22 0L0 15" stroke="#fff" stroke-width="3"/>' +
      '<path d="M0 0L22 15M22 0L0 15" stroke="#c8102e" stroke-width="1.2"/><path d="M11 0V15M0 7.5H22" stroke="#fff" stroke-width="5"/>' +
      '<path d="M11 0V15M0 7.5H22" stroke="#c8102e" stroke-width="3"/>',
    de: '<rect width="22" height="5" fill="#000"/><rect y="5" width="22" height="5" fill="#dd0000"/><rect y="10" width="22" height="5" fill="#ffce00"/>',
    es: '<rect width="22" height="15" fill="#aa151b"/><rect y="3.75" width="22" height="7.5" fill="#f1bf00"/>',
    it: '<rect width="22" height="15" fill="#fff"/><rect width="7.33" height="15" fill="#009246"/><rect x="14.67" width="7.33" height="15" fill="#ce2b37"/>',
  };
  function drapeau(l) {
    return 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="22" height="15" viewBox="0 0 22 15">' +
      (DRAPEAUX[l] || DRAPEAUX.fr) + '</svg>');
  }

  function preparerSelecteur(s) {
    if (s.__qvLangsel) return;
    s.__qvLangsel = true;
    // Language names are written in their own language, never translated.
    s.setAttribute('data-notr', '');
    if (!s.options.length) {
      LANGS.forEach(function (p) {
        var o = D.createElement('option');
        o.value = p[0];
        o.textContent = p[1];
        s.appendChild(o);
      });
    }
    s.value = LANG;
    var img = s.previousElementSibling;
    if (!img || !img.classList || !img.classList.contains('langsel-drapeau')) {
      img = D.createElement('img');
      img.className = 'langsel-drapeau';
      img.width = 22;
      img.height = 15;
      img.alt = '';
      s.parentNode.insertBefore(img, s);
    }
    img.src = drapeau(LANG);
    img.setAttribute('data-lang', LANG);
  }
  function selecteurs(racine) {
    if (!racine || racine.nodeType !== 1) return;
    if (racine.matches && racine.matches('select.langsel')) preparerSelecteur(racine);
    var l = racine.querySelectorAll('select.langsel');
    for (var i = 0; i < l.length; i++) preparerSelecteur(l[i]);
  }

  function changerLangue(l) {
    if (!connue(l)) return;
    stocker(l);
    var imgs = D.querySelectorAll('img.langsel-drapeau');
    for (var i = 0; i < imgs.length; i++) { imgs[i].src = drapeau(l); imgs[i].setAttribute('data-lang', l); }
    var u = new URL(R.location.href);
    u.searchParams.set('lang', l);
    R.location.replace(u.href);
  }

  // ---------------------------------------------------------------- start

  R.QV_I18N = {
    diagnostic: diagnostic,
    glossaireApplicable: glossaireApplicable,
    parcourir: function (el) { if (ACTIF && el && !dansNotr(el)) sansEcho(function () { parcourir(el); }); },
    traduirePage: function () { if (ACTIF) traduirePage(); },
    selecteurs: function (el) { selecteurs(el || (D && D.body)); },
    drapeau: drapeau,
    viderCache: function () { cache.clear(); },
    tailleCache: function () { return cache.size; },
  };

  if (R.AndroidApp && typeof R.AndroidApp.setLang === 'function') {
    try { R.AndroidApp.setLang(LANG); } catch (e) { /* the shell may refuse; the page works without */ }
  }

  if (!D || typeof D.addEventListener !== 'function') return;

  D.addEventListener('change', function (e) {
    var s = e.target;
    if (s && s.nodeName === 'SELECT' && s.classList.contains('langsel') && s.value !== LANG) changerLangue(s.value);
  });

  function demarrer() {
    selecteurs(D.body);
    if (ACTIF) traduirePage();
    if (typeof R.MutationObserver !== 'function' || !D.body) return;
    if (ACTIF) {
      observateur = new R.MutationObserver(mutations);
      observateur.observe(D.body, OPTIONS_ACTIF);
      return;
    }
    new R.MutationObserver(function (liste) {
      for (var i = 0; i < liste.length; i++) {
        var a = liste[i].addedNodes;
        for (var j = 0; j < a.length; j++) if (a[j].nodeType === 1) { selecteurs(D.body); return; }
      }
    }).observe(D.body, { childList: true, subtree: true });
  }
  if (D.readyState === 'loading') D.addEventListener('DOMContentLoaded', demarrer);
  else demarrer();
})(typeof window !== 'undefined' ? window : globalThis);
