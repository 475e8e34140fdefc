/*
 * Reads a ZIP archive held in memory and hands out its parts decompressed. The constructor locates
 * the end record, walks the central directory into parties_ and checks bounds and overlaps before
 * any part is read. trouver then picks an entry by name and lire extracts it, through inflater
 * when it is compressed. restant_ is one budget of decompressed bytes shared by all calls to lire
 * on the same archive. Failures are thrown as Echec("zip").
 */
#include "zip.hpp"

#include <algorithm>

#include "inflate.hpp"
#include "tableur/tableur.hpp"

namespace qv::tableur::detail {

namespace {

// No deflate stream expands more than about 1032 times; a part that claims
// more is lying about its size.
constexpr std::uint64_t kTauxMax = 1100;

[[noreturn]] void pasZip(const std::string& quoi) { throw Echec("zip", quoi); }

// Little-endian read of two bytes; callers check the bounds first. The casts stop bytes from 0x80
// up being sign-extended where char is signed.
std::uint16_t u16(std::string_view o, std::size_t i) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(o[i]) | (static_cast<unsigned char>(o[i + 1]) << 8));
}
std::uint32_t u32(std::string_view o, std::size_t i) { return u16(o, i) | (static_cast<std::uint32_t>(u16(o, i + 2)) << 16); }

bool memeNomSansCasse(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

Archive::Archive(std::string_view o) : o_(o), restant_(kPlafondOctets) {
  if (o.size() < 22) pasZip("fichier trop court pour une archive ZIP");
  std::size_t fin = std::string::npos;
  // The end record is 22 bytes, followed by a comment of at most 65535, so it cannot start any
  // lower than this.
  std::size_t plusBas = o.size() >= 22 + 65535 ? o.size() - 22 - 65535 : 0;
  // Scans backwards from size - 22 down to plusBas included, so the signature nearest the end is
  // the one kept. A file of exactly 22 bytes tests position 0 only.
  for (std::size_t i = o.size() - 22 + 1; i-- > plusBas;) {
    if (u32(o, i) == 0x06054b50u) {
      fin = i;
      break;
    }
  }
  if (fin == std::string::npos) pasZip("pas d’archive ZIP, ou une archive sans répertoire central");
  std::uint16_t nombre = u16(o, fin + 10);
  std::uint32_t tailleRep = u32(o, fin + 12);
  std::uint32_t debutRep = u32(o, fin + 16);
  // These all-ones values are how ZIP64 marks fields whose real value is stored elsewhere.
  if (nombre == 0xFFFF || debutRep == 0xFFFFFFFFu || tailleRep == 0xFFFFFFFFu)
    pasZip("archive ZIP64, non prise en charge");
  if (debutRep > fin) pasZip("répertoire central hors du fichier");
  std::size_t i = debutRep;
  parties_.reserve(nombre);
  for (unsigned k = 0; k < nombre; ++k) {
    // 46 is the fixed part of a directory entry; it must fit before the end record for the reads
    // below to stay in bounds.
    if (i + 46 > fin || u32(o, i) != 0x02014b50u) pasZip("répertoire central abîmé");
    Partie p;
    p.drapeaux = u16(o, i + 8);
    p.methode = u16(o, i + 10);
    p.tailleCompressee = u32(o, i + 20);
    p.taille = u32(o, i + 24);
    std::size_t lnom = u16(o, i + 28), lextra = u16(o, i + 30), lcomm = u16(o, i + 32);
    p.decalage = u32(o, i + 42);
    if (i + 46 + lnom + lextra + lcomm > fin) pasZip("répertoire central abîmé");
    p.nom.assign(o.substr(i + 46, lnom));
    i += 46 + lnom + lextra + lcomm;
    // Smallest extent of the part: its local header (30 bytes), name and data, which must end
    // before the directory. The sum is done in 64 bits because two 32-bit fields could wrap. The
    // local extra field is not counted here, so lire checks again with the local lengths.
    std::uint64_t finDonnees = std::uint64_t{p.decalage} + 30 + lnom + p.tailleCompressee;
    if (finDonnees > debutRep) pasZip("partie « " + p.nom + " » hors de l’archive, tronquée ou abîmée");
    parties_.push_back(std::move(p));
  }
  // Parts sharing their bytes are the mark of archives built to multiply a
  // small file into a huge one; no writer of workbooks makes them.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> plages;
  plages.reserve(parties_.size());
  for (const auto& p : parties_)
    plages.emplace_back(p.decalage, std::uint64_t{p.decalage} + 30 + p.nom.size() + p.tailleCompressee);
  // Once sorted by start, comparing neighbours is enough. A part over 0 to 100 and one starting at
  // 90 are refused; one starting at 100 merely touches and passes.
  std::sort(plages.begin(), plages.end());
  for (std::size_t j = 1; j < plages.size(); ++j)
    if (plages[j].first < plages[j - 1].second) pasZip("des parties de l’archive se chevauchent");
}

// An exact match anywhere wins over one that differs in ASCII case; among equals, the first in
// directory order is returned. Gives nullptr when there is none.
const Partie* Archive::trouver(std::string_view nom) const {
  for (const auto& p : parties_)
    if (p.nom == nom) return &p;
  for (const auto& p : parties_)
    if (memeNomSansCasse(p.nom, nom)) return &p;
  return nullptr;
}

// Not const: each successful read uses up budget, including a repeated read of the same part.
std::string Archive::lire(const Partie& p) {
  std::size_t h = p.decalage;
  if (h + 30 > o_.size() || u32(o_, h) != 0x04034b50u) pasZip("en-tête de la partie « " + p.nom + " » introuvable");
  if (p.drapeaux & 1u) pasZip("partie « " + p.nom + " » chiffrée");
  // Name and extra lengths come from the local header, as they may differ from those in the
  // directory and they decide where the data starts.
  std::uint64_t debut = std::uint64_t{h} + 30 + u16(o_, h + 26) + u16(o_, h + 28);
  if (debut + p.tailleCompressee > o_.size()) pasZip("partie « " + p.nom + " » tronquée");
  std::string_view donnees = o_.substr(static_cast<std::size_t>(debut), p.tailleCompressee);
  if (p.taille > restant_) pasZip("partie « " + p.nom + " » trop volumineuse une fois décompressée");
  std::string r;
  if (p.methode == 0) {
    if (p.taille != p.tailleCompressee) pasZip("partie « " + p.nom + " » de taille incohérente");
    r.assign(donnees);
  } else {
    // The extra 1024 gives leeway to tiny parts: 10 compressed bytes may claim up to 12024.
    if (p.taille > kTauxMax * p.tailleCompressee + 1024) pasZip("partie « " + p.nom + " » au taux de compression impossible");
    try {
      // The claimed size serves as the cap, and it was checked against restant_ above, so the
      // subtraction below cannot wrap.
      r = inflater(donnees, p.taille);
    } catch (const Echec& e) {
      // Rethrown so that the message names the part, which inflater does not know.
      pasZip("partie « " + p.nom + " » : " + e.what());
    }
  }
  restant_ -= r.size();
  return r;
}

}  // namespace qv::tableur::detail
