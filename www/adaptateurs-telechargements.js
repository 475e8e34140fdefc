// Downloads facade: every file the page writes goes through
// window.quorin.use("downloads").save({filename, data}), which returns a promise.
// In a browser or the desktop window it clicks a temporary download link; inside
// the Android shell it hands the file to the bridge and offers to share it.
(function () {
  'use strict';
  var T = function (s) { return typeof window.QV_T === 'function' ? window.QV_T(s) : s; };

  var TYPES = { pdf: 'application/pdf', csv: 'text/csv', json: 'application/json', txt: 'text/plain', png: 'image/png', html: 'text/html',
    xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet' };
  var ERREUR_PONT = /^(Erreur|Error|Fehler|Errore) ?:/;

  function enBlob(data) {
    if (data instanceof Blob) return data;
    if (data === undefined || data === null) return new Blob([]);
    return new Blob([data]);
  }

  function typeMime(blob, nom) {
    var propre = String(blob.type || '').split(';')[0].trim();
    if (propre) return propre;
    var m = /\.([A-Za-z0-9]+)$/.exec(nom);
    return (m && TYPES[m[1].toLowerCase()]) || 'application/octet-stream';
  }

  function enregistrerNavigateur(nom, blob) {
    var adresse = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = adresse;
    a.download = nom;
    a.rel = 'noopener';
    a.style.display = 'none';
    (document.body || document.documentElement).appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(adresse); }, 5000);
    return Promise.resolve({});
  }

  function lireBase64(blob) {
    return new Promise(function (resoudre, rejeter) {
      var lecteur = new FileReader();
      lecteur.onload = function () {
        var url = String(lecteur.result || '');
        var i = url.indexOf(',');
        resoudre(i >= 0 ? url.slice(i + 1) : '');
      };
      lecteur.onerror = function () { rejeter(lecteur.error || new Error('lecture impossible')); };
      try { lecteur.readAsDataURL(blob); } catch (e) { rejeter(e || new Error('lecture impossible')); }
    });
  }

  // Notice bar shown after a save on Android (one at a time).
  var barre = null;
  var minuterie = null;
  var retourInstalle = false;
  function fermerBarre() {
    if (minuterie) { clearTimeout(minuterie); minuterie = null; }
    if (barre) { barre.remove(); barre = null; }
  }
  function installerRetour() {
    if (retourInstalle) return;
    retourInstalle = true;
    var precedent = window.onAndroidBack;
    window.onAndroidBack = function () {
      if (barre) { fermerBarre(); return true; }
      return typeof precedent === 'function' ? precedent.apply(this, arguments) : false;
    };
  }
  function montrerBarre(texte, pont) {
    fermerBarre();
    installerRetour();
    var b = document.createElement('div');
    b.className = 'qv-avis-android';
    b.setAttribute('role', 'status');
    var msg = document.createElement('span');
    msg.className = 'qv-avis-texte';
    msg.setAttribute('data-notr', '');
    msg.textContent = texte;
    var partager = document.createElement('button');
    partager.type = 'button';
    partager.className = 'qv-avis-partager';
    partager.textContent = T('Partager');
    partager.addEventListener('click', function () {
      try { if (typeof pont.shareLast === 'function') pont.shareLast(); } catch (e) { /* the shell refused */ }
      fermerBarre();
    });
    var fermer = document.createElement('button');
    fermer.type = 'button';
    fermer.className = 'qv-avis-fermer';
    fermer.textContent = '×';
    fermer.setAttribute('aria-label', T('Fermer'));
    fermer.addEventListener('click', fermerBarre);
    b.append(msg, partager, fermer);
    document.body.appendChild(b);
    barre = b;
    minuterie = setTimeout(fermerBarre, 20000);
  }

  function enregistrerAndroid(pont, nom, blob) {
    var mime = typeMime(blob, nom);
    return lireBase64(blob).then(function (b64) {
      var reponse = String(pont.save(nom, b64, mime));
      if (ERREUR_PONT.test(reponse)) throw new Error(reponse);
      montrerBarre(reponse, pont);
      return { chemin: reponse };
    });
  }

  var telechargements = {
    save: function (opts) {
      opts = opts || {};
      var nom = opts.filename ? String(opts.filename) : 'fichier';
      var blob;
      try { blob = enBlob(opts.data); } catch (e) { return Promise.reject(e); }
      var pont = window.AndroidApp;
      if (pont && typeof pont.save === 'function') {
        try { return enregistrerAndroid(pont, nom, blob); } catch (e) { return Promise.reject(e); }
      }
      try { return enregistrerNavigateur(nom, blob); } catch (e) { return Promise.reject(e); }
    },
  };

  var q = window.quorin = window.quorin || {};
  if (typeof q.use !== 'function') {
    q.use = function (nom) {
      if (nom === 'downloads') return telechargements;
      throw new Error('indisponible');
    };
  }
  window.__qvAvisAndroid = { fermer: fermerBarre, ouverte: function () { return !!barre; } };
})();
