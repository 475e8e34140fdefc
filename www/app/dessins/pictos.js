// Small pictogram of each element kind, for the add buttons and the element
// cards: 24 × 24, no fill, current colour; a thick stroke marks the coping
// line, wavy lines mark water.
//
//   QV_PICTO.creer(kind, className) → <svg> element, or null for a kind without one
(function (racine) {
  'use strict';
  var NS = 'http://www.w3.org/2000/svg';
  var VAGUE = 'M3 20.5q2.25-1.6 4.5 0t4.5 0t4.5 0t4.5 0';
  // [d, class]: class "m" is the coping stroke, "t" a dashed line.
  var DESSINS = {
    droit: [['M2 5h20', 'm'], ['M8 5v13h12V5'], ['M8 9.5h12M8 14h12']],
    angle: [['M4 3v18h17', 'm'], ['M4 9l6 12M4 14l3.5 7M4 4.5l9.5 16.5']],
    roman: [['M2 5h20', 'm'], ['M6 5a6 6 0 0 0 12 0'], ['M8.5 5a3.5 3.5 0 0 0 7 0'], ['M3.5 5a8.5 8.5 0 0 0 17 0']],
    droitExt: [['M2 14h4M18 14h4', 'm'], ['M7 14V6h10v8'], ['M7 9h10M7 11.5h10'], ['M4 18h16', 't']],
    romanExt: [['M2 14h4M18 14h4', 'm'], ['M6 14a6 6 0 0 1 12 0'], ['M9 14a3 3 0 0 1 6 0'], ['M4 18h16', 't']],
    poly: [['M2 5h20', 'm'], ['M5 5c0 9 3 13 7 13s7-4 7-13'], ['M7 10h10'], ['M4 5q8 3 16 0']],
    plage: [['M2 5h20', 'm'], ['M3 5v6h11V5'], ['M6 8h1.5M9 8h1.5M12 8h1'], [VAGUE]],
    coffre: [['M2 5h7M15 5h7', 'm'], ['M12 8.5m-3 0a3 3 0 1 0 6 0a3 3 0 1 0-6 0'], ['M12 8.5h0.01M9 8.5h6'], [VAGUE]],
    bac: [['M2 14h20', 'm'], ['M4 14V5h16v9M12 5v9'], ['M14 9.5h5', 't'], [VAGUE]],
  };

  function creer(kind, classe) {
    var d = Object.prototype.hasOwnProperty.call(DESSINS, kind) ? DESSINS[kind] : null;
    if (!d || typeof document === 'undefined') return null;
    var svg = document.createElementNS(NS, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('width', '24');
    svg.setAttribute('height', '24');
    svg.setAttribute('aria-hidden', 'true');
    svg.setAttribute('fill', 'none');
    svg.setAttribute('stroke', 'currentColor');
    svg.setAttribute('stroke-width', '1.6');
    svg.setAttribute('stroke-linecap', 'round');
    svg.setAttribute('stroke-linejoin', 'round');
    if (classe) svg.setAttribute('class', String(classe));
    d.forEach(function (p) {
      var e = document.createElementNS(NS, 'path');
      e.setAttribute('d', p[0]);
      if (p[1] === 'm') e.setAttribute('stroke-width', '2.6');
      if (p[1] === 't') e.setAttribute('stroke-dasharray', '2 2');
      svg.appendChild(e);
    });
    return svg;
  }

  racine.QV_PICTO = { creer: creer, kinds: Object.keys(DESSINS) };
})(typeof window !== 'undefined' ? window : globalThis);
