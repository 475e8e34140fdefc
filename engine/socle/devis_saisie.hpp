// Reading what the user typed into the record, for the second half of the
// calculation: lenient field access (numbers as the page reads them, JavaScript
// truthiness) and typed prices, rates and quantities with the reason when a
// text does not read cleanly, so that the quote can say so in `warns`.
#pragma once
#include <string>

#include "json.hpp"

namespace qv::saisie {

// Field of an object, or null when `o` is not an object or lacks it.
const Json* champ(const Json& o, const char* cle);
const Json* champ(const Json& o, const std::string& cle);
// Number of a field as the page reads it (0 when absent or unreadable).
double nombre(const Json& o, const char* cle, double defaut = 0);
// Text of a field: a text as it is, a number as JavaScript writes it, else `defaut`.
std::string texte(const Json& o, const char* cle, const std::string& defaut = "");
std::string texteDe(const Json& v, const std::string& defaut = "");
// JavaScript truthiness of a value / of a field (absent is false).
bool vrai(const Json& v);
bool vrai(const Json& o, const char* cle);
// True unless the field holds exactly false (absent counts as true).
bool pasFaux(const Json& o, const char* cle);
// "Defined" as the selling-price rules mean it: present, not null, not a blank text.
bool defini(const Json& o, const std::string& cle);

// A typed figure and how it read.
struct Saisie {
  enum class Etat { vide, nombre, partiel, illisible };
  Etat etat = Etat::vide;
  double v = 0;       // the value retained (0 for vide and illisible)
  std::string reste;  // partiel: what followed the number, blanks removed
  std::string brut;   // the text as typed (empty for a number)
};
// A number is taken as it is; a text has its first comma read as a point and
// its blanks removed: all of it a number gives `nombre`, a leading number
// followed by something else `partiel`, no number `illisible`; a blank text or
// null is `vide`; any other type is `illisible`.
Saisie lireSaisie(const Json& v);

// True when what followed the number is only a unit that says what the user
// meant: "€", "EUR", "HT", "€HT", "€/m²"... for money, "%" for a rate.
bool uniteMonnaie(const std::string& reste);
bool unitePourcent(const std::string& reste);

}  // namespace qv::saisie
