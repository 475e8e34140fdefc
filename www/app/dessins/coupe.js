// The longitudinal cross-section under the result sheet. Every position,
// dimension and text placement comes from the engine (entry "dessins"); this
// file only turns its figures into SVG elements. Texts go through QV_T and
// are inserted as text.
//
//   QV_COUPE.dessiner(prof, calcul)  redraws <svg id="coupe"> for the current record
//   QV_COUPE.remplir(svg, coupe)     draws an engine answer into any SVG element
(function (racine) {
  'use strict';
  var NS = 'http://www.w3.org/2000/svg';

  function T(s) { return typeof racine.QV_T === 'function' ? racine.QV_T(s) : s; }
  function num(x) { return typeof x === 'number' && isFinite(x) ? x : 0; }
  function el(nom, attrs, parent) {
    var e = document.createElementNS(NS, nom);
    for (var k in attrs) if (Object.prototype.hasOwnProperty.call(attrs, k)) e.setAttribute(k, String(attrs[k]));
    if (parent) parent.appendChild(e);
    return e;
  }
  function texte(parent, attrs, t) {
    var e = el('text', attrs, parent);
    e.textContent = T(String(t));
    return e;
  }
  function points(pts) {
    var out = [];
    for (var i = 0; Array.isArray(pts) && i < pts.length; i++) {
      if (Array.isArray(pts[i])) out.push(num(pts[i][0]) + ',' + num(pts[i][1]));
    }
    return out;
  }
  function chemin(pts, fermer) {
    var p = points(pts);
    return p.length ? 'M' + p.join(' L') + (fermer ? ' Z' : '') : '';
  }
  var liste = function (v) { return Array.isArray(v) ? v : []; };

  var nClip = 0;
  function remplir(svg, c) {
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    if (!c || typeof c !== 'object') return;
    var h = num(c.h) || 200;
    svg.setAttribute('viewBox', '0 0 400 ' + h);
    var clipId = 'coupeClip' + (++nClip);
    var defs = el('defs', {}, svg);
    var clip = el('clipPath', { id: clipId }, defs);
    el('path', { d: chemin(c.profil, true) }, clip);

    var m = c.margelle || {};
    el('rect', { class: 'c-margelle', x: num(m.x), y: num(m.y), width: Math.max(0, num(m.w)), height: num(m.h) }, svg);
    texte(svg, { class: 'c-texte c-encre', x: num(m.tx), y: num(m.ty), 'text-anchor': 'middle', 'font-size': 8.5 }, m.t || 'margelle');

    liste(c.bacs).forEach(function (b) {
      var r = b.mur || {};
      el('rect', { class: 'c-mur', x: num(r.x), y: num(r.y), width: Math.max(0, num(r.w)), height: Math.max(0, num(r.h)) }, svg);
      el('path', { class: 'c-membrane', d: chemin(b.chemin, false) }, svg);
    });
    el('path', { class: 'c-membrane c-profil', d: chemin(c.profil, false) }, svg);
    if (c.diamant) el('path', { class: 'c-diamant', d: chemin(c.diamant, false) }, svg);

    var g = el('g', { 'clip-path': 'url(#' + clipId + ')' }, svg);
    liste(c.elements).forEach(function (p) { el('path', { class: 'c-element', d: chemin(p, true) }, g); });
    liste(c.tirets).forEach(function (p) { el('path', { class: 'c-tirets', d: chemin(p, true) }, svg); });
    liste(c.etiquettes).forEach(function (e) {
      texte(svg, { class: 'c-texte c-encre', x: num(e.x), y: num(e.y), 'text-anchor': 'middle', 'font-size': 8.5 }, e.t);
    });

    liste(c.rappels).forEach(function (r) {
      el('line', { class: 'c-rappel', x1: num(r.x), y1: num(r.y0), x2: num(r.x), y2: num(r.y1) }, svg);
    });
    liste(c.cotes).forEach(function (d) {
      var y = num(d.y);
      el('line', { class: 'c-cote', x1: num(d.x0), y1: y, x2: num(d.x1), y2: y }, svg);
      el('line', { class: 'c-cote', x1: num(d.x0), y1: y - 1.5, x2: num(d.x0), y2: y + 1.5 }, svg);
      el('line', { class: 'c-cote', x1: num(d.x1), y1: y - 1.5, x2: num(d.x1), y2: y + 1.5 }, svg);
      texte(svg, { class: 'c-texte c-muet', x: num(d.tx), y: num(d.ty), 'text-anchor': d.ancre || 'middle', 'font-size': num(d.taille) || 8.5 }, d.t);
    });
    liste(c.cotesV).forEach(function (d) {
      var x = num(d.x);
      el('line', { class: 'c-cote', x1: x, y1: num(d.y0), x2: x, y2: num(d.y1) }, svg);
      el('line', { class: 'c-cote', x1: x - 1.5, y1: num(d.y0), x2: x + 1.5, y2: num(d.y0) }, svg);
      el('line', { class: 'c-cote', x1: x - 1.5, y1: num(d.y1), x2: x + 1.5, y2: num(d.y1) }, svg);
      texte(svg, { class: 'c-texte c-muet', x: num(d.tx), y: num(d.ty), 'text-anchor': d.ancre || 'start', 'font-size': num(d.taille) || 7.5 }, d.t);
    });
  }

  function dessiner() {
    var svg = document.getElementById('coupe');
    var E = racine.QV_ECRAN;
    var M = racine.QV_MOTEUR;
    if (!svg || !E || !M || !E.projet) return null;
    var r = null;
    try {
      r = M.appeler('dessins', { projet: E.projet, lang: E.lang(), loc: E.loc(), quoi: 'coupe' });
    } catch (e) { r = null; }
    var c = r && r.coupe;
    remplir(svg, c);
    return c || null;
  }

  racine.QV_COUPE = { dessiner: dessiner, remplir: remplir };
})(typeof window !== 'undefined' ? window : globalThis);
