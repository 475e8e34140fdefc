// Dictionary of the roll cutting document and of the offer of a packing with
// fewer rolls. Texts are split at " : ", ", " and " · " by the layer, so the
// parts of the composed rows are listed on their own.
// Each French text maps to [English, German, Spanish, Italian]; "{}" stands
// for any number, put back as written.
(function (R) {
  'use strict';
  var D = R.QV_DICT || (R.QV_DICT = Object.create(null));
  var E = {
    // Header and cut tables
    "Réf.": ["Ref.", "Ref.", "Ref.", "Rif."],
    "lé {}": ["strip {}", "Bahn {}", "paño {}", "telo {}"],
    // Suffixes of split and turned pieces, translated apart from the piece name
    "morceau {}/{}": ["section {}/{}", "Teilstück {}/{}", "tramo {}/{}", "tratto {}/{}"],
    "Vue depuis l’angle": ["View from the corner", "Ansicht von der Ecke", "Vista desde la esquina", "Vista dall’angolo"],

    // Packing with fewer rolls
    "optimum": ["optimum", "Optimum", "óptimo", "ottimale"],
    "rangement possible en {} rouleau(x)": ["possible layout on {} roll(s)", "Aufteilung auf {} Rolle(n) möglich", "reparto posible en {} rollo(s)", "ripartizione possibile su {} rotolo/i"],
    "{} rouleau(x) en moins": ["{} roll(s) fewer", "{} Rolle(n) weniger", "{} rollo(s) menos", "{} rotolo/i in meno"],
    "rangement optimisé": ["optimised layout", "optimierte Aufteilung", "reparto optimizado", "ripartizione ottimizzata"],
    "{} rouleau(x) en moins que le rangement standard": ["{} roll(s) fewer than the standard layout", "{} Rolle(n) weniger als die Standardaufteilung", "{} rollo(s) menos que el reparto estándar", "{} rotolo/i in meno rispetto alla ripartizione standard"],
    "Rangement possible en {} rouleau(x) au lieu de {} : {} rouleau(x) en moins.": ["The strips fit on {} roll(s) instead of {}: {} roll(s) fewer.", "Die Bahnen passen auf {} Rolle(n) statt {}: {} Rolle(n) weniger.", "Los paños caben en {} rollo(s) en lugar de {}: {} rollo(s) menos.", "I teli stanno su {} rotolo/i invece di {}: {} rotolo/i in meno."],
    "Calepinage avec moins de rouleaux (PDF)": ["Cutting plan with fewer rolls (PDF)", "Zuschnittplan mit weniger Rollen (PDF)", "Despiece con menos rollos (PDF)", "Piano di taglio con meno rotoli (PDF)"],
  };
  for (var k in E) D[k] = E[k];
})(typeof window !== 'undefined' ? window : globalThis);
