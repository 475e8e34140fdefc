// One run's measurement lines and messages, shared by every measured step.
#pragma once
#include <string>
#include <vector>

#include "json.hpp"

namespace qv {

// A measurement line: its group, label, formula and area, and what the
// material list and the quote read of it.
struct LigneReleve {
  const char* grp = "";
  std::string label, formula;
  double m2 = 0;
  bool ad = false;          // anti-slip membrane
  bool item = false;        // an element's surface
  bool forf = false;        // billed flat with its element
  bool zoneFond = false;    // counted with the floor membrane (`zone` "fond")
  bool decoupe = false;     // cut from the riser and tread packing
  bool mask = false;        // a hidden surface deducted
  bool labelSaisi = false;  // the label is what the user typed
  bool aZfond = false;      // `zfond` given: the floor membrane it adds
  double zfond = 0;
};

// ---- One run's measurement lines and messages ------------------------------
struct Releve {
  std::string lang = "fr";
  std::string loc = "fr-FR";
  std::vector<LigneReleve> lignes;
  Json warns = Json::array();

  // A figure in the page's locale, two decimals unless told.
  std::string f(double x, int decimales = 2) const;
  // A count (whole number).
  std::string n(double x) const { return f(x, 0); }
  void avertir(const std::string& message);
  // Appends a line and returns it for its flags.
  LigneReleve& ligne(const char* grp, const std::string& label, const std::string& formula, double m2);
};

// `calcul.lines`: {grp, label, formula, m2} and the flags that are set, in this order.
Json lignesJson(const std::vector<LigneReleve>& lignes);

}  // namespace qv
