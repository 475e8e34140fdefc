// Workbooks made by hand for the tests of engine/tableur: a ZIP archive of
// given parts, stored, written the plain way every reader expects.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tableur/tableur.hpp"

namespace qv::tableur::essai {

// Builds small ZIP archives in memory so that the reader can be tested on parts with chosen
// content, method and claimed size. zip() writes a local header and the data for each part,
// gathers the matching central entries in a second string, then appends these and the end record.
// classeurSimple wraps row markup with enFeuille and hands it to zip(). Nothing is checked or
// escaped, so tests can also write broken input.
struct PartieZip {
  std::string nom, donnees;  // donnees: as stored in the archive
  std::uint16_t methode = 0;
  std::uint32_t taille = 0;  // uncompressed size claimed
};

inline void le16(std::string& o, unsigned v) {
  o += static_cast<char>(v & 0xFF);
  o += static_cast<char>((v >> 8) & 0xFF);
}
inline void le32(std::string& o, std::uint32_t v) {
  le16(o, v & 0xFFFF);
  le16(o, v >> 16);
}

inline std::string zip(const std::vector<PartieZip>& parties) {
  std::string o, rep;
  for (const auto& p : parties) {
    std::uint32_t dec = static_cast<std::uint32_t>(o.size());
    // A ZIP checksum covers the uncompressed text, which is not at hand for a compressed part, so
    // 0 is written there.
    std::uint32_t crc = p.methode == 0 ? crc32(p.donnees) : 0;
    // The two headers share most fields: the first pass writes the local one, the second the
    // central one, where dec points back to the local header.
    for (std::string* s : {&o, &rep}) {
      bool central = s == &rep;
      le32(*s, central ? 0x02014b50u : 0x04034b50u);
      if (central) le16(*s, 20);
      le16(*s, 20);
      le16(*s, 0);
      le16(*s, p.methode);
      le32(*s, 0);
      le32(*s, crc);
      le32(*s, static_cast<std::uint32_t>(p.donnees.size()));
      // A stored part ignores taille, so only a compressed part can claim a false size.
      le32(*s, p.methode == 0 ? static_cast<std::uint32_t>(p.donnees.size()) : p.taille);
      le16(*s, static_cast<unsigned>(p.nom.size()));
      le16(*s, 0);
      if (central) {
        le16(*s, 0);
        le16(*s, 0);
        le16(*s, 0);
        le32(*s, 0);
        le32(*s, dec);
      }
      *s += p.nom;
    }
    o += p.donnees;
  }
  std::uint32_t debut = static_cast<std::uint32_t>(o.size());
  o += rep;
  le32(o, 0x06054b50u);
  le32(o, 0);
  le16(o, static_cast<unsigned>(parties.size()));
  le16(o, static_cast<unsigned>(parties.size()));
  le32(o, static_cast<std::uint32_t>(rep.size()));
  le32(o, debut);
  le16(o, 0);
  return o;
}

inline std::string enFeuille(const std::string& lignes) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         lignes + "</sheetData></worksheet>";
}

// A workbook of one sheet part (stored), with shared strings when given.
inline std::string classeurSimple(const std::string& lignes, const std::string& partages = "") {
  std::vector<PartieZip> p{{"xl/worksheets/sheet1.xml", enFeuille(lignes)}};
  if (!partages.empty())
    p.push_back({"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + partages + "</sst>"});
  return zip(p);
}

}  // namespace qv::tableur::essai
