/*
 * Builds the settings in layers: the defaults in Reglages, then the environment, then the
 * arguments, each overwriting the one before. The kServices table ties a relay key to its
 * variable, option and default origin, and both passes walk it. The first bad value goes into
 * `erreur` and ends the argument loop, so the caller must check that field before using the rest.
 */
#include "reglages.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string_view>

namespace hote {

namespace {

struct Service {
  const char* cle;
  const char* variable;
  const char* option;
  const char* origine;
};

// A new row is picked up by both passes of lireReglages, but texteAide lists the names by hand and
// needs the same change.
const Service kServices[] = {
    {"annuaire", "TOVELISK_RELAIS_ANNUAIRE", "--relais-annuaire", "https://recherche-entreprises.api.gouv.fr"},
    {"pappers", "TOVELISK_RELAIS_PAPPERS", "--relais-pappers", "https://api.pappers.fr"},
    {"societe", "TOVELISK_RELAIS_SOCIETE", "--relais-societe", "https://api.societe.com"},
};

// A variable set to nothing counts as unset, so the default stays.
const char* env(const char* nom) {
  const char* v = std::getenv(nom);
  return v && *v ? v : nullptr;
}

// Seconds, above 0 and up to 86400, a full day. The end pointer rejects trailing text such as
// "15s", and isfinite rejects the "inf" and "nan" that strtod accepts. `delai` keeps its value on
// failure.
bool lireDelai(const std::string& texte, double& delai) {
  char* fin = nullptr;
  double v = std::strtod(texte.c_str(), &fin);
  if (texte.empty() || *fin != '\0' || !std::isfinite(v) || v <= 0 || v > 86400) return false;
  delai = v;
  return true;
}

// The digit limits in the pattern keep std::stoi within range. Group 4 is the DPI without its "@":
// "1920x1080@144" gives 144, and "1920x1080" falls back to 96.
bool lireEcran(const std::string& texte, Ecran& e) {
  static const std::regex forme(R"(([0-9]{1,6})x([0-9]{1,6})(@([0-9]{1,5}))?)");
  std::smatch m;
  if (!std::regex_match(texte, m, forme)) return false;
  e = Ecran{std::stoi(m[1]), std::stoi(m[2]), m[4].matched ? std::stoi(m[4]) : 96};
  return true;
}

}  // namespace

Reglages lireReglages(int argc, char** argv) {
  Reglages r;
  for (const Service& s : kServices) {
    const char* v = env(s.variable);
    r.origines[s.cle] = v ? v : s.origine;
  }
  if (const char* v = env("TOVELISK_RELAIS_DELAI"); v && !lireDelai(v, r.delaiRelais)) {
    r.erreur = std::string("TOVELISK_RELAIS_DELAI: ") + v;
  }
  if (const char* v = env("TOVELISK_OUVREUR")) r.ouvreur = v;
  if (const char* v = env("TOVELISK_TEST_SONDE")) r.sonde = v;

  // An error from the environment also stops this loop before its first turn. When an option is
  // repeated, the last one wins.
  for (int i = 1; i < argc && r.erreur.empty(); ++i) {
    std::string arg = argv[i];
    std::string nom = arg, valeur;
    bool aValeur = false;
    // Splits at the first "=", so a value may itself contain one.
    if (std::size_t eg = arg.find('='); arg.rfind("--", 0) == 0 && eg != std::string::npos) {
      nom = arg.substr(0, eg);
      valeur = arg.substr(eg + 1);
      aValeur = true;
    }
    // Takes the text after "=" or else consumes the next argument by advancing `i`, even if it
    // looks like an option. Call it once per option, before reading `valeur`.
    auto valeurSuivante = [&]() -> bool {
      if (aValeur) return true;
      if (i + 1 >= argc) return false;
      valeur = argv[++i];
      return true;
    };
    bool connu = true;
    if (nom == "--no-window" && !aValeur) {
      r.sansFenetre = true;
    } else if (nom == "--help" || nom == "-h") {
      r.aide = true;
    } else if (nom == "--relais-delai") {
      if (!valeurSuivante() || !lireDelai(valeur, r.delaiRelais)) r.erreur = arg;
    } else if (nom == "--ouvreur") {
      if (!valeurSuivante() || valeur.empty()) r.erreur = arg;
      else r.ouvreur = valeur;
    } else if (nom == "--taille-fenetre") {
      Ecran e;
      if (!valeurSuivante() || !lireEcran(valeur, e)) r.erreur = arg;
      else r.tailleDemandee = e;
    } else {
      connu = false;
      for (const Service& s : kServices) {
        if (nom == s.option) {
          connu = true;
          // An empty value after "=" is stored as it is, unlike an empty variable; the relay then
          // holds that service as not valid and answers 400.
          if (!valeurSuivante()) r.erreur = arg;
          else r.origines[s.cle] = valeur;
        }
      }
    }
    if (!connu) r.erreur = arg;
  }
  return r;
}

const char* texteAide() {
  return "usage: tovelisk [options]\n"
         "  --no-window                 serve only; print the address to open in a browser\n"
         "  --relais-annuaire=ORIGIN    origin of the company-directory search service\n"
         "  --relais-pappers=ORIGIN     origin of the Pappers service\n"
         "  --relais-societe=ORIGIN     origin of the Societe.com service\n"
         "  --relais-delai=SECONDS      total time limit of one relayed request (15)\n"
         "  --ouvreur=PROGRAM           program that opens outside links (xdg-open)\n"
         "  --taille-fenetre=WxH[@DPI]  print the window size for that screen and stop\n"
         "environment: TOVELISK_RELAIS_ANNUAIRE, TOVELISK_RELAIS_PAPPERS, TOVELISK_RELAIS_SOCIETE,\n"
         "  TOVELISK_RELAIS_DELAI, TOVELISK_OUVREUR; the command line wins.\n"
         "An origin is https://host[:port]; plain http is accepted for loopback hosts only.\n";
}

}  // namespace hote
