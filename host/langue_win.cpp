// The user's language on Windows: the first of his preferred interface languages.
#include <windows.h>

#include <cwctype>
#include <vector>

#include "messages.hpp"

namespace hote {

std::string langueUtilisateur() {
  ULONG nombre = 0, taille = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, nullptr, &taille) || taille == 0) return "en";
  std::vector<wchar_t> liste(taille);
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &nombre, liste.data(), &taille) || nombre == 0) return "en";
  // A list of names each ended by a nul: the first one, as "fr-FR".
  const wchar_t* premiere = liste.data();
  if (premiere[0] == 0 || premiere[1] == 0) return "en";
  std::string langue;
  for (int i = 0; i < 2; ++i) {
    const wint_t c = std::towlower(premiere[i]);
    if (c > 0x7f) return "en";
    langue += static_cast<char>(c);
  }
  return langue;
}

}  // namespace hote
