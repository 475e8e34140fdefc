// Components whose texts come in the five languages (their elements are marked
// data-notr): the membrane supply mode (from the engine), the laying-direction
// markers' stair detail and the floor-reversal refusal.
(function () {
  'use strict';
  const E = window.QV_ECRAN;

  // The laid-area supply mode's texts are the engine's (entry "pose-textes"),
  // asked once per interface language.
  let textesPose = null;
  E.textesPose = () => {
    if (!textesPose || textesPose.pour !== E.lang()) {
      const r = E.appeler('pose-textes', { lang: E.lang() });
      textesPose = { pour: E.lang(), t: r && typeof r === 'object' ? r : {} };
    }
    return textesPose.t;
  };
  const texte = (v) => (typeof v === 'string' ? v : '');
  // Fall-back note, line mark, incomplete quote; labour on the pool, labour on
  // the material; whole rolls.
  const AUTRES = ['repli', 'marque', 'incomplet', 'baseNet', 'baseMatiere', 'rouleaux'];

  const ESCALIER = {
    fr: 'élément sur la longueur', en: 'element along a long side', de: 'Element an der Längsseite',
    es: 'elemento en el lado largo', it: 'elemento sul lato lungo',
  };
  const REFUS_INV = {
    fr: 'Impossible d’inverser les lés du fond : le coloris a un sens imposé et un élément est placé sur la largeur du bassin.',
    en: 'The floor strips cannot be reversed: the colour has a fixed direction and an element stands across the pool width.',
    de: 'Die Bodenbahnen können nicht gedreht werden: Das Dekor hat eine feste Richtung und ein Element steht über die Beckenbreite.',
    es: 'No se pueden invertir las franjas del fondo: el color tiene un sentido impuesto y hay un elemento en el ancho de la piscina.',
    it: 'Impossibile invertire i teli del fondo: il colore ha un verso obbligato e un elemento è posto sulla larghezza della piscina.',
  };

  const dans = (table) => table[E.lang()] || table.fr;
  E.textesMode = {
    mode: (i) => texte((Array.isArray(E.textesPose().textes) ? E.textesPose().textes : [])[i]),
    autre: (i) => texte(E.textesPose()[AUTRES[i]]),
    escalier: () => dans(ESCALIER),
    refusInversion: () => dans(REFUS_INV),
    // The blocking message of an incomplete fitted-area quote.
    bloquant: () => texte(E.textesPose().incomplet),
  };
})();
