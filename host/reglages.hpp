// Settings of the host: command line first, then environment, then defaults.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "fenetre.hpp"

namespace hote {

struct Reglages {
  bool sansFenetre = false;
  // Relay origins by service key ("annuaire", "pappers", "societe").
  std::map<std::string, std::string> origines;
  // Total time limit of one relayed request, in seconds.
  double delaiRelais = 15.0;
  // Program that opens outside links (gets the address as its only argument);
  // on Windows none by default: the shell's URL handler.
#ifdef _WIN32
  std::string ouvreur;
#else
  std::string ouvreur = "xdg-open";
#endif
  // Tests only: a script file evaluated in the page after each load.
  std::string sonde;
  // --taille-fenetre: print the window size for this screen and stop.
  std::optional<Ecran> tailleDemandee;
  bool aide = false;
  std::string erreur;  // non-empty when the command line cannot be used
};

Reglages lireReglages(int argc, char** argv);
const char* texteAide();

}  // namespace hote
