/*
 * Indexes the embedded files once, then answers lookups by exact name without copying any bytes.
 * The constructor fills both the file map and the set of folders implied by the names; nothing
 * changes them afterwards, so the pointers fichier() returns stay valid as long as the store.
 * typeContenu() is independent of the store and looks only at the name.
 */
#include "magasin.hpp"

#include <algorithm>
#include <cctype>

namespace hote {

extern const FichierEmbarque kFichiersEmbarques[];
extern const std::size_t kNombreFichiersEmbarques;

Magasin::Magasin() {
  dossiers_.insert("");
  for (std::size_t i = 0; i < kNombreFichiersEmbarques; ++i) {
    const FichierEmbarque& f = kFichiersEmbarques[i];
    std::string_view nom(f.nom);
    // Key and value are both views of the embedded data. If a name occurs twice, emplace keeps the
    // first entry.
    fichiers_.emplace(nom, std::string_view(reinterpret_cast<const char*>(f.debut),
                                            static_cast<std::size_t>(f.fin - f.debut)));
    // Each slash ends one parent folder: "a/b/c.css" adds "a" and "a/b", without a final slash.
    for (std::size_t p = nom.find('/'); p != std::string_view::npos; p = nom.find('/', p + 1)) {
      dossiers_.emplace(nom.substr(0, p));
    }
  }
}

// Built on the first call; the language makes that initialisation happen once even when threads
// race for it.
const Magasin& Magasin::embarque() {
  static const Magasin magasin;
  return magasin;
}

const std::string_view* Magasin::fichier(std::string_view nom) const {
  auto it = fichiers_.find(nom);
  return it == fichiers_.end() ? nullptr : &it->second;
}

bool Magasin::dossier(std::string_view nom) const { return dossiers_.count(std::string(nom)) > 0; }

const char* typeContenu(std::string_view nom) {
  static const std::unordered_map<std::string, const char*> table = {
      {"html", "text/html; charset=utf-8"},
      {"htm", "text/html; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
      {"txt", "text/plain; charset=utf-8"},
      {"xml", "text/xml; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/vnd.microsoft.icon"},
      {"woff2", "font/woff2"},
      {"woff", "font/woff"},
      {"wasm", "application/wasm"},
      {"pdf", "application/pdf"},
  };
  std::size_t barre = nom.rfind('/');
  std::size_t point = nom.rfind('.');
  // A dot before the last slash belongs to a folder, not to an extension: in "v1.2/notice" the dot
  // is at 2 and the slash at 4.
  if (point == std::string_view::npos || (barre != std::string_view::npos && point < barre)) {
    return "application/octet-stream";
  }
  std::string ext(nom.substr(point + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = table.find(ext);
  return it == table.end() ? "application/octet-stream" : it->second;
}

}  // namespace hote
