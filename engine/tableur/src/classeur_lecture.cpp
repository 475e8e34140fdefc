// The first worksheet of a workbook, as tab-separated lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tableur/tableur.hpp"
#include "xml.hpp"
#include "zip.hpp"

namespace qv::tableur {

using detail::Archive;
using detail::Attribut;
using detail::LecteurXml;
using detail::nomLocal;

namespace {

// The relationships namespace has two URIs, one for the transitional and one for the strict form
// of Office Open XML; a prefix bound to either one counts.
constexpr std::string_view kNsRelations[] = {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                             "http://purl.oclc.org/ooxml/officeDocument/relationships"};

// The reader hands out attribute values raw, so they pass through here before being compared or
// kept: `a&amp;b` becomes `a&b`. A bad reference throws Echec("xml").
std::string valeur(std::string_view brut) {
  std::string v;
  detail::decoderEntites(brut, v);
  return v;
}

// Matches the qualified name exactly, prefix included. The pointer aims into the reader's own
// list, which the next start tag clears, so use it before calling suivant() again.
const Attribut* attribut(const LecteurXml& x, std::string_view nom) {
  for (const auto& a : x.attributs())
    if (a.nom == nom) return &a;
  return nullptr;
}

// Relationship id of the workbook's first sheet ("r:id", or "id" under any
// prefix bound to the relationships namespace).
std::string premiereFeuille(std::string_view xml) {
  LecteurXml x(xml);
  std::vector<std::string> prefixes;
  for (auto e = x.suivant(); e != LecteurXml::FinDocument; e = x.suivant()) {
    if (e != LecteurXml::Debut) continue;
    // Bindings are gathered before the element itself is examined, because a `sheet` may declare
    // the very prefix its id uses, in whatever attribute order.
    for (const auto& a : x.attributs()) {
      if (a.nom.substr(0, 6) != "xmlns:") continue;
      std::string v = valeur(a.valeur);
      for (auto ns : kNsRelations)
        if (v == ns) prefixes.emplace_back(a.nom.substr(6));
    }
    if (x.local() != "sheet") continue;
    for (const auto& a : x.attributs()) {
      std::size_t k = a.nom.find(':');
      // An attribute without a prefix, such as `sheetId` or a bare `id`, is not a relationship id
      // and is passed over.
      if (k == std::string_view::npos || nomLocal(a.nom) != "id") continue;
      std::string_view p = a.nom.substr(0, k);
      if (p == "r" || std::find(prefixes.begin(), prefixes.end(), p) != prefixes.end()) return valeur(a.valeur);
    }
    // The search ends at the first sheet even when it has no usable id; the empty result makes
    // lireClasseur keep its default path.
    return "";
  }
  return "";
}

// Stops at the first relationship with this id and gives its decoded target, or an empty text when
// none matches.
std::string cibleRelation(std::string_view xml, const std::string& id) {
  LecteurXml x(xml);
  for (auto e = x.suivant(); e != LecteurXml::FinDocument; e = x.suivant()) {
    if (e != LecteurXml::Debut || x.local() != "Relationship") continue;
    const Attribut* i = attribut(x, "Id");
    const Attribut* t = attribut(x, "Target");
    if (i && t && valeur(i->valeur) == id) return valeur(t->valeur);
  }
  return "";
}

// Shared strings, one after the other in one text: a workbook may hold
// millions of them, and one allocation each would cost more than the file.
struct Partages {
  std::string texte;
  // String i runs from debuts[i] to debuts[i + 1]: "ab", "" and "c" give the text "abc" and the
  // offsets 0, 2, 2, 3.
  std::vector<std::uint32_t> debuts;  // one more than strings: the end
  std::size_t nombre() const { return debuts.empty() ? 0 : debuts.size() - 1; }
  std::string_view operator[](std::size_t i) const { return std::string_view(texte).substr(debuts[i], debuts[i + 1] - debuts[i]); }
};

// Text is added for `t` elements inside an `si`, so a string cut into formatted runs, "ab" then
// "c", comes out whole as "abc".
Partages lirePartages(std::string_view xml) {
  Partages p;
  p.debuts.push_back(0);
  LecteurXml x(xml);
  int dansSi = 0, dansT = 0;
  for (auto e = x.suivant(); e != LecteurXml::FinDocument; e = x.suivant()) {
    if (e == LecteurXml::Debut) {
      std::string_view l = x.local();
      if (l == "si") ++dansSi;
      else if (l == "t" && dansSi) ++dansT;
    } else if (e == LecteurXml::Fin) {
      std::string_view l = x.local();
      if (l == "si" && dansSi) {
        --dansSi;
        // The boundary is set when the outermost `si` closes, even if it held no text: a skipped
        // entry would shift the index of the strings after it.
        if (!dansSi) p.debuts.push_back(static_cast<std::uint32_t>(p.texte.size()));
      } else if (l == "t" && dansT) {
        --dansT;
      }
    } else if (e == LecteurXml::Texte && dansT) {
      x.ajouterTexte(p.texte);
    }
  }
  return p;
}

// Column index of a reference such as "AA7" (26), or -1 without letters.
long colonne(std::string_view ref) {
  // Base 26 with A worth 1, hence the final minus one: "AA" is 1 * 26 + 1 = 27, index 26.
  long c = 0;
  std::size_t i = 0;
  for (; i < ref.size(); ++i) {
    char ch = ref[i];
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A' + 1;
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 1;
    else break;
    c = c * 26 + v;
    // Holding the count at 16385 keeps a long run of letters from overflowing. The index returned
    // is then 16384, which cellule() drops.
    if (c > static_cast<long>(kColonnesMax) + 1) c = static_cast<long>(kColonnesMax) + 1;
  }
  return i == 0 ? -1 : c - 1;
}

bool estBlanc(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A cell's column and its text as the range [debut, fin) of tampon_. Offsets stay valid when
// tampon_ grows and moves, which views would not.
struct Cel {
  std::uint32_t col, debut, fin;
};

// Turns reader events into lines in two stages: cellule() adds a closed cell's text to tampon_,
// and ligne() lays the closed row out in sortie_. Rows follow file order; their row numbers are
// not read. The shared strings are held by reference and must outlive the object, which serves for
// one sheet because lire() moves sortie_ out.
class Feuille {
 public:
  explicit Feuille(const Partages& p) : partages_(p) {}

  std::string lire(std::string_view xml) {
    LecteurXml x(xml);
    for (auto e = x.suivant(); e != LecteurXml::FinDocument; e = x.suivant()) {
      if (e == LecteurXml::Debut) debut(x);
      else if (e == LecteurXml::Fin) fin(x.local());
      else if (e == LecteurXml::Texte) texte(x);
    }
    return std::move(sortie_);
  }

 private:
  const Partages& partages_;
  std::string sortie_;
  bool dansLigne_ = false, dansCellule_ = false;
  int dansV_ = 0, dansT_ = 0;
  std::string type_;
  long colCellule_ = -1, derniere_ = -1;
  std::string v_, t_;
  std::vector<Cel> cels_;
  std::string tampon_;

  void debut(const LecteurXml& x) {
    std::string_view l = x.local();
    if (l == "row") {
      dansLigne_ = true;
      cels_.clear();
      tampon_.clear();
      derniere_ = -1;
    } else if (l == "c" && dansLigne_ && !dansCellule_) {
      dansCellule_ = true;
      v_.clear();
      t_.clear();
      type_.clear();
      colCellule_ = -1;
      for (const auto& a : x.attributs()) {
        if (a.nom == "r") colCellule_ = colonne(a.valeur);
        else if (a.nom == "t") type_ = valeur(a.valeur);
      }
      // A cell without a usable reference takes the column after the previous cell, or column 0 at
      // the start of a row, where derniere_ is -1.
      if (colCellule_ < 0) colCellule_ = derniere_ + 1;
      derniere_ = colCellule_;
    } else if (dansCellule_ && l == "v") {
      ++dansV_;
    } else if (dansCellule_ && l == "t") {
      ++dansT_;
    }
  }

  void texte(const LecteurXml& x) {
    if (!dansCellule_) return;
    // Text elsewhere in the cell, such as a formula in `f`, is ignored.
    if (dansV_) x.ajouterTexte(v_);
    else if (dansT_) x.ajouterTexte(t_);
  }

  void fin(std::string_view l) {
    if (l == "v" && dansV_) {
      --dansV_;
    } else if (l == "t" && dansT_) {
      --dansT_;
    } else if (l == "c" && dansCellule_) {
      dansCellule_ = false;
      // Clearing both counts keeps an oddly nested cell from leaving the next one already
      // collecting text.
      dansV_ = dansT_ = 0;
      cellule();
    } else if (l == "row" && dansLigne_) {
      dansLigne_ = false;
      ligne();
    }
  }

  void cellule() {
    if (colCellule_ >= static_cast<long>(kColonnesMax)) return;
    std::string_view texte;
    // For type "s" the `v` text is an index into the shared strings. `chiffre` tells a real 0 from
    // no digits at all; without digits, or with an index out of range, the cell stays empty.
    if (type_ == "s") {
      std::size_t i = 0;
      bool chiffre = false;
      std::string_view v = v_;
      while (!v.empty() && estBlanc(v.front())) v.remove_prefix(1);
      for (char ch : v) {
        if (ch < '0' || ch > '9') break;
        chiffre = true;
        // The ceiling leaves room for one more multiplication by ten, so a very long index cannot
        // wrap round to a valid one.
        i = std::min<std::size_t>(i * 10 + static_cast<std::size_t>(ch - '0'), SIZE_MAX / 20);
      }
      if (chiffre && i < partages_.nombre()) texte = partages_[i];
    } else if (type_ == "inlineStr") {
      texte = t_;
    } else {
      // Other types pass through as stored: a date stays its serial number and a boolean stays 1
      // or 0.
      texte = v_;
    }
    Cel c{static_cast<std::uint32_t>(colCellule_), static_cast<std::uint32_t>(tampon_.size()), 0};
    // Runs of tabs and line breaks become one space, so a cell stays one field.
    while (!texte.empty()) {
      std::size_t k = texte.find_first_of("\t\r\n");
      tampon_.append(texte.substr(0, k));
      if (k == std::string_view::npos) break;
      tampon_ += ' ';
      while (k < texte.size() && (texte[k] == '\t' || texte[k] == '\r' || texte[k] == '\n')) ++k;
      texte.remove_prefix(k);
    }
    // Many cells can name the same long shared string, so a row can outgrow the file's own text.
    // The check comes before the end offset is narrowed to 32 bits.
    if (tampon_.size() > kPlafondOctets) throw Echec("zip", "feuille trop volumineuse");
    c.fin = static_cast<std::uint32_t>(tampon_.size());
    cels_.push_back(c);
  }

  void ligne() {
    bool vide = true;
    for (const auto& c : cels_) {
      for (std::uint32_t k = c.debut; k < c.fin && vide; ++k)
        if (!estBlanc(tampon_[k])) vide = false;
      if (!vide) break;
    }
    // A blank row gives no line at all, so line positions in the result need not match row numbers
    // in the sheet.
    if (vide) return;
    // Cells come in column order; when not, the last one given for a column wins.
    auto avant = [](const Cel& a, const Cel& b) { return a.col < b.col; };
    // The sort must be stable: cells of the same column keep file order, and the loop below skips
    // all but the last of them.
    if (!std::is_sorted(cels_.begin(), cels_.end(), avant)) std::stable_sort(cels_.begin(), cels_.end(), avant);
    long col = 0;
    for (std::size_t k = 0; k < cels_.size(); ++k) {
      if (k + 1 < cels_.size() && cels_[k + 1].col == cels_[k].col) continue;
      const Cel& c = cels_[k];
      // Tabs make up the distance from the last column written: cells in columns 0 and 3 are
      // separated by three, and a first cell in column 2 is preceded by two.
      sortie_.append(static_cast<std::size_t>(static_cast<long>(c.col) - col), '\t');
      sortie_.append(tampon_, c.debut, c.fin - c.debut);
      col = static_cast<long>(c.col);
    }
    sortie_ += '\n';
    // A lone cell in column XFD costs 16383 tabs for a few bytes of XML, so the output needs its
    // own cap.
    if (sortie_.size() > kPlafondOctets) throw Echec("zip", "feuille trop volumineuse");
  }
};

}  // namespace

std::string lireClasseur(std::string_view octets) {
  Archive a(octets);
  // Used when the workbook part, its relationships, the sheet's id or the matching target cannot
  // be found.
  std::string chemin = "xl/worksheets/sheet1.xml";
  const auto* classeur = a.trouver("xl/workbook.xml");
  const auto* relations = a.trouver("xl/_rels/workbook.xml.rels");
  if (classeur && relations) {
    std::string id = premiereFeuille(a.lire(*classeur));
    std::string cible = id.empty() ? "" : cibleRelation(a.lire(*relations), id);
    // A target starting with "/" counts from the archive root, whose entry names have no leading
    // slash; others are relative to "xl/", so "./worksheets/a.xml" becomes "xl/worksheets/a.xml".
    if (!cible.empty() && cible[0] == '/') chemin = cible.substr(1);
    else if (!cible.empty()) chemin = "xl/" + (cible.rfind("./", 0) == 0 ? cible.substr(2) : cible);
  }
  Partages partages;
  // Read before the sheet, whose cells refer to these strings by index. Without this part the
  // table stays empty and nombre() gives 0.
  if (const auto* p = a.trouver("xl/sharedStrings.xml")) partages = lirePartages(a.lire(*p));
  const auto* feuille = a.trouver(chemin);
  if (!feuille) throw Echec("feuille", "la feuille de calcul « " + chemin + " » est absente du classeur");
  std::string lignes = Feuille(partages).lire(a.lire(*feuille));
  // Each row ended with LF; the last one goes, so splitting the result gives no extra empty line.
  if (!lignes.empty()) lignes.pop_back();
  return lignes;
}

}  // namespace qv::tableur
