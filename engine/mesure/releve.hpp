// One run's measurement lines and messages, shared by every measured step.
#pragma once
#include <string>

#include "json.hpp"

namespace qv {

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
