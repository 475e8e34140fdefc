// The server's settings, from its command line and environment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace serveur {

struct Reglages {
  std::string dossier;        // data folder of the SQLite store
  std::string postgres;       // PostgreSQL connection URL (--postgres or TOVELISK_PG)
  std::string hote = "127.0.0.1";
  int port = 47380;
  std::vector<std::string> origines;  // page origins allowed to call (CORS)
  std::string certificat, cle;        // TLS
  std::string cgv;                    // file served as /cgv.html
  std::size_t corpsMax = 16u << 20;   // bytes of one request body
  int fils = 256;                     // connections served at once
  int connexions = 0;                 // database connections (0: 16; SQLite: readers)
  std::string fuseau = "Europe/Paris";  // time zone that gives the year of a number
};

// Reads argv; on a fault writes the reason into `erreur` and returns nullopt.
std::optional<Reglages> lireReglages(int argc, char** argv, std::string& erreur);
bool estBoucle(const std::string& hote);
// A zone name of the system's time-zone database (Area/City...), present on this machine.
bool fuseauConnu(const std::string& nom);
extern const char* kAide;

}  // namespace serveur
