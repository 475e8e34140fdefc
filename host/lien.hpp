// Hands outside links to the system's handler.
#pragma once

#include <string>
#include <string_view>

namespace hote {

// Only web, mail and telephone addresses leave the application (exact,
// case-sensitive prefixes); anything else, a local file address included, is
// ignored.
bool lienAccepte(std::string_view texte);

// Starts `programme` with the address as its only argument, without a shell
// and without waiting for it. Does nothing for an address lienAccepte refuses;
// a failure to start is not reported.
void ouvrirLien(const std::string& texte, const std::string& programme);

}  // namespace hote
