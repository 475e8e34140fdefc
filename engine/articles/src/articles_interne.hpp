// Helpers shared by the module's sources.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "json.hpp"

namespace qv::articles {

std::string joindreMots(std::initializer_list<std::string> parts);
std::string synonymeFrancais(const std::string& plie);
std::string motsPliesPublic(const std::string& t);
std::string trim(const std::string& s);
// Length in UTF-16 code units, as the page counts text length.
std::size_t versUtf16Longueur(const std::string& s);
// "2 m", "2m", "2,05", "2.05" or "205" (any case), not inside a longer number:
// the second roll width named in an article's texts.
bool mentionne2m(std::string_view t);
// A supplier's name without a trailing "(principal)", "(secondaire)" or
// "(fournisseur principal)" (any case), trimmed.
std::string nomFournisseur(const std::string& n);

}  // namespace qv::articles
