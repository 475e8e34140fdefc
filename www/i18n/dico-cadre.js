// Dictionary of the page frame: header, language menu, start-up messages.
// Each French text maps to [English, German, Spanish, Italian]; "{}" stands
// for any number, put back as written.
(function (R) {
  'use strict';
  var D = R.QV_DICT || (R.QV_DICT = Object.create(null));
  var E = {
    "Tovelisk": ["Tovelisk", "Tovelisk", "Tovelisk", "Tovelisk"],
    "Langue": ["Language", "Sprache", "Idioma", "Lingua"],
    "Langue de l’application et des devis": ["Language of the application and quotations", "Sprache der Anwendung und der Angebote", "Idioma de la aplicación y de los presupuestos", "Lingua dell’applicazione e dei preventivi"],
    "Langue / Language": ["Language", "Sprache / Language", "Idioma / Language", "Lingua / Language"],
    "Démarrage du moteur de calcul…": ["Starting the calculation engine…", "Berechnungsmodul wird gestartet…", "Iniciando el motor de cálculo…", "Avvio del motore di calcolo…"],
    "Moteur de calcul {} prêt ({} m²)": ["Calculation engine {} ready ({} m²)", "Berechnungsmodul {} bereit ({} m²)", "Motor de cálculo {} listo ({} m²)", "Motore di calcolo {} pronto ({} m²)"],
    "Le moteur de calcul n’a pas pu démarrer.": ["The calculation engine could not start.", "Das Berechnungsmodul konnte nicht gestartet werden.", "No se ha podido iniciar el motor de cálculo.", "Non è stato possibile avviare il motore di calcolo."],
  };
  for (var k in E) D[k] = E[k];
})(typeof window !== 'undefined' ? window : globalThis);
