// Pattern rules, glossary and unit rewrites of the translation layer.
// Translations are given in the order English, German, Spanish, Italian.
// QV_RULES: {re: a whole French text, t: templates ($1… the groups), tr: the
// groups translated before they are put back}. Groups left out of `tr` hold
// what the user typed or a reference, and are put back exactly as they came.
(function (R) {
  'use strict';
  // A number as the page writes it: optional minus, digits, separators.
  var N = '[-\\u2212]?\\d[\\d\\u00a0\\u202f .,]*';
  var NB = '(' + N + ')';
  var UNITES = '(m²|ml|u|forfait|km|marche|plaque|h|kg|l|L|m|m2|ens\\.?)';
  function re(s) { return new RegExp('^' + s + '$'); }

  var rules = [
    // Quote lines written "label : quantity unit × price"; the unit rewrites finish the unit.
    { re: re('(.+?) : ' + NB + ' ' + UNITES + ' × (.+)'), t: ['$1: $2 $3 × $4', '$1: $2 $3 × $4', '$1: $2 $3 × $4', '$1: $2 $3 × $4'], tr: [1] },
    { re: re(NB + ' ' + UNITES + ' × (.+)'), t: ['$1 $2 × $3', '$1 $2 × $3', '$1 $2 × $3', '$1 $2 × $3'] },
    { re: re('(Rouleaux (?:murs et fond|murs|fond)) : ' + NB + ' de ' + NB + ' × ' + NB + ' m'),
      t: ['$1: $2 of $3 × $4 m', '$1: $2 × ($3 × $4 m)', '$1: $2 de $3 × $4 m', '$1: $2 da $3 × $4 m'], tr: [1] },
    { re: re('Supprimer (.+)'), t: ['Delete $1', '$1 löschen', 'Eliminar $1', 'Elimina $1'], tr: [1] },
    { re: re('[Ss]ous-total (.+)'), t: ['Subtotal $1', 'Zwischensumme $1', 'Subtotal $1', 'Subtotale $1'], tr: [1] },
    { re: re('Devis n° (.+)'), t: ['Quotation no. $1', 'Angebot Nr. $1', 'Presupuesto n.º $1', 'Preventivo n. $1'], brut: [1] },
    { re: re('Devis numéroté (.+)'), t: ['Quotation numbered $1', 'Angebot nummeriert: $1', 'Presupuesto numerado $1', 'Preventivo numerato $1'], brut: [1] },
    { re: re('Nouvelle version du devis (.+)'), t: ['New version of quotation $1', 'Neue Version von Angebot $1', 'Nueva versión del presupuesto $1', 'Nuova versione del preventivo $1'], brut: [1] },
    { re: re('Le devis n’a pas pu être numéroté : (.+)'),
      t: ['The quotation could not be numbered: $1', 'Das Angebot konnte nicht nummeriert werden: $1', 'No se ha podido numerar el presupuesto: $1', 'Non è stato possibile numerare il preventivo: $1'], tr: [1] },
    { re: re('Le devis (.+) est signé : son contenu ne peut plus changer\\. Annulez la modification, ou faites un nouveau devis \\(bouton « Nouveau client »\\)\\.'),
      t: ['Quote $1 is signed: its content can no longer change. Undo the change, or make a new quote (button “New client”).',
        'Angebot $1 ist unterschrieben: Sein Inhalt kann sich nicht mehr ändern. Machen Sie die Änderung rückgängig oder erstellen Sie ein neues Angebot (Schaltfläche „Neuer Kunde“).',
        'El presupuesto $1 está firmado: su contenido ya no puede cambiar. Deshaga el cambio o haga un nuevo presupuesto (botón «Nuevo cliente»).',
        'Il preventivo $1 è firmato: il suo contenuto non può più cambiare. Annullate la modifica, oppure fate un nuovo preventivo (pulsante «Nuovo cliente»).'], brut: [1] },
    { re: re('Le devis (.+) a été remplacé par une version plus récente : seule la dernière version peut être signée ou refusée\\.'),
      t: ['Quote $1 was replaced by a newer version: only the latest version can be signed or declined.',
        'Angebot $1 wurde durch eine neuere Version ersetzt: Nur die neueste Version kann unterschrieben oder abgelehnt werden.',
        'El presupuesto $1 ha sido sustituido por una versión más reciente: solo la última versión puede firmarse o rechazarse.',
        'Il preventivo $1 è stato sostituito da una versione più recente: solo l’ultima versione può essere firmata o rifiutata.'], brut: [1] },
    { re: re('Le devis (.+) n’est pas à l’état « émis » : remettez-le d’abord à l’état « émis »\\.'),
      t: ['Quote $1 is not in the “issued” state: put it back to the “issued” state first.',
        'Angebot $1 ist nicht im Status „ausgestellt“: Setzen Sie es zuerst wieder auf „ausgestellt“.',
        'El presupuesto $1 no está en estado «emitido»: devuélvalo primero al estado «emitido».',
        'Il preventivo $1 non è nello stato «emesso»: riportatelo prima allo stato «emesso».'], brut: [1] },
    // Names, numbers and references typed by the user ride in `brut` groups.
    { re: re('Réf\\. (.+)'), t: ['Ref. $1', 'Ref. $1', 'Ref. $1', 'Rif. $1'], brut: [1] },
    { re: re('Client : (.+)'), t: ['Client: $1', 'Kunde: $1', 'Cliente: $1', 'Cliente: $1'], brut: [1] },
    { re: re('Chantier : (.+)'), t: ['Site: $1', 'Baustelle: $1', 'Obra: $1', 'Cantiere: $1'], brut: [1] },
    { re: re('Pour ((?:(?!\\. )[^!?\\n]){1,80})'), t: ['For $1', 'Für $1', 'Por $1', 'Per $1'], brut: [1] },
    { re: re('au capital de (.+)'), t: ['share capital $1', 'Stammkapital $1', 'capital social $1', 'capitale sociale $1'], brut: [1] },
    { re: re('RC décennale (.+)'), t: ['Ten-year liability insurance: $1', 'Zehnjährige Bauhaftpflicht: $1', 'Seguro decenal: $1', 'Polizza decennale: $1'], brut: [1] },
    { re: re('TVA ([A-Z]{2}[A-Z0-9 ]*)'), t: ['VAT no. $1', 'USt-IdNr. $1', 'NIF-IVA $1', 'P. IVA $1'], brut: [1] },
    { re: re('(RCS|SIRET|SIREN|APE|IBAN|BIC) (.+)'), t: ['$1 $2', '$1 $2', '$1 $2', '$1 $2'], brut: [2] },
    { re: re('Pose de membrane PVC armé\\. (.+)\\.'),
      t: ['Installation of reinforced PVC membrane. $1.', 'Verlegung armierter PVC-Folie. $1.', 'Instalación de membrana de PVC armado. $1.', 'Posa di membrana in PVC armato. $1.'], tr: [1] },
    { re: re('Conditions générales de vente (.+) applicables, remises avec le devis\\.'),
      t: ['General terms and conditions of sale of $1 apply and are provided with the quotation.',
        'Es gelten die Allgemeinen Geschäftsbedingungen von $1, die dem Angebot beiliegen.',
        'Se aplican las condiciones generales de venta de $1, entregadas con el presupuesto.',
        'Si applicano le condizioni generali di vendita di $1, consegnate con il preventivo.'], brut: [1] },
    { re: re('Devis gratuit, valable (.+?) à compter de sa date\\. Prix en euros ; TVA au taux en vigueur à la date des travaux, toute variation sera répercutée\\.'),
      t: ['Free quotation, valid for $1 from its date. Prices in euros; VAT at the rate in force on the date of the works, any change will be passed on.',
        'Kostenloses Angebot, gültig $1 ab Angebotsdatum. Preise in Euro; MwSt. zum am Tag der Arbeiten geltenden Satz, jede Änderung wird weitergegeben.',
        'Presupuesto gratuito, válido durante $1 a partir de su fecha. Precios en euros; IVA al tipo vigente en la fecha de los trabajos, cualquier variación se repercutirá.',
        'Preventivo gratuito, valido $1 dalla data di emissione. Prezzi in euro; IVA all’aliquota in vigore alla data dei lavori, ogni variazione sarà applicata.'], tr: [1] },
    // The start of the works is typed by the user and stays as typed.
    { re: re('Début et durée des travaux : (.+)\\.'),
      t: ['Start and duration of the works: $1.', 'Beginn und Dauer der Arbeiten: $1.', 'Inicio y duración de los trabajos: $1.', 'Inizio e durata dei lavori: $1.'], brut: [1] },
    { re: re('Assurance responsabilité civile décennale : (.+?), contrat n° (.+?), couverture : (.+)\\.'),
      t: ['Ten-year liability insurance: $1, policy no. $2, cover: $3.', 'Zehnjährige Bauhaftpflichtversicherung: $1, Vertrag Nr. $2, Geltungsbereich: $3.',
        'Seguro de responsabilidad civil decenal: $1, póliza n.º $2, cobertura: $3.', 'Assicurazione di responsabilità civile decennale: $1, polizza n. $2, copertura: $3.'], brut: [1, 2, 3] },
    { re: re('Assurance responsabilité civile décennale : (.+?), contrat n° (.+)\\.'),
      t: ['Ten-year liability insurance: $1, policy no. $2.', 'Zehnjährige Bauhaftpflichtversicherung: $1, Vertrag Nr. $2.',
        'Seguro de responsabilidad civil decenal: $1, póliza n.º $2.', 'Assicurazione di responsabilità civile decennale: $1, polizza n. $2.'], brut: [1, 2] },
    { re: re('Assurance responsabilité civile décennale : (.+?), couverture : (.+)\\.'),
      t: ['Ten-year liability insurance: $1, cover: $2.', 'Zehnjährige Bauhaftpflichtversicherung: $1, Geltungsbereich: $2.',
        'Seguro de responsabilidad civil decenal: $1, cobertura: $2.', 'Assicurazione di responsabilità civile decennale: $1, copertura: $2.'], brut: [1, 2] },
    { re: re('Assurance responsabilité civile décennale : (.+)\\.'),
      t: ['Ten-year liability insurance: $1.', 'Zehnjährige Bauhaftpflichtversicherung: $1.', 'Seguro de responsabilidad civil decenal: $1.', 'Assicurazione di responsabilità civile decennale: $1.'], brut: [1] },
    { re: re('Médiation de la consommation : en cas de litige non résolu, le client peut recourir gratuitement à (.+) \\(art\\. L612-1 du code de la consommation\\)\\.'),
      t: ['Consumer mediation: if a dispute is not resolved, the client may refer it free of charge to $1 (art. L612-1 of the French Consumer Code).',
        'Verbraucherschlichtung: Bei einer ungelösten Streitigkeit kann sich der Kunde kostenlos an $1 wenden (Art. L612-1 des französischen Verbrauchergesetzbuchs).',
        'Mediación de consumo: en caso de litigio no resuelto, el cliente puede recurrir gratuitamente a $1 (art. L612-1 del Código de Consumo francés).',
        'Mediazione dei consumatori: in caso di controversia non risolta, il cliente può rivolgersi gratuitamente a $1 (art. L612-1 del Codice del consumo francese).'], brut: [1] },
    { re: re('En cas de litige, le client peut saisir en vue d’une résolution amiable le (.+)\\.'),
      t: ['In the event of a dispute, the client may refer the matter for amicable settlement to: $1.', 'Im Streitfall kann der Kunde zur gütlichen Einigung folgende Stelle anrufen: $1.',
        'En caso de litigio, el cliente puede acudir, para una solución amistosa, a: $1.', 'In caso di controversia, il cliente può rivolgersi per una composizione amichevole a: $1.'], brut: [1] },
    { re: re('Acompte de ' + NB + ' % à la signature, soit (.+?) TTC sans option \\((.+?) TTC avec (options?)\\)\\. Solde à la date d’échéance figurant sur la facture, sans escompte\\.'),
      t: ['Deposit of $1 % on signature, i.e. $2 incl. VAT without options ($3 incl. VAT with options). Balance on the due date shown on the invoice, no discount for early payment.',
        'Anzahlung von $1 % bei Unterzeichnung, d. h. $2 brutto ohne Optionen ($3 brutto mit Optionen). Restzahlung zum Fälligkeitsdatum der Rechnung, ohne Skonto.',
        'Anticipo del $1 % a la firma, es decir, $2 IVA incl. sin opciones ($3 IVA incl. con opciones). Saldo en la fecha de vencimiento indicada en la factura, sin descuento.',
        'Acconto del $1 % alla firma, pari a $2 IVA incl. senza opzioni ($3 IVA incl. con opzioni). Saldo alla data di scadenza indicata in fattura, senza sconto.'] },
    { re: re('Acompte de ' + NB + ' % à la signature, soit (.+?) TTC\\. Solde à la date d’échéance figurant sur la facture, sans escompte\\.'),
      t: ['Deposit of $1 % on signature, i.e. $2 incl. VAT. Balance on the due date shown on the invoice, no discount for early payment.',
        'Anzahlung von $1 % bei Unterzeichnung, d. h. $2 brutto. Restzahlung zum Fälligkeitsdatum der Rechnung, ohne Skonto.',
        'Anticipo del $1 % a la firma, es decir, $2 IVA incl. Saldo en la fecha de vencimiento indicada en la factura, sin descuento.',
        'Acconto del $1 % alla firma, pari a $2 IVA incl. Saldo alla data di scadenza indicata in fattura, senza sconto.'] },
    { re: re('Par virement((?: · .+)?)'), t: ['By bank transfer$1', 'Per Überweisung$1', 'Por transferencia$1', 'Tramite bonifico$1'], brut: [1] },
    ];

  // Waste sentence: with or without the removal of an old lining; the place is
  // the company's own text unless it is the default one.
  var DECHETS = {
    debut: ['Waste management: about $1 m² of reinforced PVC membrane offcuts (about $2 kg)',
      'Abfallentsorgung: ca. $1 m² Verschnitt armierter PVC-Folie (ca. $2 kg)',
      'Gestión de residuos: unos $1 m² de recortes de membrana de PVC armado (unos $2 kg)',
      'Gestione dei rifiuti: circa $1 m² di sfridi di membrana in PVC armato (circa $2 kg)'],
    ancien: [', $3 m² of old PVC lining (about $4 kg)', ', $3 m² alte PVC-Auskleidung (ca. $4 kg)',
      ', $3 m² de revestimiento antiguo de PVC (unos $4 kg)', ', $3 m² di vecchio rivestimento in PVC (circa $4 kg)'],
    vers: [' and the packaging, sorted and taken away by us to: $P. ', ' sowie die Verpackungen werden von uns getrennt und entsorgt bei: $P. ',
      ' y los embalajes, clasificados y retirados por nosotros a: $P. ', ' e gli imballaggi, differenziati e smaltiti a nostra cura presso: $P. '],
    coutAncien: ['Cost of the old lining included in the removal and disposal line, offcuts and packaging included in the installation price.',
      'Die Kosten der alten Auskleidung sind in der Position Demontage und Entsorgung enthalten, Verschnitt und Verpackungen im Verlegepreis.',
      'El coste del revestimiento antiguo está incluido en la partida de retirada y evacuación; recortes y embalajes, en el precio de instalación.',
      'Il costo del vecchio rivestimento è compreso nella voce rimozione e smaltimento, sfridi e imballaggi nel prezzo di posa.'],
    cout: ['Cost included in the installation price.', 'Die Kosten sind im Verlegepreis enthalten.',
      'Coste incluido en el precio de instalación.', 'Costo compreso nel prezzo di posa.'],
  };
  [true, false].forEach(function (avecAncien) {
    [true, false].forEach(function (lieuParDefaut) {
      var src = 'Gestion des déchets : environ ' + NB + ' m² de chutes de membrane PVC armé \\(environ ' + NB + ' kg\\)' +
        (avecAncien ? ', ' + NB + ' m² d’ancien revêtement PVC \\(environ ' + NB + ' kg\\)' : '') +
        ' et les emballages, triés et évacués par nos soins vers : ' + (lieuParDefaut ? '(déchetterie professionnelle)' : '(.+?)') +
        '\\. Coût ' + (avecAncien ? 'de l’ancien revêtement compris dans la ligne dépose et évacuation, chutes et emballages compris dans le prix de pose' : 'compris dans le prix de pose') + '\\.';
      var lieu = avecAncien ? 5 : 3;
      rules.push({
        re: re(src),
        t: [0, 1, 2, 3].map(function (i) {
          return DECHETS.debut[i] + (avecAncien ? DECHETS.ancien[i] : '') + DECHETS.vers[i].replace('$P', '$' + lieu) +
            (avecAncien ? DECHETS.coutAncien[i] : DECHETS.cout[i]);
        }),
        tr: lieuParDefaut ? [lieu] : [],
        brut: lieuParDefaut ? [] : [lieu],
      });
    });
  });

  // Outline figures out of scale: the field, the figure typed when it is readable, the bound kept.
  rules.push(
    { re: re('(.+?) de ' + NB + ' (m²|m) hors d’échelle : le calcul retient ' + NB + ' (m²|m) ; vérifiez l’unité\\.'),
      t: ['$1 of $2 $3 out of scale: the calculation uses $4 $5; check the unit.',
        '$1 von $2 $3 außerhalb jeder Größenordnung: Die Berechnung verwendet $4 $5; prüfen Sie die Einheit.',
        '$1 de $2 $3 fuera de escala: el cálculo toma $4 $5; compruebe la unidad.',
        '$1 di $2 $3 fuori scala: il calcolo considera $4 $5; verifica l’unità.'], tr: [1] },
    { re: re('(.+?) hors d’échelle : le calcul retient ' + NB + ' (m²|m) ; vérifiez l’unité\\.'),
      t: ['$1 out of scale: the calculation uses $2 $3; check the unit.',
        '$1 außerhalb jeder Größenordnung: Die Berechnung verwendet $2 $3; prüfen Sie die Einheit.',
        '$1 fuera de escala: el cálculo toma $2 $3; compruebe la unidad.',
        '$1 fuori scala: il calcolo considera $2 $3; verifica l’unità.'], tr: [1] }
  );

  // Risers and treads of a step cut one after another (material lines).
  rules.push({ re: re('(.+?) (?:coupés|coupées) à la suite dans ' + NB + ' (lés?) de ' + NB + ' m × (.+)'),
    t: ['$1 cut in sequence from $2 $3 of $4 m × $5', '$1 nacheinander zugeschnitten aus $2 $3 zu $4 m × $5',
      '$1 cortadas seguidas en $2 $3 de $4 m × $5', '$1 tagliate in sequenza da $2 $3 da $4 m × $5'], tr: [1, 3, 5] });

  // Membrane descriptions of brands whose ranges or colours carry French words.
  rules.push(
    { re: re('(delifol|Hydroflex|Proflex|Cefil Pool) (NG \\(unis\\)|NGC \\(couleurs vives\\)|NGD \\(décors\\)|NGP \\(antidérapant\\)|Uni standard|Uni verni|Unis classiques|Vernis|Antidérapant|Relief|Nature|Stoneflex 3D|NGS Livingstone \\(3D\\)|NGS AureaStone \\(3D\\)|Classic|Passion \\(antidérapant\\)|Onyx|Keramik|Victoria) (.+?)((?: \\d{3}/100e)?(?: \\(réf\\. [^()]*\\))?)'),
      t: ['$1 $2 $3$4', '$1 $2 $3$4', '$1 $2 $3$4', '$1 $2 $3$4'], tr: [2, 3] }
  );

  // Membrane lines of the quote: "Fourniture membrane" + description, then the
  // zone, the whole rolls and the laid-area mark when present. A catalogue
  // description starts with the brand; anything else is the colour the user typed.
  var MARQUES = '(?:CGT Alkor|RENOLIT|SOPREMAPOOL|Haogenplast|Sika|ELBE|delifol|Hydroflex|Cefil Pool|Proflex) ';
  var SUITE = '( \\((?:murs|fond)\\))?(, ' + N + ' rouleaux? entiers? de ' + N + ' × ' + N + ' m)?( \\(inclut des m² consommés\\))?';
  var FOURNITURE = ['Membrane supply', 'Lieferung Folie', 'Suministro de membrana', 'Fornitura membrana'];
  rules.push(
    { re: re('Fourniture membrane antidérapante (.*?) ?\\(dessus de marches, plages\\)( \\(inclut des m² consommés\\))?'),
      t: ['Non-slip membrane supply $1 (stair treads, benches)$2', 'Lieferung rutschhemmende Folie $1 (Trittstufen, Sitzbänke)$2',
        'Suministro de membrana antideslizante $1 (huellas de escalera, bancos)$2', 'Fornitura membrana antiscivolo $1 (pedate, panche)$2'], tr: [1, 2] },
    { re: re('Fourniture membrane (' + MARQUES + '.+?|coloris à préciser)' + SUITE),
      t: FOURNITURE.map(function (f) { return f + ' $1$2$3$4'; }), tr: [1, 2, 3, 4] },
    { re: re('Fourniture membrane (.+?)' + SUITE),
      t: FOURNITURE.map(function (f) { return f + ' $1$2$3$4'; }), tr: [2, 3, 4], brut: [1] },
    { re: re('PVC liquide (.+)'), t: ['Liquid PVC $1', 'Flüssig-PVC $1', 'PVC líquido $1', 'PVC liquido $1'], tr: [1] }
  );

  var glossaire = [
    [/\(réf\. /g, ['(ref. ', '(Ref. ', '(ref. ', '(rif. ']],
    [/(^|[^\p{L}])réf\. /gu, ['$1ref. ', '$1Ref. ', '$1ref. ', '$1rif. ']],
    [new RegExp(' en (' + N + ') m\\)', 'g'), [' in $1 m)', ' in $1 m)', ' en $1 m)', ' da $1 m)']],
    [/coloris à préciser/g, ['colour to be confirmed', 'Farbe noch festzulegen', 'color por confirmar', 'colore da definire']],
    [/\(antidérapant\)/g, ['(non-slip)', '(rutschhemmend)', '(antideslizante)', '(antiscivolo)']],
    [/\(bassins publics\)/g, ['(public pools)', '(öffentliche Bäder)', '(piscinas públicas)', '(piscine pubbliche)']],
    [/\(flacon /g, ['(bottle ', '(Flasche ', '(bote ', '(flacone ']],
    [/\(baignade naturelle\)/g, ['(natural pool)', '(Naturbad)', '(piscina natural)', '(piscina naturale)']],
  ];
  var couleurs = [
    ['Bleu adriatique', 'Adriatic blue', 'Adriablau', 'Azul Adriático', 'Blu Adriatico'],
    ['Bleu Adriatique', 'Adriatic Blue', 'Adriablau', 'Azul Adriático', 'Blu Adriatico'],
    ['Bleu clair', 'Light blue', 'Hellblau', 'Azul claro', 'Azzurro chiaro'],
    ['Bleu azur', 'Azure blue', 'Azurblau', 'Azul celeste', 'Blu azzurro'],
    ['Bleu saphir', 'Sapphire blue', 'Saphirblau', 'Azul zafiro', 'Blu zaffiro'],
    ['Bleu foncé', 'Dark blue', 'Dunkelblau', 'Azul oscuro', 'Blu scuro'],
    ['Bleu pâle', 'Pale blue', 'Blassblau', 'Azul pálido', 'Azzurro pallido'],
    ['Bleu France', 'French blue', 'Frankreichblau', 'Azul Francia', 'Blu Francia'],
    ['Bleu mosaïque', 'Blue mosaic', 'Mosaik Blau', 'Mosaico azul', 'Mosaico blu'],
    ['Gris mosaïque', 'Grey mosaic', 'Mosaik Grau', 'Mosaico gris', 'Mosaico grigio'],
    ['Azur mosaïque', 'Azure mosaic', 'Mosaik Azur', 'Mosaico celeste', 'Mosaico azzurro'],
    ['Bleu marbré', 'Marbled blue', 'Blau marmoriert', 'Azul marmolado', 'Blu marmorizzato'],
    ['Vert Caraïbes', 'Caribbean green', 'Karibikgrün', 'Verde Caribe', 'Verde Caraibi'],
    ['Vert naturel', 'Natural green', 'Naturgrün', 'Verde natural', 'Verde naturale'],
    ['Vert foncé', 'Dark green', 'Dunkelgrün', 'Verde oscuro', 'Verde scuro'],
    ['Vert olive', 'Olive green', 'Olivgrün', 'Verde oliva', 'Verde oliva'],
    ['Gris clair', 'Light grey', 'Hellgrau', 'Gris claro', 'Grigio chiaro'],
    ['Gris Clair', 'Light Grey', 'Hellgrau', 'Gris Claro', 'Grigio Chiaro'],
    ['Gris foncé', 'Dark grey', 'Dunkelgrau', 'Gris oscuro', 'Grigio scuro'],
    ['Gris moyen', 'Mid grey', 'Mittelgrau', 'Gris medio', 'Grigio medio'],
    ['Gris basalte', 'Basalt grey', 'Basaltgrau', 'Gris basalto', 'Grigio basalto'],
    ['Gris anthracite', 'Anthracite grey', 'Anthrazitgrau', 'Gris antracita', 'Grigio antracite'],
    ['Gris Anthracite', 'Anthracite Grey', 'Anthrazitgrau', 'Gris Antracita', 'Grigio Antracite'],
    ['Gris ardoise', 'Slate grey', 'Schiefergrau', 'Gris pizarra', 'Grigio ardesia'],
    ['Gris souris', 'Mouse grey', 'Mausgrau', 'Gris ratón', 'Grigio topo'],
    ['Blanc', 'White', 'Weiß', 'Blanco', 'Bianco'],
    ['Sable', 'Sand', 'Sand', 'Arena', 'Sabbia'],
    ['Noir', 'Black', 'Schwarz', 'Negro', 'Nero'],
    ['Turquoise', 'Turquoise', 'Türkis', 'Turquesa', 'Turchese'],
    ['Gris', 'Grey', 'Grau', 'Gris', 'Grigio'],
    ['Bleu', 'Blue', 'Blau', 'Azul', 'Blu'],
    ['Vert', 'Green', 'Grün', 'Verde', 'Verde'],
  ];
  couleurs.forEach(function (c) {
    // Whole words only: not after a letter or digit, not before a letter.
    glossaire.push([new RegExp('(^|[^\\p{L}\\p{N}])' + c[0] + '(?!\\p{L})', 'gu'), c.slice(1).map(function (x) { return '$1' + x; })]);
  });

  function nombre(sing, plur) {
    return function (m, avant, n) { return avant + n + ' ' + (n === '1' ? sing : plur); };
  }
  var unites = [
    { re: /(\d)[ \u00a0]u(?!\p{L})/gu, t: ['$1 pc', '$1 Stk.', '$1 ud.', '$1 pz.'] },
    { re: /(\d)[ \u00a0]ml(?!\p{L})/gu, t: ['$1 lm', '$1 lfm', '$1 ml', '$1 ml'] },
    { re: /(\d)[ \u00a0]forfait(?!\p{L})/gu, t: ['$1 lump sum', '$1 pauschal', '$1 tanto alzado', '$1 a corpo'] },
    { re: /(^|[^\d.,])(\d+)[ \u00a0]marches?(?!\p{L})/gu,
      t: [nombre('step', 'steps'), nombre('Stufe', 'Stufen'), nombre('peldaño', 'peldaños'), nombre('gradino', 'gradini')] },
    { re: /(^|[^\d.,])(\d+)[ \u00a0]plaques?(?!\p{L})/gu,
      t: [nombre('plate', 'plates'), nombre('Platte', 'Platten'), nombre('placa', 'placas'), nombre('piastra', 'piastre')] },
  ];

  R.QV_RULES = (R.QV_RULES || []).concat(rules);
  R.QV_GLOSS = (R.QV_GLOSS || []).concat(glossaire);
  R.QV_UNITS = (R.QV_UNITS || []).concat(unites);
})(typeof window !== 'undefined' ? window : globalThis);
