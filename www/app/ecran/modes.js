// Components that carry their own texts in the five languages (their elements
// are marked data-notr): the membrane supply mode, the laying-direction markers'
// stair detail and the floor-reversal refusal.
(function () {
  'use strict';
  const E = window.QV_ECRAN;

  const MODE = {
    fr: ['Fourniture de la membrane', 'Pour ce chantier', 'Au m² consommé', 'Au rouleau entier', 'Au m² réellement posé',
      'Quantité de membrane nécessaire au chantier, chutes de découpe, réserves et recouvrements compris.',
      'Fourniture facturée sur les rouleaux entiers.',
      'Pièces conservées, réserves et recouvrements compris. Chutes jetées exclues.',
      'Contours finaux incomplets pour ce chantier : le devis au m² réellement posé n’est pas calculable. Choisissez un autre mode pour établir le devis.'],
    en: ['Membrane supply', 'For this project', 'Per m² used', 'By full roll', 'Per m² actually fitted',
      'Membrane needed for the project, including offcuts, allowances and overlaps.',
      'Supply charged by full rolls.',
      'Retained pieces, including allowances and overlaps. Discarded offcuts excluded.',
      'Final outlines are incomplete for this project: the fitted-area quote cannot be calculated. Choose another pricing method to prepare the quote.'],
    de: ['Materiallieferung', 'Für dieses Projekt', 'Pro verbrauchtem m²', 'Pro ganze Rolle', 'Pro tatsächlich verlegtem m²',
      'Für das Projekt benötigte Folie einschließlich Verschnitt, Zugaben und Überlappungen.',
      'Die Lieferung wird nach ganzen Rollen berechnet.',
      'Verlegte Zuschnitte einschließlich Zugaben und Überlappungen. Entsorgter Verschnitt bleibt unberücksichtigt.',
      'Endkonturen fehlen: Das Angebot nach verlegter Fläche kann nicht berechnet werden. Wählen Sie eine andere Abrechnungsmethode.'],
    es: ['Suministro de membrana', 'Para esta obra', 'Por m² consumido', 'Por rollo entero', 'Por m² realmente instalado',
      'Membrana necesaria para la obra, incluidos recortes, reservas y solapes.',
      'Suministro facturado por rollos enteros.',
      'Piezas conservadas, incluidas reservas y solapes. Se excluyen los recortes desechados.',
      'Faltan contornos definitivos: no se puede calcular el presupuesto por m² instalado. Elija otro modo para generar el presupuesto.'],
    it: ['Fornitura della membrana', 'Per questo cantiere', 'Al m² consumato', 'A rotolo intero', 'Al m² effettivamente posato',
      'Membrana necessaria per il cantiere, inclusi sfridi, riserve e sovrapposizioni.',
      'Fornitura fatturata a rotoli interi.',
      'Pezzi conservati, incluse riserve e sovrapposizioni. Sfridi scartati esclusi.',
      'Mancano i contorni definitivi: impossibile calcolare il preventivo a m² posato. Scegli un altro metodo per creare il preventivo.'],
  };
  // Fall-back note, line mark, incomplete quote; labour on the pool, labour on
  // the material; whole rolls.
  const AUTRES = {
    fr: ['Chiffrage automatique : les lignes signalées reprennent des m² consommés lorsque le contour de coupe ne peut pas être calculé.',
      'inclut des m² consommés', 'Renseignez les cotes du bassin pour calculer la quantité de membrane.',
      'La pose au m² est facturée sur le fond et les parois du bassin, sans déduire les surfaces masquées par les éléments facturés séparément.',
      'La pose au m² est facturée sur la membrane nécessaire à la pose, chutes comprises. Les éléments au forfait restent à part.',
      'Membrane facturée par rouleau entier, même s’il reste de la matière. L’antidérapant reste au m².'],
    en: ['Automatic estimate: marked lines use consumed square metres when the cut outline cannot be calculated.',
      'includes consumed m²', 'Enter the pool dimensions to calculate the membrane quantity.',
      'Labour per m² is charged on the pool floor and walls, without subtracting areas hidden by items charged separately.',
      'Labour per m² is charged on the membrane needed for installation, including offcuts. Fixed-price items remain separate.',
      'Membrane charged by full roll even if some is left over. Non-slip membrane is still charged per m².'],
    de: ['Automatische Kalkulation: Markierte Positionen enthalten Verbrauchsflächen, wenn die Schnittkontur nicht berechnet werden kann.',
      'enthält verbrauchte m²', 'Geben Sie die Beckenmaße ein, um die Folienmenge zu berechnen.',
      'Die Verlegung pro m² wird nach Boden- und Wandfläche berechnet. Flächen hinter separat berechneten Einbauten werden nicht abgezogen.',
      'Die Verlegung pro m² wird nach der benötigten Folienfläche einschließlich Verschnitt berechnet. Pauschalposten bleiben separat.',
      'Die Folie wird pro ganzer Rolle berechnet, auch wenn Material übrig bleibt. Rutschhemmende Folie wird weiterhin pro m² berechnet.'],
    es: ['Cálculo automático: las líneas marcadas usan m² consumidos cuando no se puede calcular el contorno de corte.',
      'incluye m² consumidos', 'Introduce las medidas de la piscina para calcular la cantidad de membrana.',
      'La instalación por m² se factura sobre el fondo y las paredes, sin descontar las superficies ocultas por elementos facturados por separado.',
      'La instalación por m² se factura sobre la membrana necesaria para la colocación, incluidos los recortes. Las partidas a precio fijo se mantienen separadas.',
      'Se factura cada rollo entero aunque sobre membrana. La membrana antideslizante se factura por m².'],
    it: ['Calcolo automatico: le righe contrassegnate usano i m² consumati quando non è possibile calcolare il contorno di taglio.',
      'include m² consumati', 'Inserisci le misure della piscina per calcolare la quantità di membrana.',
      'La posa al m² si fattura su fondo e pareti, senza sottrarre le superfici nascoste dagli elementi fatturati a parte.',
      'La posa al m² si fattura sulla membrana necessaria alla posa, sfridi inclusi. Le voci a forfait restano separate.',
      'La membrana si fattura a rotolo intero anche se ne avanza. La membrana antiscivolo resta al m².'],
  };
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
    mode: (i) => dans(MODE)[i],
    autre: (i) => dans(AUTRES)[i],
    escalier: () => dans(ESCALIER),
    refusInversion: () => dans(REFUS_INV),
    // The blocking message of an incomplete fitted-area quote.
    bloquant: () => dans(AUTRES)[2],
  };
})();
