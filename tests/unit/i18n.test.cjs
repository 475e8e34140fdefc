// The translation layer without a browser: language choice, the look-up
// cascade, the finishing steps and the cache.
const test = require('node:test');
const assert = require('node:assert/strict');
const { charger } = require('./i18n.cjs');

const NNBSP = '\u202f';
const couches = {};
function T(lang) {
  if (!couches[lang]) couches[lang] = charger({ lang });
  return couches[lang].QV_T;
}
const LANGS = ['en', 'de', 'es', 'it'];

// [French text, English, German, Spanish, Italian]
function table(cas) {
  for (const [fr, ...attendus] of cas) {
    LANGS.forEach((l, i) => {
      if (attendus[i] === undefined) return;
      assert.equal(T(l)(fr), attendus[i], `${l}: ${fr}`);
    });
  }
}

test('language: address, then stored choice, then browser language, else English', () => {
  const cas = [
    [{ lang: 'de' }, 'de', 'de-DE', 'de'],
    [{ lang: 'IT' }, 'it', 'it-IT', 'it'],
    [{ lang: 'xx', stockee: 'es' }, 'es', 'es-ES', 'es'],
    [{ stockee: 'en', langues: ['de-DE'] }, 'en', 'en-GB', 'en'],
    [{ stockee: 'pt', langues: ['it-IT', 'fr-FR'] }, 'it', 'it-IT', 'pt'],
    [{ langues: ['pt-BR'] }, 'en', 'en-GB', undefined],
    [{ langues: ['fr-CA'] }, 'fr', 'fr-FR', undefined],
    [{ langues: ['ES'] }, 'es', 'es-ES', undefined],
  ];
  for (const [options, lang, loc, stockee] of cas) {
    const c = charger(options);
    assert.equal(c.fenetre.QV_LANG, lang, JSON.stringify(options));
    assert.equal(c.fenetre.QV_LOC, loc, JSON.stringify(options));
    assert.equal(c.stock.get('quilventaro-lang'), stockee, JSON.stringify(options));
  }
  const c = charger({ lang: 'es' });
  assert.deepEqual(JSON.parse(JSON.stringify(c.fenetre.QV_LANGS)),
    [['fr', 'Français'], ['en', 'English'], ['de', 'Deutsch'], ['es', 'Español'], ['it', 'Italiano']]);
});

test('French, empty, blank, null and non-text values', () => {
  const fr = T('fr');
  assert.equal(fr('Renseignez les dimensions du bassin.'), 'Renseignez les dimensions du bassin.');
  assert.equal(fr('Client : Blanc ?'), 'Client : Blanc ?');
  const en = T('en');
  assert.equal(en(''), '');
  assert.equal(en('   '), '   ');
  assert.equal(en(null), null);
  assert.equal(en(undefined), undefined);
  assert.equal(en(42), '42');
  assert.equal(en('  Renseignez les dimensions du bassin.\n'), '  Enter the pool dimensions.\n');
  assert.equal(en('Zorglub'), 'Zorglub');
});

test('dictionary, with any kind of space and apostrophe', () => {
  table([
    ['+ Ligne libre', '+ Free line', '+ Freie Zeile', '+ Línea libre', '+ Riga libera'],
    ['Main d’œuvre', 'Labour', 'Arbeitsleistung', 'Mano de obra', 'Manodopera'],
    ["Main d'œuvre", 'Labour', 'Arbeitsleistung', 'Mano de obra', 'Manodopera'],
    ['Angles arrondis\u00a0: fond en moins', 'Rounded corners: floor deducted'],
  ]);
});

test('numbers: templates, English decimal point, euro amounts kept as written', () => {
  table([
    ['+12 % sur le net', '+12 % over net', '+12 % über netto', '+12 % sobre el neto', '+12 % sul netto'],
    ['12,5 m de large', '12.5 m wide', '12,5 m breit', '12,5 m de ancho', '12,5 m di larghezza'],
    ['1,250 m de large', '1,250 m wide', '1,250 m breit'],
    ['1,2505 m de large', '1.2505 m wide'],
    ['Aperçu 3D du bassin', '3D preview of the pool', '3D-Vorschau des Beckens', 'Vista previa 3D de la piscina', 'Anteprima 3D della piscina'],
    [`TTC, TVA 20 % (1${NNBSP}234,50${NNBSP}€)`, `Incl. VAT, VAT 20 % (1${NNBSP}234,50${NNBSP}€)`, `Brutto, MwSt. 20 % (1${NNBSP}234,50${NNBSP}€)`],
    ['TTC, TVA 5,5 % (€1,234.50)', 'Incl. VAT, VAT 5.5 % (€1,234.50)'],
    ['Escalier droit 3 : joues ×2', 'Straight steps 3: side cheeks ×2', 'Gerade Treppe 3: Wangen ×2'],
    ['Paroi longue −2', 'Long wall −2'],
  ]);
});

test('rules: nested translation, user data kept as typed', () => {
  table([
    ['Sous-total main d’œuvre', 'Subtotal labour', 'Zwischensumme Arbeitsleistung', 'Subtotal mano de obra', 'Subtotale manodopera'],
    ['Sous-total option feutre', 'Subtotal felt option'],
    [`Zorglub : 3 u × 12,00${NNBSP}€`, `Zorglub: 3 pc × 12,00${NNBSP}€`, `Zorglub: 3 Stk. × 12,00${NNBSP}€`, `Zorglub: 3 ud. × 12,00${NNBSP}€`, `Zorglub: 3 pz. × 12,00${NNBSP}€`],
    [`Pose feutre : 62,40 m² × 4,00${NNBSP}€`, `Felt installation: 62,40 m² × 4,00${NNBSP}€`],
    ['Devis n° 2024-017', 'Quotation no. 2024-017', 'Angebot Nr. 2024-017', 'Presupuesto n.º 2024-017', 'Preventivo n. 2024-017'],
    ['Rouleaux murs et fond : 3 de 1,65 × 25 m', 'Wall and floor rolls: 3 of 1,65 × 25 m', 'Rollen Wände und Boden: 3 × (1,65 × 25 m)'],
    // A client named like a colour stays as typed, inside a rule as on its own line.
    ['Client : Blanc', 'Client: Blanc', 'Kunde: Blanc', 'Cliente: Blanc', 'Cliente: Blanc'],
    ['Début et durée des travaux : semaine 16, 2 jours.', 'Start and duration of the works: semaine 16, 2 jours.'],
    ['Fourniture membrane Gris perle maison (murs)', 'Membrane supply Gris perle maison (walls)', 'Lieferung Folie Gris perle maison (Wände)'],
    ['Fourniture membrane CGT Alkor Aquacolor Bleu adriatique (fond), 2 rouleaux entiers de 1,65 × 25 m',
      'Membrane supply CGT Alkor Aquacolor Adriatic blue (floor), 2 full rolls of 1.65 × 25 m',
      'Lieferung Folie CGT Alkor Aquacolor Adriablau (Boden), 2 ganze Rollen von 1,65 × 25 m'],
    // Beside the sheet's rolls, what the cutting plan needs.
    ['le calepinage demande 5 rouleaux', 'the cutting plan needs 5 rolls', 'der Zuschnittplan braucht 5 Rollen', 'el despiece requiere 5 rollos', 'il piano di taglio richiede 5 rotoli'],
    ['le calepinage demande 1 rouleau', 'the cutting plan needs 1 roll', 'der Zuschnittplan braucht 1 Rolle', 'el despiece requiere 1 rollo', 'il piano di taglio richiede 1 rotolo'],
    // Out-of-scale outline figures, with the typed figure and without it when it is absurd.
    ['Longueur de 800.00 m hors d’échelle : le calcul retient 500.00 m ; vérifiez l’unité.',
      'Length of 800.00 m out of scale: the calculation uses 500.00 m; check the unit.',
      'Länge von 800.00 m außerhalb jeder Größenordnung: Die Berechnung verwendet 500.00 m; prüfen Sie die Einheit.',
      'Longitud de 800.00 m fuera de escala: el cálculo toma 500.00 m; compruebe la unidad.',
      'Lunghezza di 800.00 m fuori scala: il calcolo considera 500.00 m; verifica l’unità.'],
    ['Surface au sol hors d’échelle : le calcul retient 250 000,00 m² ; vérifiez l’unité.',
      'Floor area out of scale: the calculation uses 250 000,00 m²; check the unit.',
      'Bodenfläche außerhalb jeder Größenordnung: Die Berechnung verwendet 250 000,00 m²; prüfen Sie die Einheit.',
      'Superficie del suelo fuera de escala: el cálculo toma 250 000,00 m²; compruebe la unidad.',
      'Superficie del fondo fuori scala: il calcolo considera 250 000,00 m²; verifica l’unità.'],
  ]);
});

test('splitting: lines, sentences and separators, three levels deep at most', () => {
  table([
    ['Zorglub. Renseignez les dimensions du bassin.', 'Zorglub. Enter the pool dimensions.', 'Zorglub. Geben Sie die Beckenmaße ein.'],
    ['Murs\n\nFond', 'Walls\n\nFloor', 'Wände\n\nBoden'],
    ['Murs et fond : Zorglub · Antidérapant : Zorglub', 'Walls and floor: Zorglub · Non-slip: Zorglub'],
    ['Fond, lé 2/5, débord compris + 5 cm', 'Floor, strip 2/5, overhang included + 5 cm'],
    // Each rule nests one level: the last "fond" is three, then four levels down.
    ['Sous-total sous-total sous-total fond', 'Subtotal Subtotal Subtotal floor'],
    ['Sous-total sous-total sous-total sous-total fond', 'Subtotal Subtotal Subtotal Subtotal fond'],
  ]);
});

test('finishing: glossary, units, thickness, punctuation and quotation marks', () => {
  table([
    ['CGT Alkor Aquacolor Bleu adriatique 150/100e (réf. 123)', 'CGT Alkor Aquacolor Adriatic blue 1.5 mm (ref. 123)',
      'CGT Alkor Aquacolor Adriablau 1,5 mm (Ref. 123)', 'CGT Alkor Aquacolor Azul Adriático 1,5 mm (ref. 123)', 'CGT Alkor Aquacolor Blu Adriatico 1,5 mm (rif. 123)'],
    ['Classic Gris anthracite 782', 'Classic Anthracite grey 782', 'Classic Anthrazitgrau 782'],
    ['RENOLIT Alkorplan 2000 Blanc 150/100e (réf. 35216201 en 2,05 m)', 'RENOLIT Alkorplan 2000 White 1.5 mm (ref. 35216201 in 2,05 m)'],
    ['Blancheur', 'Blancheur', 'Blancheur'],
    ['Zorglub 180/100e', 'Zorglub 1.8 mm', 'Zorglub 1,8 mm'],
    ['Zorglub 4 marches', 'Zorglub 4 steps', 'Zorglub 4 Stufen', 'Zorglub 4 peldaños', 'Zorglub 4 gradini'],
    ['Zorglub 1 marche', 'Zorglub 1 step', 'Zorglub 1 Stufe', 'Zorglub 1 peldaño', 'Zorglub 1 gradino'],
    ['Zorglub 2,5 marches', 'Zorglub 2,5 marches'],
    ['Zorglub 2 plaques, 3 ml, 1 forfait, 2 unités', 'Zorglub 2 plates, 3 lm, 1 lump sum, 2 unités', 'Zorglub 2 Platten, 3 lfm, 1 pauschal, 2 unités'],
    ['Zorglub ?', 'Zorglub?', 'Zorglub?', 'Zorglub?', 'Zorglub?'],
    ['Zorglub : zorg ; zorg !', 'Zorglub: zorg; zorg!'],
    ['« Zorglub »', '“Zorglub”', '„Zorglub“', '«Zorglub»', '«Zorglub»'],
  ]);
});

test('the cache holds at most 5,000 texts and is emptied when full', () => {
  const c = charger({ lang: 'de' });
  for (let i = 0; i < 5000; i++) c.QV_T('Zorglub ' + i);
  assert.equal(c.i18n.tailleCache(), 5000);
  assert.equal(c.QV_T('Zorglub 0'), 'Zorglub 0');
  c.QV_T('Zorglub 5000');
  assert.equal(c.i18n.tailleCache(), 1);
  assert.equal(c.QV_T('Renseignez les dimensions du bassin.'), 'Geben Sie die Beckenmaße ein.');
});

test('harvest hook collects every text asked for, even in French', () => {
  const h = new Set();
  const c = charger({ lang: 'fr', harvest: h });
  c.QV_T('Fond');
  c.QV_T('Zorglub');
  assert.deepEqual([...h].sort(), ['Fond', 'Zorglub']);
});

test('diagnostic names the smallest untranslated parts', () => {
  const { i18n } = charger({ lang: 'en' });
  const manques = (t) => [...i18n.diagnostic(t).manques];
  assert.deepEqual(manques('Murs : Zorglub, Fond'), ['Zorglub']);
  assert.deepEqual(manques('Zorg. Zorg.'), ['Zorg. Zorg.']);
  assert.deepEqual(manques('Renseignez les dimensions du bassin.'), []);
  assert.deepEqual(manques('CGT Alkor Zorglub 150/100e'), []);
  assert.deepEqual(manques('4,05 + 4,05 + 3,10 m'), []);
});
