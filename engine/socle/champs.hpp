// Lenient reading of record fields: what every step that reads the record shares.
#pragma once
#include <string>

#include "json.hpp"

namespace qv {

// ---- Reading record fields -------------------------------------------------
// Fields may hold numbers or typed text; anything unreadable counts as 0.

// The field itself, or null when `o` is not an object or lacks it.
const Json& champ(const Json& o, const char* cle);
// Given: present and neither null nor an empty (or blank) text.
bool donne(const Json& o, const char* cle);
// Decimal reading of a field, `defaut` when the field is absent or null.
double nombre(const Json& o, const char* cle, double defaut = 0);
// Count: the reading rounded to the nearest whole number (halves up).
double compte(const Json& o, const char* cle, double defaut = 0);
// Text of a field (numbers as JavaScript writes them), `defaut` when absent.
std::string texte(const Json& o, const char* cle, const std::string& defaut = "");
// JavaScript truthiness, `defaut` when absent.
bool vrai(const Json& o, const char* cle, bool defaut = false);

double borner(double x, double lo, double hi);

}  // namespace qv
