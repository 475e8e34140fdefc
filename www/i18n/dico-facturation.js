// Dictionary of the numbered quotes: the register page "Mes devis", the
// numbering of the customer PDFs and its messages. Each French text maps to
// [English, German, Spanish, Italian]; {numero} and {date} are put back by the
// page after translation.
(function (R) {
  'use strict';
  var D = R.QV_DICT || (R.QV_DICT = Object.create(null));
  var E = {
    // Register page
    "Mes devis": ["My quotes", "Meine Angebote", "Mis presupuestos", "I miei preventivi"],
    "Le numéro est attribué par le serveur à la première édition du PDF client. Ouvrez un devis pour le reprendre dans le métré ; s’il change, le prochain PDF en fait une nouvelle version. Marquez-le signé à la signature du client : son contenu est alors figé.": [
      "The number is given by the server the first time the client PDF is produced. Open a quote to take it up again in the measurement; if it changes, the next PDF makes it a new version. Mark it signed when the client signs: its content is then frozen.",
      "Die Nummer wird vom Server bei der ersten Erstellung des Kunden-PDF vergeben. Öffnen Sie ein Angebot, um es im Aufmaß wieder aufzunehmen; ändert es sich, wird es mit dem nächsten PDF zu einer neuen Version. Markieren Sie es bei der Unterschrift des Kunden als unterschrieben: Sein Inhalt ist dann festgeschrieben.",
      "El servidor asigna el número la primera vez que se genera el PDF del cliente. Abra un presupuesto para retomarlo en la medición; si cambia, el siguiente PDF lo convierte en una nueva versión. Márquelo como firmado cuando el cliente lo firme: su contenido queda entonces fijado.",
      "Il numero è assegnato dal server alla prima generazione del PDF per il cliente. Aprite un preventivo per riprenderlo nella misurazione; se cambia, il PDF successivo ne fa una nuova versione. Segnatelo come firmato alla firma del cliente: il suo contenuto è allora bloccato."],
    "Tous les états": ["All states", "Alle Status", "Todos los estados", "Tutti gli stati"],
    "État": ["State", "Status", "Estado", "Stato"],
    "Masquer les devis remplacés": ["Hide replaced quotes", "Ersetzte Angebote ausblenden", "Ocultar los presupuestos sustituidos", "Nascondi i preventivi sostituiti"],
    "Actualiser": ["Refresh", "Aktualisieren", "Actualizar", "Aggiorna"],
    "Actions": ["Actions", "Aktionen", "Acciones", "Azioni"],
    "Connectez-vous à votre compte pour numéroter vos devis et les retrouver ici.": ["Sign in to your account to number your quotes and find them here.", "Melden Sie sich bei Ihrem Konto an, um Ihre Angebote zu nummerieren und hier wiederzufinden.", "Inicie sesión en su cuenta para numerar sus presupuestos y encontrarlos aquí.", "Accedete al vostro account per numerare i preventivi e ritrovarli qui."],
    "Aucun devis numéroté pour l’instant.": ["No numbered quote yet.", "Noch kein nummeriertes Angebot.", "Todavía no hay ningún presupuesto numerado.", "Ancora nessun preventivo numerato."],
    "Aucun devis ne correspond à ce filtre.": ["No quote matches this filter.", "Kein Angebot entspricht diesem Filter.", "Ningún presupuesto corresponde a este filtro.", "Nessun preventivo corrisponde a questo filtro."],
    "Hors connexion : liste du {date}.": ["Offline: list of {date}.", "Offline: Liste vom {date}.", "Sin conexión: lista del {date}.", "Non in linea: elenco del {date}."],
    // States
    "Émis": ["Issued", "Ausgestellt", "Emitido", "Emesso"],
    "Signé": ["Signed", "Unterschrieben", "Firmado", "Firmato"],
    "Refusé": ["Declined", "Abgelehnt", "Rechazado", "Rifiutato"],
    "Remplacé": ["Replaced", "Ersetzt", "Sustituido", "Sostituito"],
    "Signé le": ["Signed on", "Unterschrieben am", "Firmado el", "Firmato il"],
    "Refusé le": ["Declined on", "Abgelehnt am", "Rechazado el", "Rifiutato il"],
    "Acompte / facture intermédiaire en attente de paiement": ["Deposit / interim invoice awaiting payment", "Anzahlung / Zwischenrechnung wartet auf Zahlung", "Anticipo / factura intermedia pendiente de pago", "Acconto / fattura intermedia in attesa di pagamento"],
    "Acompte / facture intermédiaire payé": ["Deposit / interim invoice paid", "Anzahlung / Zwischenrechnung bezahlt", "Anticipo / factura intermedia pagado", "Acconto / fattura intermedia pagato"],
    "Facture émise": ["Invoice issued", "Rechnung ausgestellt", "Factura emitida", "Fattura emessa"],
    "Facture payée": ["Invoice paid", "Rechnung bezahlt", "Factura pagada", "Fattura pagata"],
    // Row buttons and their questions
    "Dossier de facturation": ["Billing file", "Abrechnungsakte", "Expediente de facturación", "Pratica di fatturazione"],
    "Valider": ["Confirm", "Bestätigen", "Confirmar", "Conferma"],
    "Saisissez la date de signature.": ["Enter the signing date.", "Geben Sie das Datum der Unterschrift ein.", "Introduzca la fecha de firma.", "Inserite la data della firma."],
    "Marquer le devis {numero} comme refusé ?": ["Mark quote {numero} as declined?", "Angebot {numero} als abgelehnt markieren?", "¿Marcar el presupuesto {numero} como rechazado?", "Segnare il preventivo {numero} come rifiutato?"],
    "Remettre le devis {numero} à l’état « émis » ?": ["Put quote {numero} back to the “issued” state?", "Angebot {numero} wieder auf den Status „ausgestellt“ setzen?", "¿Devolver el presupuesto {numero} al estado «emitido»?", "Riportare il preventivo {numero} allo stato «emesso»?"],
    "Ouvrir le devis {numero} ? Le métré en cours sera remplacé.": ["Open quote {numero}? The current measurement will be replaced.", "Angebot {numero} öffnen? Das aktuelle Aufmaß wird ersetzt.", "¿Abrir el presupuesto {numero}? La medición en curso se sustituirá.", "Aprire il preventivo {numero}? La misurazione in corso sarà sostituita."],
    // Quote number field
    "Attribué à l’édition du PDF": ["Given when the PDF is produced", "Wird bei der PDF-Erstellung vergeben", "Se asigna al generar el PDF", "Assegnato alla generazione del PDF"],
    "N° attribué par le serveur à la première édition du PDF client, puis figé.": ["Number given by the server the first time the client PDF is produced, then fixed.", "Nummer, die der Server bei der ersten Erstellung des Kunden-PDF vergibt und danach festschreibt.", "Número asignado por el servidor la primera vez que se genera el PDF del cliente, y después fijo.", "Numero assegnato dal server alla prima generazione del PDF per il cliente, poi bloccato."],
    // Numbering messages
    "Pour numéroter vos devis, connectez cet appareil à votre compte (page « Mon compte »).": ["To number your quotes, connect this device to your account (page “My account”).", "Um Ihre Angebote zu nummerieren, verbinden Sie dieses Gerät mit Ihrem Konto (Seite „Mein Konto“).", "Para numerar sus presupuestos, conecte este dispositivo a su cuenta (página «Mi cuenta»).", "Per numerare i preventivi, collegate questo dispositivo al vostro account (pagina «Il mio account»)."],
    "Pour voir vos devis, connectez cet appareil à votre compte (page « Mon compte »).": ["To see your quotes, connect this device to your account (page “My account”).", "Um Ihre Angebote zu sehen, verbinden Sie dieses Gerät mit Ihrem Konto (Seite „Mein Konto“).", "Para ver sus presupuestos, conecte este dispositivo a su cuenta (página «Mi cuenta»).", "Per vedere i preventivi, collegate questo dispositivo al vostro account (pagina «Il mio account»)."],
    "Le moteur de calcul n’a pas répondu.": ["The calculation engine did not answer.", "Das Berechnungsmodul hat nicht geantwortet.", "El motor de cálculo no ha respondido.", "Il motore di calcolo non ha risposto."],
    "Le devis a changé pendant la numérotation : générez le PDF à nouveau.": ["The quote changed while it was being numbered: produce the PDF again.", "Das Angebot hat sich während der Nummerierung geändert: Erstellen Sie das PDF erneut.", "El presupuesto ha cambiado durante la numeración: genere el PDF de nuevo.", "Il preventivo è cambiato durante la numerazione: generate di nuovo il PDF."],
    "Dans Devis, choisissez explicitement Autoliquidation (0 %) si ce régime s’applique.": ["In Quote, choose Reverse charge (0 %) explicitly if this scheme applies.", "Wählen Sie unter Angebot ausdrücklich Steuerschuldumkehr (0 %), wenn diese Regelung gilt.", "En Presupuesto, elija expresamente Inversión del sujeto pasivo (0 %) si se aplica este régimen.", "In Preventivo, scegliete esplicitamente Inversione contabile (0 %) se si applica questo regime."],
    "Pour l’autoliquidation, complétez le SIRET et la TVA du client dans Devis, et votre TVA dans Mon entreprise.": ["For reverse charge, fill in the client’s SIRET and VAT number in Quote, and your VAT number in My company.", "Für die Steuerschuldumkehr ergänzen Sie SIRET und USt-IdNr. des Kunden unter Angebot und Ihre USt-IdNr. unter Mein Unternehmen.", "Para la inversión del sujeto pasivo, complete el SIRET y el NIF-IVA del cliente en Presupuesto, y su NIF-IVA en Mi empresa.", "Per l’inversione contabile, completate il SIRET e la partita IVA del cliente in Preventivo, e la vostra partita IVA in La mia azienda."],
    // Refusals of the engine and of the server
    "Le devis ne contient aucune ligne.": ["The quote has no line.", "Das Angebot enthält keine Position.", "El presupuesto no contiene ninguna línea.", "Il preventivo non contiene alcuna riga."],
    "Le projet à numéroter est illisible.": ["The project to number cannot be read.", "Das zu nummerierende Projekt ist nicht lesbar.", "El proyecto que se debe numerar es ilegible.", "Il progetto da numerare è illeggibile."],
    "Aucune demande de numérotation n’est en attente dans ce projet.": ["No numbering request is pending in this project.", "In diesem Projekt steht keine Nummerierungsanfrage aus.", "No hay ninguna solicitud de numeración pendiente en este proyecto.", "Nessuna richiesta di numerazione è in attesa in questo progetto."],
    "Réponse du serveur illisible : le numéro du devis manque.": ["Unreadable answer from the server: the quote number is missing.", "Unlesbare Antwort des Servers: Die Angebotsnummer fehlt.", "Respuesta del servidor ilegible: falta el número del presupuesto.", "Risposta del server illeggibile: manca il numero del preventivo."],
    "Ce devis ne peut pas être ouvert : son contenu est illisible.": ["This quote cannot be opened: its content cannot be read.", "Dieses Angebot kann nicht geöffnet werden: Sein Inhalt ist nicht lesbar.", "Este presupuesto no se puede abrir: su contenido es ilegible.", "Questo preventivo non può essere aperto: il suo contenuto è illeggibile."],
    "Identifiant de demande manquant : le devis n’a pas été envoyé.": ["Request id missing: the quote was not sent.", "Anfragekennung fehlt: Das Angebot wurde nicht gesendet.", "Falta el identificador de la solicitud: el presupuesto no se ha enviado.", "Identificativo della richiesta mancante: il preventivo non è stato inviato."],
    "Pièce inconnue pour ce compte.": ["Document unknown for this account.", "Dokument für dieses Konto unbekannt.", "Documento desconocido para esta cuenta.", "Documento sconosciuto per questo account."],
    "Le devis ne contient aucune ligne : il ne peut pas être numéroté.": ["The quote has no line: it cannot be numbered.", "Das Angebot enthält keine Position: Es kann nicht nummeriert werden.", "El presupuesto no contiene ninguna línea: no se puede numerar.", "Il preventivo non contiene alcuna riga: non può essere numerato."],
    "L’empreinte envoyée ne correspond pas au contenu du devis : le devis n’a pas été numéroté.": ["The fingerprint sent does not match the quote’s content: the quote was not numbered.", "Der gesendete Fingerabdruck passt nicht zum Inhalt des Angebots: Das Angebot wurde nicht nummeriert.", "La huella enviada no corresponde al contenido del presupuesto: el presupuesto no se ha numerado.", "L’impronta inviata non corrisponde al contenuto del preventivo: il preventivo non è stato numerato."],
    "Cette demande de numérotation (« uid ») a déjà servi pour un autre contenu : aucun numéro attribué.": ["This numbering request (“uid”) was already used for other content: no number given.", "Diese Nummerierungsanfrage („uid“) wurde bereits für einen anderen Inhalt verwendet: keine Nummer vergeben.", "Esta solicitud de numeración («uid») ya se ha utilizado para otro contenido: no se ha asignado ningún número.", "Questa richiesta di numerazione («uid») è già stata usata per un altro contenuto: nessun numero assegnato."],
    "Le devis remplacé (« parent ») est inconnu pour ce compte.": ["The replaced quote (“parent”) is unknown for this account.", "Das ersetzte Angebot („parent“) ist für dieses Konto unbekannt.", "El presupuesto sustituido («parent») es desconocido para esta cuenta.", "Il preventivo sostituito («parent») è sconosciuto per questo account."],
  };
  for (var k in E) D[k] = E[k];
})(typeof window !== 'undefined' ? window : globalThis);
