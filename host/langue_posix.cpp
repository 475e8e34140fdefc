// The user's language on Linux, from the locale variables.
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "messages.hpp"

namespace hote {

std::string langueUtilisateur() {
  for (const char* nom : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(nom);
    if (!v || !*v) continue;
    std::string_view premiere(v);
    premiere = premiere.substr(0, premiere.find(':'));  // LANGUAGE is a list
    if (premiere.size() < 2) return "en";
    std::string langue;
    for (char c : premiere.substr(0, 2)) langue += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return langue;
  }
  return "en";
}

}  // namespace hote
