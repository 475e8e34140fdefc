// The record's options (`opts`), read in one place: every step that prices,
// counts or lays by them reads them here, with the defaults a fresh record has.
#pragma once
#include <string>

#include "json.hpp"

namespace qv {

struct OptionsProjet {
  bool fournir = true;  // the membrane is supplied, not only laid
  bool feutre = true;   // felt under the membrane
  bool rails = true;    // hanging rails
  bool depose = false;  // removal of the old lining
  bool bridage = false;
  bool escspe = false;  // one special stair to cover
  // Counts and amounts typed by the user, as the page reads them (0 when absent).
  double posebride = 0, accspe = 0, goul = 0, draper = 0, repar = 0, km = 0;
  // Supply price of a membrane outside the catalogue, as typed: the quote reads
  // it with its price reader, which reports a unit or a slip in `warns`.
  Json fourn = 0;
  std::string memb;     // how the membrane is quoted: "", "rouleau", "posee"...
};

// The options of a record. A missing or null option takes its default; any
// other value is read as JavaScript truthiness (switches) or as a figure.
OptionsProjet lireOptions(const Json& projet);

// The options of a fresh record, in the order a record stores them.
Json optsDefaut();

}  // namespace qv
