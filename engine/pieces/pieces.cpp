#include "pieces.hpp"

#include <string>

#include "champs.hpp"
#include "empreinte.hpp"

namespace qv {

Json entreePiecesSimple(const Json& args) {
  const std::string op = texte(args, "op");
  if (op == "canon") return Json{{"r", canonJson(champ(args, "v"))}};
  if (op == "empreinte") {
    const std::string canon = canonJson(objetEmpreinte(champ(args, "donnees")));
    return Json{{"emp", sha256Hex(canon)}, {"fnv", fnvEmpreinte(canon)}, {"canon", canon}};
  }
  return Json{{"erreur", "opération inconnue"}};
}

}  // namespace qv
