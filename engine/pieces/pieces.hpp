// Numbered quotes on the device's side: the snapshot sent for numbering, the
// link the record keeps to its numbered quote, reopening a numbered quote, and
// the register of numbered quotes. What the engine entry "pieces" answers.
#pragma once
#include <functional>
#include <string>

#include "json.hpp"

namespace qv {

// The calculation of a record, run by the caller (the calculation sits above
// this module): {"calcul": the result, "total": {"ht", "tva", "ttc"} as the
// customer documents print them}.
using CalculDevis = std::function<Json(const Json& projet)>;

// Numbering before a customer PDF, up to the request to send:
// {projet, pieces (the cached server pieces), uid (a fresh request id)} →
//   {erreur, [projet, sansLien]}                      refused (projet when the link was dropped)
//   {inchange: true, numero, projet}                  unchanged since numbered: nothing to send
//   {envoyer: {type, uid, [parent], donnees, resume, emp}, projet, [sansLien: true]}
// `projet` is the record to save before anything else (historic-pricing mark,
// dropped link, pending request). `incomplet` is the calculation's message
// when the labour pricing cannot be made.
Json preparerNumerotation(const Json& args, const CalculDevis& calculer, const std::string& incomplet);

// The server's answer to the request: {projet, piece} → {projet, numero,
// nouveau: true, version} with the record linked to the numbered quote.
Json appliquerNumero(const Json& args);

// Reopening a numbered quote: {projet (the current record, for the device's
// settings), piece (with its snapshot `donnees`)} → {projet}. `defaut` is a
// fresh record.
Json ouvrirDevis(const Json& args, const Json& defaut);

// The register's rows: {pieces, etatsFacturation, filtre, masquer, racine} →
// {lignes, vide, etats}.
Json registreDevis(const Json& args);
// The same over the pieces and billing states given apart.
Json registreDevis(const Json& args, const Json& pieces, const Json& etatsFacturation);

// The register's reference set in the engine context: the cached server
// pieces and their billing states as the page last loaded them, so that a
// redraw of the register (a filter, a box ticked) sends only its choices.
struct RegistrePieces {
  Json pieces = Json::array();
  Json etatsFacturation = Json::object();
};

// The operations that need nothing but their arguments: "canon", "empreinte",
// "appliquer", "registre". Anything else gives {"erreur"}.
Json entreePiecesSimple(const Json& args);

}  // namespace qv
