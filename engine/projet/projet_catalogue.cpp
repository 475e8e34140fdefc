// The catalogue facts the record needs, read through the catalogue's own API.
#include "catalogue.hpp"
#include "projet_interne.hpp"

namespace qv {

bool CatalogueProjet::gammeConnue(const std::string& g) { return qv::gammeConnue(g); }
bool CatalogueProjet::fabConnu(const std::string& f) { return qv::fabConnu(f); }
std::string CatalogueProjet::fabDeGamme(const std::string& g) { return qv::fabDeGamme(g); }
std::string CatalogueProjet::premiereGamme(const std::string& f) { return qv::premiereGamme(f); }
double CatalogueProjet::rouleauGamme(const std::string& g) { return qv::rouleauDe(g); }

}  // namespace qv
