// The built-in code set (labour grid, supplies, ranges, anti-slip codes and
// colour keys), its classification, and the normalisations of units, types
// and names every import compares with.
#include <algorithm>
#include <array>
#include <cmath>

#include "articles/articles.hpp"
#include "catalogue.hpp"
#include "projet.hpp"
#include "rouleaux.hpp"
#include "texte.hpp"
#include "articles_interne.hpp"

namespace qv::articles {

namespace {

// Builds the table of built-in codes once and offers the text normalisation that imports compare
// with. The builder appends the families to one vector, then fills look-up maps that hold
// positions in that vector rather than copies. Range and colour names are stored folded to plain
// words, and the membrane recogniser folds an article's text the same way before looking for them,
// so a change to the folding affects both sides. After the first use the table is read-only and
// shared by its callers.
bool commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

const char* const kMainOeuvre = "Main d’oeuvre";
const char* const kAccessoires = "Accessoires PVC armé";

void classerMainOeuvre(CodeInterne& c) {
  const std::string& k = c.code;
  bool pro = commence(k, "KV0") || commence(k, "KVPS") || k == "poserail" || commence(k, "posebride") ||
             commence(k, "accSpecial") || commence(k, "goul") || commence(k, "draper");
  c.type = kMainOeuvre;
  c.famille = kMainOeuvre;
  c.sousFamille = pro ? "Pose PVC armé (professionnels)" : "Pose PVC armé";
}

// The first test that succeeds decides, so their order is a rule: a label starting with "PVC
// liquide" wins even if the code is in the felt or fixing list. A supply that no test recognises
// ends in "Fournitures de pose".
void classerFourniture(CodeInterne& c) {
  static const char* const feutres[] = {"Feutre270grs", "FEU350PREM", "FEUTREBAB", "D34550M5", "152890"};
  static const char* const accrochage[] = {"HUNGVERT15CM", "158498", "D41616TB", "rivet", "cheville", "SIKA",
                                           "159761", "HA01HASMB2", "D34310HV-C"};
  const std::string& k = c.code;
  c.type = "Fourniture";
  c.famille = kAccessoires;
  auto dans = [&k](const auto& t) { return std::any_of(std::begin(t), std::end(t), [&k](const char* x) { return k == x; }); };
  if (commence(c.lib, "PVC liquide") || k == "PVCLIQASS" || k == "159156") c.sousFamille = "PVC liquide";
  else if (dans(feutres)) c.sousFamille = "Feutre";
  else if (commence(k, "eco")) c.sousFamille = "Écocontribution";
  else if (dans(accrochage) || commence(c.lib, "Jonc de blocage")) c.sousFamille = "Accrochage";
  else c.sousFamille = "Fournitures de pose";
}

std::string sansMarqueAd(std::string nom) {
  const std::string m = " (antidérapant)";
  for (std::size_t p; (p = nom.find(m)) != std::string::npos;) nom.erase(p, m.size());
  return nom;
}

// Folded, every run of other characters than a-z and 0-9 one space.
std::string motsPlies(const std::string& t) {
  // A separator is only remembered in the loop and written when the next letter or digit arrives,
  // so the result has no space at either end: "a--b 2 " gives "a b 2".
  std::string p = plierTexte(t), r;
  bool blanc = false;
  for (unsigned char ch : p) {
    bool bon = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    if (bon) {
      if (blanc && !r.empty()) r += ' ';
      r += static_cast<char>(ch);
      blanc = false;
    } else {
      blanc = true;
    }
  }
  return r;
}

CodeInterne nouveau(std::string code, std::string lib, std::string unite) {
  CodeInterne c;
  c.code = std::move(code);
  c.lib = std::move(lib);
  c.unite = std::move(unite);
  return c;
}

Referentiel construire() {
  Referentiel R;
  const Catalogue& cat = catalogue();
  // The first entry with a code wins and later ones are dropped silently, so the order of the
  // loops below sets the priority.
  auto ajouter = [&R](CodeInterne c) {
    if (R.index.count(c.code)) return;
    // The size is read before the push, when it equals the slot the entry will take, and the code
    // is copied before the move empties it.
    R.index.emplace(c.code, R.codes.size());
    R.codes.push_back(std::move(c));
  };
  for (const auto& l : lignesTarifs()) {
    CodeInterne c = nouveau(l.code, l.lib, l.unite);
    c.sorte = Sorte::MainOeuvre;
    classerMainOeuvre(c);
    ajouter(std::move(c));
  }
  std::vector<std::string> warns;
  for (const auto& f : lignesFournitures(EntreesFournitures{}, warns)) {
    CodeInterne c = nouveau(f.code, f.lib, f.unite);
    c.sorte = Sorte::Fourniture;
    classerFourniture(c);
    ajouter(std::move(c));
  }
  auto classerMembrane = [](CodeInterne& c, const std::string& gamme) {
    c.type = "Fourniture";
    c.famille = "Membrane PVC armé";
    std::string d = libelleArticleGamme(gamme);
    c.sousFamille = d.empty() ? "Membrane" : d;
  };
  for (const auto& G : cat.gammes) {
    if (G.cle == "autre") continue;
    CodeInterne c = nouveau(cleGamme(G.cle), libelleArticleGamme(G.cle) + ", tous coloris", "m²");
    c.sorte = Sorte::Gamme;
    c.gamme = G.cle;
    classerMembrane(c, G.cle);
    ajouter(std::move(c));
  }
  for (const auto& F : cat.fabs) {
    // A name or a non-empty colour list is enough. The list is a pointer that may be null, hence
    // the test before it is read.
    bool aAd = !F.ad.nom.empty() || (F.ad.col && !F.ad.col->empty());
    if (!aAd || !gammeAd(F.cle).empty()) continue;
    CodeInterne c = nouveau("F_ad_" + F.cle, joindreMots({"Membrane antidérapante", F.marque, F.ad.nom}), "m²");
    c.sorte = Sorte::Antiderapant;
    c.type = "Fourniture";
    c.famille = "Membrane PVC armé";
    c.sousFamille = "Membrane antidérapante";
    ajouter(std::move(c));
  }
  for (const auto& G : cat.gammes) {
    if (G.cle == "autre") continue;
    const Fabricant* F = cat.fab(G.fab);
    GammeReconnue gr;
    gr.id = G.cle;
    gr.plie = motsPlies(sansMarqueAd(G.nom));
    std::string marque = motsPlies(F ? F->marque : "");
    gr.marque1 = marque.substr(0, marque.find(' '));
    gr.aqua = gr.plie.find("aqua") != std::string::npos;
    gr.nLaizes = static_cast<int>(G.laizes.size());
    std::string desc = libelleArticleGamme(G.cle);
    for (const auto& co : *G.col) {
      if (co.nom == "__libre") continue;
      ColorisReconnu cr{co.nom, motsPlies(co.nom), ""};
      cr.synonyme = synonymeFrancais(cr.plie);
      gr.coloris.push_back(cr);
      for (std::size_t i = 0; i < G.laizes.size(); ++i) {
        CodeInterne c;
        c.code = cleColoris(G.cle, co.nom, G.laizes[i]);
        if (c.code.empty()) continue;
        c.sorte = Sorte::Coloris;
        c.gamme = G.cle;
        c.coloris = co.nom;
        c.laize = i == 0 ? "" : G.laizes[i];
        c.rangLaize = static_cast<int>(i);
        c.reference = referenceColoris(G.cle, co.nom, G.laizes[i]);
        c.codeGenere = codeArticleDefaut(c.code);
        c.unite = "m²";
        c.lib = desc + " " + co.nom;
        if (G.laizes.size() > 1) {
          // The replacement works on a copy: "2.05" reads "2,05" in the label while the catalogue
          // keeps its dot. The first width is named too, although its laize field stays empty.
          std::string lz = G.laizes[i];
          std::replace(lz.begin(), lz.end(), '.', ',');
          c.lib += " " + lz + " m";
        }
        classerMembrane(c, G.cle);
        ajouter(std::move(c));
      }
    }
    R.gammes.push_back(std::move(gr));
  }
  // The reverse maps are filled over the finished vector. A generated code shared by two entries
  // keeps the first one, while a reference keeps them all in vector order. References are folded
  // with plier here and with plierTexte when searched, so the two must go on giving the same text.
  for (std::size_t i = 0; i < R.codes.size(); ++i) {
    const CodeInterne& c = R.codes[i];
    if (c.sorte != Sorte::Coloris) continue;
    if (!c.codeGenere.empty()) R.parCodeGenere.emplace(c.codeGenere, i);
    if (!c.reference.empty()) R.parReference[plier(c.reference)].push_back(i);
  }
  return R;
}

}  // namespace

std::string joindreMots(std::initializer_list<std::string> parts) {
  std::string r;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!r.empty()) r += ' ';
    r += p;
  }
  return r;
}

// The whole folded name must match: "grey" and "light grey" both give "gris clair", but "dark
// grey" gives "". Keys must be written as motsPlies returns them.
std::string synonymeFrancais(const std::string& plie) {
  static const std::pair<const char*, const char*> k[] = {
      {"white", "blanc"},           {"sand", "sable"},         {"pale blue", "bleu pale"},
      {"nordic blue", "bleu nordic"}, {"adriatic blue", "bleu adriatique"}, {"caribbean green", "vert caraibes"},
      {"grey", "gris clair"},       {"anthracite", "anthracite"}, {"light grey", "gris clair"},
      {"black", "noir"},            {"green", "vert"},         {"silver", "argent"},
      {"france blue", "bleu france"},
  };
  for (const auto& [a, b] : k)
    if (plie == a) return b;
  return "";
}

std::string motsPliesPublic(const std::string& t) { return motsPlies(t); }

const CodeInterne* Referentiel::trouver(const std::string& code) const {
  auto it = index.find(code);
  return it == index.end() ? nullptr : &codes[it->second];
}

const CodeInterne* Referentiel::coloris(const std::string& gamme, const std::string& nom, int rang) const {
  const Gamme* G = catalogue().gamme(gamme);
  // An empty width list must leave here: clamp would get an upper bound of -1 below its lower
  // bound of 0, which is undefined.
  if (!G || G->laizes.empty()) return nullptr;
  // A rank beyond the last width falls back to the last one: rank 1 on a single-width range gives
  // rank 0.
  std::size_t r = static_cast<std::size_t>(std::clamp(rang, 0, static_cast<int>(G->laizes.size()) - 1));
  return trouver(cleColoris(gamme, nom, G->laizes[r]));
}

const Referentiel& referentiel() {
  // A local static is initialised once even when several threads arrive together. construire must
  // not lead back to this function, since re-entering the initialisation is undefined.
  static const Referentiel r = construire();
  return r;
}

// Folding works code point by code point, and no byte of a longer UTF-8
// sequence (nor of a broken one) is ASCII: a text folds as its runs of ASCII
// and of other bytes do, one after the other. The 128 ASCII characters are
// folded once, and the general path sees only the other runs (the accented
// letters of a label, most often).
std::string plierTexte(const std::string& t) {
  static const std::array<std::string, 128> ascii = [] {
    std::array<std::string, 128> a;
    for (std::size_t c = 0; c < a.size(); ++c) a[c] = plier(std::string(1, static_cast<char>(c)));
    return a;
  }();
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      r += ascii[c];
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < t.size() && static_cast<unsigned char>(t[j]) >= 0x80) ++j;
    r += plier(t.substr(i, j - i));
    i = j;
  }
  return r;
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  auto blanc = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  // Blanks and no-break spaces can alternate, so both ends are tried again until a pass removes
  // nothing. The no-break space takes two bytes in UTF-8, and the length tests keep the ends from
  // crossing.
  for (bool encore = true; encore;) {
    encore = false;
    if (a < b && blanc(static_cast<unsigned char>(s[a]))) ++a, encore = true;
    else if (b - a >= 2 && s.compare(a, 2, "\xC2\xA0") == 0) a += 2, encore = true;
    if (b > a && blanc(static_cast<unsigned char>(s[b - 1]))) --b, encore = true;
    else if (b - a >= 2 && s.compare(b - 2, 2, "\xC2\xA0") == 0) b -= 2, encore = true;
  }
  return s.substr(a, b - a);
}

std::string normaliserUnite(const std::string& u) {
  std::string p;
  // Dots and blanks are dropped anywhere in the text, so "m 2" and "m2." both reach "m2" and give
  // "m²".
  for (unsigned char ch : plier(u))
    if (ch != '.' && ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') p += static_cast<char>(ch);
  static const std::vector<std::pair<const char*, std::vector<const char*>>> table = {
      {"m²", {"m2", "m²", "mc", "metrecarre", "metrescarres", "mq", "sqm", "qm"}},
      {"ml", {"ml", "m", "mlin", "metre", "metres", "metrelineaire", "metreslineaires", "lm", "lfm"}},
      {"u", {"u", "un", "unite", "unites", "pce", "pces", "piece", "pieces", "pc", "pcs", "ea", "st", "stk", "ud", "uds", "pz"}},
      {"forfait", {"forfait", "forf", "ft", "fft", "ff", "f", "lot", "ens", "ensemble", "pauschal"}},
      {"km", {"km", "kms"}},
      {"marche", {"marche", "marches"}},
      {"plaque", {"plaque", "plaques"}},
      {"h", {"h", "heure", "heures", "hr", "std"}},
  };
  for (const auto& [norme, formes] : table)
    for (const char* f : formes)
      if (p == f) return norme;
  return trim(u);
}

std::string normaliserType(const std::string& t) {
  std::string p = plier(t);
  if (p.find("main") != std::string::npos) return "Main d’oeuvre";
  if (p.find("negoce") != std::string::npos) return "Négoce";
  if (p.find("fourniture") != std::string::npos) return "Fourniture";
  return trim(t);
}

double arrondi4(double x) {
  if (!std::isfinite(x)) return 0;
  // Adding one half before floor sends ties upwards: 1.23456 becomes 12345.6, then 12346 and
  // 1.2346.
  double r = std::floor(x * 10000 + 0.5) / 10000;
  return r == 0 ? 0 : r;
}

namespace {

// Whole words are matched through the spaces around them, so the text must come padded with a
// space at each end, or a name at its start or end is missed. An empty name, such as an absent
// synonym, never matches.
bool motsDans(const std::string& texte, const std::string& mots) {
  return !mots.empty() && texte.find(" " + mots + " ") != std::string::npos;
}

}  // namespace

// A scan rather than a regular expression: it runs on every imported row, and
// the standard library's matcher cost more than the rest of the import.
bool mentionne2m(std::string_view t) {
  auto chiffre = [&t](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  auto suivi = [&t](std::size_t i, std::string_view mot) { return t.substr(i, mot.size()) == mot; };
  for (std::size_t i = t.find('2'); i != std::string_view::npos; i = t.find('2', i + 1)) {
    if (i > 0 && chiffre(i - 1)) continue;
    std::size_t k = i + 1;
    if (k < t.size() && t[k] == ' ') ++k;
    // "2m" and "2 m" are accepted, but a digit after the m is not, so "2m2" names no width.
    if (k < t.size() && (t[k] == 'm' || t[k] == 'M') && !chiffre(k + 1)) return true;
    // "205" and "2,05" match, while "2050" fails on the digit that follows. i + 1 is at most the
    // text's length, so substr cannot throw.
    for (std::string_view reste : {",05", ".05", "05"})
      if (suivi(i + 1, reste) && !chiffre(i + 1 + reste.size())) return true;
  }
  return false;
}

std::string membraneDe(const std::string& texte, const std::string& codeFournisseur, const std::string& codeArticle) {
  const Referentiel& R = referentiel();
  bool deuxM = mentionne2m(codeArticle + " " + texte);
  std::string cf = trim(codeFournisseur);
  if (!cf.empty()) {
    auto it = R.parReference.find(plierTexte(cf));
    if (it != R.parReference.end()) {
      const CodeInterne& c = R.codes[it->second.front()];
      if (deuxM) {
        // The look-up clamps the rank, so a result for rank 1 does not prove that a second width
        // exists; the count of widths does. Without one, the code found by reference is returned.
        const CodeInterne* c2 = R.coloris(c.gamme, c.coloris, 1);
        const Gamme* G = catalogue().gamme(c.gamme);
        if (c2 && G && G->laizes.size() > 1) return c2->code;
      }
      return c.code;
    }
  }
  std::string t = " " + motsPlies(texte) + " ";
  static const char* const indices[] = {"membrane", "pvc arme", "alkor", "aqua", "renolit", "alkorplan", "soprema",
                                        "haogen", "elbe", "delifol", "hydroflex", "cefil", "proflex"};
  // The clues are looked for as pieces of words, so "alkor" also covers "alkorplan". An article
  // with none is refused even if its words match a range and a colour.
  if (std::none_of(std::begin(indices), std::end(indices), [&t](const char* m) { return t.find(m) != std::string::npos; }))
    return "";
  const GammeReconnue* g = nullptr;
  for (const auto& G : R.gammes) {
    if (!motsDans(t, G.plie)) continue;
    if (!(G.marque1.empty() || G.aqua || motsDans(t, G.marque1))) continue;
    // The longest range name wins, and on equal length the first one met stays.
    if (!g || G.plie.size() > g->plie.size()) g = &G;
  }
  if (!g) return "";
  const ColorisReconnu* co = nullptr;
  std::size_t lg = 0;
  for (const auto& c : g->coloris) {
    std::size_t l = 0;
    if (motsDans(t, c.plie)) l = c.plie.size();
    if (motsDans(t, c.synonyme)) l = std::max(l, c.synonyme.size());
    // The longer match wins: in a range with both colours, "light grey" (10 characters) beats
    // "grey" (4), found in the same text.
    if (l > lg) {
      lg = l;
      co = &c;
    }
  }
  if (!co) return "";
  const CodeInterne* k = R.coloris(g->id, co->nom, deuxM && g->nLaizes > 1 ? 1 : 0);
  return k ? k->code : "";
}

}  // namespace qv::articles
