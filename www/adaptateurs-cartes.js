// Last script of the page. On phones, data tables read as cards: each cell gets
// the text of its column's header as data-label. Also the Android update notice.
(function () {
  'use strict';
  var T = function (s) { return typeof window.QV_T === 'function' ? window.QV_T(s) : s; };

  function entetes(table) {
    var ligne = table.tHead && table.tHead.rows[0];
    if (!ligne) return null;
    var noms = [];
    for (var i = 0; i < ligne.cells.length; i++) {
      var c = ligne.cells[i];
      var texte = (c.textContent || '').replace(/\s+/g, ' ').trim();
      var n = Math.max(1, c.colSpan || 1);
      for (var k = 0; k < n; k++) noms.push(texte);
    }
    return noms;
  }

  function poser(el, nom, valeur) {
    if (valeur === null) { if (el.hasAttribute(nom)) el.removeAttribute(nom); }
    else if (el.getAttribute(nom) !== valeur) el.setAttribute(nom, valeur);
  }

  function etiqueterTable(table) {
    if (!table.classList.contains('tbl-cartes')) table.classList.add('tbl-cartes');
    var noms = entetes(table) || [];
    var corps = Array.prototype.slice.call(table.tBodies);
    if (table.tFoot) corps.push(table.tFoot);
    corps.forEach(function (section) {
      for (var r = 0; r < section.rows.length; r++) {
        var ligne = section.rows[r];
        var cellules = ligne.cells;
        var vide = cellules.length === 1;
        if (vide !== ligne.classList.contains('tbl-vide')) ligne.classList.toggle('tbl-vide', vide);
        var accord = cellules.length === noms.length;
        for (var i = 0; i < cellules.length; i++) {
          poser(cellules[i], 'data-label', accord && noms[i] ? noms[i] : null);
        }
      }
    });
  }

  function etiqueter() {
    var tables = document.querySelectorAll('table.lines');
    for (var i = 0; i < tables.length; i++) {
      if (tables[i].id === 'tableLignes') continue; // the result sheet keeps its own layout
      etiqueterTable(tables[i]);
    }
  }

  var prevu = false;
  function planifier() {
    if (prevu) return;
    prevu = true;
    (window.requestAnimationFrame || setTimeout)(function () { prevu = false; etiqueter(); });
  }
  window.__qvEtiqueterTables = etiqueter;
  etiqueter();
  // Attributes are not watched: the labels written here would wake the observer
  // again. Of the texts that change, only a column header's matters: the figures
  // rewritten in the cells at every keystroke leave the labels as they are.
  function enTete(n) {
    var p = n.parentNode;
    return !!(p && p.closest && p.closest('thead'));
  }
  new MutationObserver(function (liste) {
    for (var i = 0; i < liste.length; i++) {
      var m = liste[i];
      if (m.type === 'childList' || enTete(m.target)) { planifier(); return; }
    }
  }).observe(document.body, { childList: true, subtree: true, characterData: true });

  // ---- Android update notice ----
  var pont = window.AndroidApp;
  if (!pont || typeof pont.versionCode !== 'function') return;

  function elementBasMax() {
    var h = window.innerHeight;
    var max = 0;
    var tous = document.body.querySelectorAll('*');
    for (var i = 0; i < tous.length; i++) {
      var el = tous[i];
      if (el.id === 'majAndroid') continue;
      var st = getComputedStyle(el);
      if (st.position !== 'fixed' || st.display === 'none' || st.visibility === 'hidden') continue;
      var r = el.getBoundingClientRect();
      if (r.height <= 0 || r.height >= h / 3) continue;
      if (Math.abs(r.bottom - h) > 1) continue;
      max = Math.max(max, r.height);
    }
    return max;
  }

  function montrerMaj(code, lien, version) {
    var cleFermee = 'tovelisk-maj-fermee';
    try { if (sessionStorage.getItem(cleFermee) === String(code)) return; } catch (e) { /* no per-window storage */ }
    var ancien = document.getElementById('majAndroid');
    if (ancien) ancien.remove();
    var b = document.createElement('div');
    b.id = 'majAndroid';
    b.setAttribute('role', 'status');
    var txt = document.createElement('span');
    txt.textContent = T('Mise à jour disponible') + (/^\d+(\.\d+)*$/.test(String(version || '')) ? ' (' + version + ')' : '');
    var a = document.createElement('a');
    a.href = lien;
    a.target = '_blank';
    a.rel = 'noopener noreferrer';
    a.textContent = T('Mettre à jour');
    var x = document.createElement('button');
    x.type = 'button';
    x.textContent = '×';
    x.setAttribute('aria-label', T('Fermer'));
    x.addEventListener('click', function () {
      b.remove();
      try { sessionStorage.setItem(cleFermee, String(code)); } catch (e) { /* ignored */ }
    });
    b.append(txt, a, x);
    document.body.appendChild(b);
    var placer = function () { b.style.bottom = (8 + elementBasMax()) + 'px'; };
    placer();
    window.addEventListener('resize', placer);
  }

  function verifier() {
    try {
      var code = Number(pont.versionCode());
      if (!(code > 0) || navigator.onLine === false) return;
      var play = 0;
      try { play = pont.installeeParPlay && pont.installeeParPlay() ? 1 : 0; } catch (e) { play = 0; }
      var base = String(window.QV_SERVEUR || '').replace(/\/+$/, '');
      var ctl = typeof AbortController === 'function' ? new AbortController() : null;
      var minut = setTimeout(function () { if (ctl) ctl.abort(); }, 8000);
      fetch(base + '/api/version-android?code=' + encodeURIComponent(code) + '&play=' + play, { cache: 'no-store', signal: ctl ? ctl.signal : undefined })
        .then(function (r) { return r.ok ? r.json() : null; })
        .then(function (j) {
          clearTimeout(minut);
          if (!j) return;
          var nouveau = Number(j.code);
          var lien = String(j.lien || '');
          if (nouveau > code && lien.indexOf('https://') === 0) montrerMaj(nouveau, lien, j.version);
        })
        .catch(function () { clearTimeout(minut); });
    } catch (e) { /* silent by design */ }
  }
  var lancer = function () { setTimeout(verifier, 1500); };
  if (document.readyState === 'complete') lancer();
  else window.addEventListener('load', lancer, { once: true });
})();
