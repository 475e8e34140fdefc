// First script of the page: recognises the setting (desktop host, Android shell,
// plain browser), rewrites layout queries for the Android phone layout, and
// reveals the page once the application has run (or after 3 s whatever happens,
// so that a failing script never leaves a blank window).
(function () {
  'use strict';
  var racine = document.documentElement;
  var android = !!window.AndroidApp;

  window.QV_ENV = {
    android: android,
    plateforme: function () {
      if (window.AndroidApp) return 'android';
      return location.hostname === '127.0.0.1' ? 'windows' : 'web';
    },
    appareil: function () {
      var ua = navigator.userAgent || '';
      if (window.AndroidApp) return 'Android';
      if (/Windows/.test(ua)) return 'PC Windows';
      if (/Mac/.test(ua)) return 'Mac';
      return 'Navigateur';
    },
  };

  // The Android shell always lays the page out as a phone, whatever its width.
  function requeteAndroid(q) {
    var c = String(q).replace(/\s+/g, '').toLowerCase();
    if (c === '(max-width:760px)' || c === '(max-width:900px)') return 'all';
    if (c === '(min-width:761px)') return 'not all';
    return q;
  }
  window.__qvRequeteAndroid = requeteAndroid;

  var mmNatif = window.matchMedia ? window.matchMedia.bind(window) : null;
  window.mediaInterface = function (requete) {
    if (!mmNatif) return { matches: false, media: String(requete), addEventListener: function () {}, removeEventListener: function () {} };
    return mmNatif(window.AndroidApp ? requeteAndroid(requete) : requete);
  };

  if (android) {
    racine.classList.add('interface-android');
    // Media conditions of every style sheet, including those added or changed later.
    var reecrireListe = function (media) {
      var avant = [];
      for (var i = 0; i < media.length; i++) avant.push(media.item(i));
      var apres = avant.map(requeteAndroid);
      var change = apres.some(function (m, i) { return m !== avant[i]; });
      if (change) media.mediaText = apres.join(', ');
    };
    var reecrireRegles = function (regles) {
      if (!regles) return;
      for (var i = 0; i < regles.length; i++) {
        var r = regles[i];
        if (r.media) reecrireListe(r.media);
        if (r.cssRules) reecrireRegles(r.cssRules);
      }
    };
    var reecrireFeuilles = function () {
      var feuilles = document.styleSheets;
      for (var i = 0; i < feuilles.length; i++) {
        try {
          if (feuilles[i].media) reecrireListe(feuilles[i].media);
          reecrireRegles(feuilles[i].cssRules);
        } catch (e) { /* a sheet of another origin cannot be read */ }
      }
    };
    var prevu = false;
    var planifier = function () {
      if (prevu) return;
      prevu = true;
      (window.requestAnimationFrame || setTimeout)(function () { prevu = false; reecrireFeuilles(); });
    };
    new MutationObserver(planifier).observe(document, { childList: true, subtree: true, characterData: true });
    document.addEventListener('load', function (e) {
      if (e.target && e.target.tagName === 'LINK') planifier();
    }, true);
    window.addEventListener('DOMContentLoaded', reecrireFeuilles);
    window.addEventListener('load', reecrireFeuilles);
  }

  var ua = navigator.userAgent || '';
  if (/Firefox/.test(ua) && /Android/.test(ua)) racine.classList.add('ff-android');
  if (!android && !window.__toveliskPortableWindows) racine.classList.add('navigateur-simple');

  var ouverte = false;
  window.__qvtOuvrirAppli = function () {
    if (ouverte) return;
    var ouvrir = function () { ouverte = true; racine.classList.remove('boot'); };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', ouvrir, { once: true });
    else ouvrir();
  };
  setTimeout(function () { window.__qvtOuvrirAppli(); }, 3000);
})();
