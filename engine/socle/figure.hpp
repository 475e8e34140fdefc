// A figure of a record as the user left it: missing, null, blank, or given
// (a number, or the text typed, read as the page reads it).
#pragma once
#include "json.hpp"

namespace qv {

struct Figure {
  enum class Etat : unsigned char { absente, nulle, vide, donnee };
  Etat etat = Etat::absente;
  // The reading (numbers as they are, texts by their leading number, anything
  // else 0), bounded to ±1e9; 0 when missing or null.
  double lu = 0;
  // The value the calculation uses: the field's default when missing or null, `lu` otherwise.
  double v = 0;

  // Present and not null (a blank text is present).
  bool presente() const { return etat == Etat::vide || etat == Etat::donnee; }
  // Present, not null and not a blank text.
  bool donnee() const { return etat == Etat::donnee; }
  // Rounded to the nearest whole number, halves up.
  double compte() const;
};

// The figure held by `v` (null when `v` is null), `defaut` standing for a
// missing or null one.
Figure lireFigure(const Json* v, double defaut);
// The figure of field `cle` of `o` (missing when `o` is not an object).
Figure lireFigure(const Json& o, const char* cle, double defaut);
// A computed figure as lireFigure reads it once written: 0 when it is not
// finite, bounded as a read figure is.
double figureRelue(double x);

// A value as a text: a text as it is, a number as JavaScript writes it, a
// switch as "true" or "false"; `defaut` for anything else or nothing.
std::string texteValeur(const Json* v, const std::string& defaut);
// A text field of the record (a code, a choice): as texteValeur, but a switch
// there reads as `defaut`, as the record's repair makes it.
std::string texteChampSaisi(const Json* v, const std::string& defaut);
// JavaScript truthiness, `defaut` for nothing or null.
bool vraiValeur(const Json* v, bool defaut);

}  // namespace qv
