// qv: the engine on the command line.
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "api.hpp"
#include "json.hpp"

namespace {

const char* kUsage =
    "usage: qv [--version]\n"
    "       qv call ENTRY [FILE|-]        run an engine entry on a JSON argument text\n"
    "       qv record [FILE|-] [--lang L]  print the repaired project record\n"
    "       qv membrane [FILE|-]           membrane choice of each zone\n"
    "       qv calc [FILE|-] [--lang L] [--loc LOC]\n"
    "       qv plan [FILE|-]               cutting plan\n"
    "       qv entries                     list the engine entries\n";

bool lireFichier(const std::string& chemin, std::string& out) {
  if (chemin == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), {});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cout << kUsage;
    return 0;
  }
  std::string cmd = argv[1];
  if (cmd == "--version" || cmd == "-v") {
    std::cout << "qv " << qv::kVersionMoteur << "\n";
    return 0;
  }
  if (cmd == "--help" || cmd == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (cmd == "entries") {
    for (const auto& n : qv::entrees()) std::cout << n << "\n";
    return 0;
  }
  if (cmd == "call") {
    if (argc < 3) {
      std::cerr << kUsage;
      return 2;
    }
    std::string texte;
    std::string chemin = argc >= 4 ? argv[3] : "-";
    if (!lireFichier(chemin, texte)) {
      std::cerr << "qv: impossible de lire " << chemin << "\n";
      return 1;
    }
    std::cout << qv::appeler(argv[2], texte) << "\n";
    return 0;
  }
  // Record commands: a project file (or nothing: the defaults) and options.
  if (cmd == "record" || cmd == "membrane" || cmd == "calc" || cmd == "plan") {
    std::string chemin;
    qv::Json args = qv::Json::object();
    for (int i = 2; i < argc; ++i) {
      std::string a = argv[i];
      if ((a == "--lang" || a == "--loc") && i + 1 < argc) {
        args[a.substr(2)] = argv[++i];
      } else if (a.rfind("--", 0) == 0) {
        std::cerr << "qv: option inconnue " << a << "\n" << kUsage;
        return 2;
      } else {
        chemin = a;
      }
    }
    if (!chemin.empty()) {
      std::string texte;
      if (!lireFichier(chemin, texte)) {
        std::cerr << "qv: impossible de lire " << chemin << "\n";
        return 1;
      }
      qv::Json p = qv::parseJson(texte);
      args["projet"] = p.is_discarded() ? qv::Json(texte) : p;
    }
    std::string sortie = qv::appeler(cmd, qv::ecrireJson(args));
    qv::Json r = qv::parseJson(sortie);
    std::cout << (r.is_discarded() ? sortie : qv::ecrireJson(r, 2)) << "\n";
    return r.is_object() && r.contains("erreur") ? 1 : 0;
  }
  std::cerr << "qv: commande inconnue " << cmd << "\n" << kUsage;
  return 2;
}
