// The project record `projet`: its defaults, the repair applied every time a
// stored or partial record is read, the two resets and the side effects of the
// form. Pure functions over the JSON record; fields the engine does not know
// keep their place.
#pragma once
#include <string>
#include <vector>
#include "json.hpp"

namespace qv {

// Laying reference of an interface language: French follows NF T54-804 (2019),
// German the bsw 4/2021 directive, every other language the manufacturer's
// instructions.
struct ReferencePose {
  std::string lang;       // normalised language code ("fr", "en", "de", "es", "it")
  double recouv = 5;      // default overlap between strips, cm
  std::string reference;  // "NF T54-804 (2019)", "la directive bsw 4/2021", "la notice du fabricant"
};
ReferencePose referencePose(const std::string& lang);

// Interface language as the record stores it in `refPose`: the two-letter code
// of "fr", "en", "de", "es", "it" ("de-DE" and "DE" count as "de"); anything
// else is "fr".
std::string langueNormalisee(const std::string& lang);

// A fresh record, with the example straight step and the laying defaults of `lang`.
Json projetDefaut(const std::string& lang);

// The record as the page must work on it, from whatever was stored: a record
// object, its JSON text, or anything else (null, malformed text, another
// shape), which gives the defaults. Top-level fields are merged over the
// defaults, then migrated and repaired in a fixed order. Numbers typed as text
// stay text; an empty value stays empty. Values of the wrong type are replaced
// by their default and reported in `warns` (French), as is an unreadable record;
// migrations are silent. Never throws.
Json reparerProjet(const Json& stocke, const std::string& lang, std::vector<std::string>* warns = nullptr);

// "Revenir à l'exemple": the defaults, keeping the client, the company and the
// user's prices and article links.
Json revenirExemple(const Json& projet, const std::string& lang);
// "Tout remettre à zéro": the defaults with no element, no typed quantity, no
// extra line and an empty client, keeping the company, the prices and article
// links, the manufacturer and the VAT rate.
Json toutRemettreAZero(const Json& projet, const std::string& lang);

// A form edit and what it sets besides. `changement` is
//   {"champ": NAME, "valeur": V}                   a top-level field, `fabSel`
//                                                  (manufacturer list), `rail`
//                                                  (top fixing list) or `profil`
//                                                  (floor buttons, "diamant" included)
//   {"opt": NAME, "valeur": V}                     a field of `opts`
//   {"element": I, "champ": NAME, "valeur": V}     a field of element I (0-based)
//   {"ajouter": TYPE}                              a new element from its template
//   {"retirer": I}                                 removes element I
// The edited value is stored as given. Unknown edits leave the record unchanged
// and are reported in `warns`.
Json effetProjet(const Json& projet, const Json& changement, std::vector<std::string>* warns = nullptr);

// Template of a new element of `type`, with `H` (where the type has it) set to
// the record's `h1`. Null for an unknown type.
Json modeleElement(const std::string& type, const Json& projet);
// Element types in the order of the editor's list.
const std::vector<std::string>& typesElements();

// One labour tariff line of the grid `tarifs`.
struct LigneTarif {
  const char* code;
  const char* lib;
  const char* unite;
};
// The 32 tariff codes the grid always holds, in grid order.
const std::vector<LigneTarif>& lignesTarifs();
// Code billed for a professional client in place of a particular-client code
// (the code itself when it has no professional twin).
std::string jumeauPro(const std::string& code);
// Code to bill for `code` given the record's client type (`ctype` "pro" or not).
std::string codeTarif(const std::string& code, const Json& projet);

}  // namespace qv
