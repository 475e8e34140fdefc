// Helpers shared by the module's sources.
#pragma once
#include <initializer_list>
#include <string>

namespace qv::articles {

std::string joindreMots(std::initializer_list<std::string> parts);
std::string synonymeFrancais(const std::string& plie);
std::string motsPliesPublic(const std::string& t);
std::string trim(const std::string& s);
// Length in UTF-16 code units, as the page counts text length.
std::size_t versUtf16Longueur(const std::string& s);

}  // namespace qv::articles
