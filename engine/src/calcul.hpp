// The calculation: one pure function from the project record to `calcul`.
// This header also holds what every step of the measured part shares: the
// lenient reading of record fields and the run's measurement lines and messages.
#pragma once
#include <string>
#include <vector>

#include "calcul_suite.hpp"
#include "json.hpp"

namespace qv {

// The whole calculation. Never throws, never changes `projet`.
Json calculer(const Json& projet, const OptionsCalcul& opts);

// The record the calculation works on: merged over the defaults, repaired as
// on load, and with outline figures beyond any real pool bounded. Messages on
// what was changed go to `avis`.
Json projetDeTravail(const Json& projet, const OptionsCalcul& opts, std::vector<std::string>* avis = nullptr);

// Engine entry "calc": {"projet": record | text | absent, "lang", "loc"}.
Json entreeCalcul(const Json& args);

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

// ---- One run's measurement lines and messages ------------------------------
struct Releve {
  std::string lang = "fr";
  std::string loc = "fr-FR";
  Json lines = Json::array();
  Json warns = Json::array();

  // A figure in the page's locale, two decimals unless told.
  std::string f(double x, int decimales = 2) const;
  // A count (whole number).
  std::string n(double x) const { return f(x, 0); }
  void avertir(const std::string& message);
  // Appends a line {grp, label, formula, m2} and returns it for its flags.
  Json& ligne(const char* grp, const std::string& label, const std::string& formula, double m2);
};

}  // namespace qv
