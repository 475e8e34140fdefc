/*
 * Decides which addresses may be opened by their first characters; a text shorter than a prefix
 * simply fails to match.
 */
#include "lien.hpp"

namespace hote {

bool lienAccepte(std::string_view texte) {
  for (std::string_view prefixe : {"https://", "http://", "mailto:", "tel:"}) {
    if (texte.substr(0, prefixe.size()) == prefixe) return true;
  }
  return false;
}

}  // namespace hote
