// The page's files, compiled into the executable (see embarquer.cmake).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hote {

// One embedded file: its name relative to the site root ("polices/x.woff2")
// and its bytes [debut, fin).
struct FichierEmbarque {
  const char* nom;
  const unsigned char* debut;
  const unsigned char* fin;
};

class Magasin {
 public:
  // The store compiled into this executable.
  static const Magasin& embarque();

  // Bytes of a file by its name relative to the root, or nullptr.
  const std::string_view* fichier(std::string_view nom) const;
  // True for "" (the root) and for every folder that holds a file.
  bool dossier(std::string_view nom) const;

  std::size_t taille() const { return fichiers_.size(); }

 private:
  Magasin();
  std::unordered_map<std::string_view, std::string_view> fichiers_;
  std::unordered_set<std::string> dossiers_;
};

// Content type by the name's extension, as the server announces it.
const char* typeContenu(std::string_view nom);

}  // namespace hote
