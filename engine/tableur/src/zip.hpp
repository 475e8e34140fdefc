// Reading parts out of a ZIP archive held in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv::tableur::detail {

struct Partie {
  std::string nom;
  std::uint16_t drapeaux = 0;
  std::uint16_t methode = 0;
  std::uint32_t tailleCompressee = 0;
  std::uint32_t taille = 0;
  std::uint32_t decalage = 0;
};

class Archive {
 public:
  // Reads the central directory; throws Echec("zip") when the bytes are not
  // an archive this reader can trust (no end record, records out of the file,
  // parts that overlap).
  explicit Archive(std::string_view octets);

  // The part of that name, or of the same name in another case; null if none.
  const Partie* trouver(std::string_view nom) const;

  // A part's contents, decompressed. Every part read counts against one
  // budget for the whole archive (kPlafondOctets).
  std::string lire(const Partie& p);

  const std::vector<Partie>& parties() const { return parties_; }

 private:
  std::string_view o_;
  std::vector<Partie> parties_;
  std::size_t restant_;
};

}  // namespace qv::tableur::detail
