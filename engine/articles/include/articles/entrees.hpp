// Engine entries of the article list, supplier price lists, roll tariffs and
// backups. The list and the supplier record live in a context loaded once
// ("articles-charger") and named by the later calls, so a keystroke never
// resends them.
#pragma once
#include <string>
#include <string_view>

#include "json.hpp"

namespace qv::articles {

// Name and function of each entry taking JSON.
using EntreeArticles = Json (*)(const Json&);
struct Entree {
  const char* nom;
  EntreeArticles f;
};
const Entree* entreesArticles(std::size_t& n);

// "articles-importer": the chosen file's bytes with {nom, date, ids, projet};
// the answer's "enregistrer" names the records the import changed
// ("catalogue", "fournisseurs"), which "articles-enregistrement" {quoi} then
// writes as they are to be stored.
Json importerOctets(const Json& args, std::string_view octets);

// The context behind the entries, for tests: empties it.
void viderContexte();

}  // namespace qv::articles
