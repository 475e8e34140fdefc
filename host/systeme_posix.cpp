#include "systeme.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "fenetre.hpp"

namespace hote {

void preparerProcessus() { std::signal(SIGPIPE, SIG_IGN); }

void servirSansFin() {
  for (;;) ::pause();
}

// LOCALAPPDATA wins when set; otherwise the user's data folder, never a folder
// relative to wherever the program was started.
std::string dossierDonnees() {
  const char* local = std::getenv("LOCALAPPDATA");
  if (local && *local) return std::string(local) + "/Quilventaro";
  return dossierDonneesUtilisateur() + "/Quilventaro";
}

}  // namespace hote
