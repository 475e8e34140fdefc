// Import of an article list or a supplier price list: reading the file,
// recognising its format from the header, the three pipelines with their
// reports and rejections, the merge of purchase entries and the automatic
// linking of built-in codes. Nothing is changed unless the import succeeds:
// the caller stores what the result holds only when `ok` is set.
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "articles/articles.hpp"
#include "articles_interne.hpp"
#include "nombres.hpp"
#include "tableur/tableur.hpp"

namespace qv::articles {

namespace tb = qv::tableur;

namespace {

// Passing position 0 to rfind makes it test the start of s and nothing else, so a miss doesn't
// scan the rest of the text.
bool commence(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// A missing key, a null, a boolean or a nested value gives "", so callers can't tell an absent
// member from an empty one. Numbers go through nombreJs, which lets a code or name stored as a
// number still be compared as text.
std::string chaine(const Json& o, const char* k) {
  if (!o.is_object()) return "";
  auto it = o.find(k);
  if (it == o.end()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return nombreJs(it->get<double>());
  return "";
}

// Building a regex with the optimize flag is costly, so the callers keep theirs in static
// constants. The patterns are lower case and unaccented, which is why they are run on headers that
// plies has folded.
std::regex re(const char* motif) { return std::regex(motif, std::regex::ECMAScript | std::regex::optimize); }

bool cherche(const std::string& t, const std::regex& r) { return std::regex_search(t, r); }

// "&nbsp;", "&amp;" and apostrophe entities decoded, runs of white space one space, trimmed.
std::string nettoyer(std::string s) {
  // Most cells are clean already: one look at each byte tells.
  bool propre = s.empty() || (s.front() != ' ' && s.back() != ' ');
  for (std::size_t i = 0; propre && i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Reading s[i + 1] on the last byte is allowed, since a std::string yields '\0' at index
    // size(). The 0xC2 0xA0 pair is the no-break space in UTF-8, which counts as a blank here.
    if (c == '&' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || (c == ' ' && s[i + 1] == ' ') ||
        (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0))
      propre = false;
  }
  if (propre) return s;
  auto remplacer = [&s](const std::string& a, const std::string& b) {
    for (std::size_t p = 0; (p = s.find(a, p)) != std::string::npos; p += b.size()) s.replace(p, a.size(), b);
  };
  remplacer("&nbsp;", " ");
  // This step comes before the apostrophe entities, so "&amp;#39;" becomes "&#39;" and then ’.
  // Replaced text isn't scanned again within one step: "&amp;amp;" ends as "&amp;".
  remplacer("&amp;", "&");
  remplacer("&#039;", "’");
  remplacer("&#39;", "’");
  remplacer("&apos;", "’");
  std::string r;
  bool blanc = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    bool b = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    if (!b && c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
      b = true;
      ++i;
    }
    if (b) {
      blanc = true;
      continue;
    }
    // A run of blanks is only remembered, and is written as one space when a visible byte follows.
    // Leading blanks are dropped because r is still empty, trailing ones because nothing follows:
    // "  a \t b " gives "a b".
    if (blanc && !r.empty()) r += ' ';
    blanc = false;
    r += static_cast<char>(c);
  }
  return r;
}

// First header matching `motif` and not `exclu`; -1 when none.
int colonne(const std::vector<std::string>& h, const std::regex& motif, const std::regex* exclu = nullptr,
            const std::regex* exclu2 = nullptr) {
  for (std::size_t i = 0; i < h.size(); ++i) {
    if (!cherche(h[i], motif)) continue;
    if (exclu && cherche(h[i], *exclu)) continue;
    if (exclu2 && cherche(h[i], *exclu2)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

// Column -1 (header not found) and a row shorter than the header both read as "", so the pipelines
// need no separate test for optional columns.
std::string cellule(const std::vector<std::string>& l, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < l.size() ? l[static_cast<std::size_t>(i)] : std::string();
}

// With `propre` the fields also get their entities decoded and inner blanks collapsed, otherwise
// they are just trimmed. The articles pipeline uses the first mode, the supplier and simple ones
// the second.
std::vector<std::string> champs(const std::string& ligne, char sep, bool propre) {
  std::vector<std::string> c = tb::decouperCsv(ligne, sep);
  for (auto& x : c) x = propre ? nettoyer(std::move(x)) : trim(x);
  return c;
}

std::vector<std::string> plies(const std::vector<std::string>& c) {
  std::vector<std::string> r;
  for (const auto& x : c) {
    // The typographic apostrophe is one character to the header patterns.
    std::string t = plierTexte(nettoyer(x));
    // The apostrophe ’ takes three bytes in UTF-8, while "." in a pattern such as "prix d.?achat"
    // matches a single byte. Without this replacement "prix d’achat" would not be recognised. p
    // need not advance, because the replacement no longer matches.
    for (std::size_t p = 0; (p = t.find("’", p)) != std::string::npos;) t.replace(p, 3, "'");
    r.push_back(std::move(t));
  }
  return r;
}

const char* nomSeparateur(char s) {
  switch (s) {
    case ';': return "point-virgule";
    case '\t': return "tabulation";
    case ',': return "virgule";
    default: return "barre verticale";
  }
}

struct Rejet {
  std::size_t ligne;
  const char* raison;
};

// The total covers all rejections but only the first eight are detailed. With ten, the text opens
// with "10 lignes ignorées :", lists eight lines and ends with "…".
Paragraphe paragrapheRejets(const std::vector<Rejet>& rejets) {
  std::string t = std::to_string(rejets.size()) + " lignes ignorées :";
  Paragraphe p{{t}};
  for (std::size_t i = 0; i < rejets.size() && i < 8; ++i) {
    p.push_back({i ? ", " : " "});
    p.push_back({"ligne " + std::to_string(rejets[i].ligne) + " (" + rejets[i].raison + ")"});
  }
  if (rejets.size() > 8) p.push_back({"…"});
  return p;
}

Paragraphe texte(const std::string& t) { return Paragraphe{{t}}; }

// Accepts a null pointer, so the result of Referentiel::trouver can be passed directly. Colours
// are refused, as are supplies whose code starts with "eco".
bool estOrdonnable(const CodeInterne* c) {
  if (!c) return false;
  if (c->sorte == Sorte::Gamme || c->sorte == Sorte::Antiderapant) return true;
  return c->sorte == Sorte::Fourniture && !commence(c->code, "eco");
}

// ---- The supplier record being merged into ----------------------------------
struct Fusion {
  // A repaired copy of the caller's record. The merge works on this copy, and the pipelines move
  // it into the result at the end, so the caller's own record isn't altered during an import.
  Json record;
  std::unordered_map<std::string, std::string> parNom;  // folded trimmed name -> id
  std::vector<std::string> crees;                       // ids created by this import
  // Ids supplied by the caller, handed out in order by nouvelId. They are used without comparison
  // with the ids in the record, so they must be unused ones.
  std::vector<std::string> ids;
  std::size_t prochainId = 0;
  // Entries left alone because they carry a roll tariff although the file gives different data for
  // them.
  int proteges = 0;
  std::unordered_map<std::string, std::string> parNomBrut;  // name as written -> id

  // emplace keeps the first id when two stored suppliers fold to the same name, so purchases under
  // that name all go to the supplier listed first.
  Fusion(const Json& r, std::vector<std::string> pool) : record(reparerFournisseurs(r)), ids(std::move(pool)) {
    for (const auto& s : record["liste"]) {
      std::string cle = trim(plierTexte(chaine(s, "nom")));
      parNom.emplace(cle, chaine(s, "id"));
    }
  }

  // Once the pool is used up, ids are built from its first one and the running counter: with the
  // pool "a", "b" the calls give "a", "b", "a-2", "a-3". An empty pool gives "f-0", "f-1".
  std::string nouvelId() {
    std::string base = prochainId < ids.size() ? ids[prochainId] : (ids.empty() ? "f" : ids.front()) + "-" + std::to_string(prochainId);
    ++prochainId;
    return base;
  }

  // Looks up the name exactly as written before folding it, since the same supplier returns on
  // many rows. Different spellings get their own entry here but reach the same id when they fold
  // alike.
  std::string fournisseur(const std::string& nom) {
    auto vu = parNomBrut.find(nom);
    if (vu != parNomBrut.end()) return vu->second;
    std::string id = fournisseurPlie(nom);
    parNomBrut.emplace(nom, id);
    return id;
  }

  // Creates the supplier if its folded name is unknown, with blank contact details for the user to
  // complete. The new name goes into parNom at once, otherwise the next row with another spelling
  // of it would create a duplicate.
  std::string fournisseurPlie(const std::string& nom) {
    std::string cle = trim(plierTexte(nom));
    auto it = parNom.find(cle);
    if (it != parNom.end()) return it->second;
    std::string id = nouvelId();
    record["liste"].push_back(Json{{"id", id}, {"nom", nom}, {"contact", ""}, {"adr", ""}, {"ville", ""}, {"tel", ""}, {"mail", ""}});
    parNom.emplace(cle, id);
    crees.push_back(id);
    return id;
  }

  // Numbers are compared as doubles, so a stored integer 12 equals a 12.0 read from the file. A
  // number and "" remain different.
  static bool memeValeur(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    return a == b;
  }

  // The purchase entries of `cle` in the record's "art", made empty if new.
  Json& entreesDe(const std::string& cle) { return record["art"][cle]; }

  // Keeps one entry per supplier under each article: a matching entry is replaced whole, an
  // unknown supplier's is appended. `garderConditionnement` is for files that carry no packaging,
  // where the stored "cd" must survive the replacement.
  void fusionner(const std::string& cle, const std::string& nom, Json entree, bool garderConditionnement) {
    std::string f = fournisseur(nom);
    entree["f"] = f;
    Json& liste = entreesDe(cle);
    // Indexing a new key in "art" creates a null value, which becomes an empty array here before
    // it is walked.
    if (!liste.is_array()) liste = Json::array();
    for (auto& e : liste) {
      if (chaine(e, "f") != f) continue;
      // An entry with a roll tariff is not overwritten. It is counted in `proteges` only if code,
      // unit, packaging or price differ, so importing the same file again doesn't report entries
      // that already agree.
      if (e.contains("tarifRouleau") && e["tarifRouleau"].is_object()) {
        // The packaging the entry would have after a merge. When the stored one is to be kept, it
        // is compared with itself and so can't count as a difference.
        Json cdNeuf = garderConditionnement ? (e.contains("cd") ? e["cd"] : Json("")) : entree["cd"];
        bool differe = chaine(e, "code") != chaine(entree, "code") || chaine(e, "u") != chaine(entree, "u") ||
                       !memeValeur(e.contains("cd") ? e["cd"] : Json(""), cdNeuf) ||
                       !memeValeur(e.contains("pa") ? e["pa"] : Json(0), entree["pa"]);
        if (differe) ++proteges;
        return;
      }
      // Must come before the move on the next line, which discards the stored entry and its "cd".
      if (garderConditionnement) entree["cd"] = e.contains("cd") ? e["cd"] : Json("");
      e = std::move(entree);
      return;
    }
    liste.push_back(std::move(entree));
  }
};

// ---- Reading ----------------------------------------------------------------
struct Lecture {
  // When `erreur` is set the lines may be partial, so importer tests the error before it looks at
  // them.
  std::vector<std::string> lignes;
  std::string enc;  // "UTF-8", "Windows-1252", "XLSX"
  std::string erreur;
};

bool finitPar(std::string n, const char* s) {
  // Only the name is lowered, so the suffix passed in must already be lower case. The unsigned
  // char parameter matters because std::tolower is undefined for negative values, which accented
  // bytes can give.
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::string x(s);
  return n.size() >= x.size() && n.compare(n.size() - x.size(), x.size(), x) == 0;
}

// What trim() would leave empty.
bool vide(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') continue;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

Lecture lire(const Fichier& f) {
  Lecture l;
  // A zip archive starts with "PK" and a small control byte, so a workbook is recognised whatever
  // its extension. Text that merely begins with "PK" isn't caught: a letter or even a tab (9) in
  // third place fails the test.
  bool zip = f.octets.size() >= 4 && f.octets[0] == 'P' && f.octets[1] == 'K' && f.octets[2] < 9;
  if (finitPar(f.nom, ".xlsx") || zip) {
    try {
      std::string t = tb::lireClasseur(f.octets);
      std::size_t a = 0;
      // `a` may equal t.size() when the text ends in a newline. The last slice is then empty, gets
      // dropped as blank, and the missing newline ends the loop.
      while (a <= t.size() && !t.empty()) {
        std::size_t b = t.find('\n', a);
        std::string_view ligne = std::string_view(t).substr(a, b == std::string::npos ? std::string::npos : b - a);
        if (!vide(ligne) && ligne.find_first_not_of('\t') != std::string_view::npos) l.lignes.emplace_back(ligne);
        if (b == std::string::npos) break;
        a = b + 1;
      }
      l.enc = "XLSX";
    } catch (...) {
      l.erreur = "Ce fichier Excel n’a pas pu être lu. Enregistrez-le au format .xlsx, ou en CSV, puis réessayez.";
    }
    return l;
  }
  tb::TexteLu t = tb::lireTexte(f.octets);
  l.lignes = std::move(t.lignes);
  l.enc = t.windows1252 ? "Windows-1252" : "UTF-8";
  return l;
}

// Reverse look-up: article code -> first built-in code linked to it, in `codes` order.
std::unordered_map<std::string, std::string> inverserCodes(const Json& codes) {
  std::unordered_map<std::string, std::string> r;
  if (!codes.is_object()) return r;
  for (auto it = codes.begin(); it != codes.end(); ++it)
    if (it.value().is_string()) r.emplace(it.value().get<std::string>(), it.key());
  return r;
}

// A blank cell and an unreadable one both give nullopt. A caller that must tell them apart has to
// look at the cell text too, as importerFournisseurs does.
std::optional<double> prix(const std::string& s) {
  if (trim(s).empty()) return std::nullopt;
  return tb::lireDecimal(s);
}

// ---- Articles format ----------------------------------------------------------
struct ColonnesArticles {
  // Index of each column in the header, -1 when the file doesn't have it.
  int code = -1, lib = -1, u = -1, pv = -1, pa = -1, coef = -1, fourn = -1, codeF = -1, type = -1, fam = -1, sfam = -1,
      interne = -1, actif = -1;
};

ColonnesArticles colonnesArticles(const std::vector<std::string>& h) {
  ColonnesArticles c;
  static const std::regex rCode = re("^code (de l.?)?article$|^code article$|^votre code article$|^reference$|^ref(\\.|erence)? article$");
  // The exclusion keeps headers such as "libelle compte" or "designation fournisseur" from being
  // taken for the article's own label.
  static const std::regex rLib = re("^libelle|^designation|^intitule"), xLib = re("compte|fournisseur");
  static const std::regex rU = re("^unite");
  // "prix de vente ttc" matches the first pattern and is then refused by the second, so the search
  // goes on to a later column such as "prix de vente ht".
  static const std::regex rPv = re("prix de l.?article ht|^prix (de )?vente|^prix ht$|^pu ht$|^prix unitaire ht$"), xPv = re("mini|ttc|achat");
  // The supplier name needs the whole header to be "fournisseur" or "fournisseurs". That leaves
  // "code fournisseur" to the pattern for the supplier's article code.
  static const std::regex rPa = re("prix d.?achat|^pa ht$"), rCoef = re("^coef"), rF = re("^fournisseurs?$");
  static const std::regex rCodeF = re("^code fournisseur|code article fournisseur|^ref(erence)? fournisseur");
  static const std::regex rType = re("type d.?article|^type$"), rFam = re("^famille$"), rSfam = re("^sous.?famille$");
  static const std::regex rInt = re("quilventaro|tovelisk"), rActif = re("article actif|^actif$");
  c.code = colonne(h, rCode);
  c.lib = colonne(h, rLib, &xLib);
  c.u = colonne(h, rU);
  c.pv = colonne(h, rPv, &xPv);
  c.pa = colonne(h, rPa);
  c.coef = colonne(h, rCoef);
  c.fourn = colonne(h, rF);
  c.codeF = colonne(h, rCodeF);
  c.type = colonne(h, rType);
  c.fam = colonne(h, rFam);
  c.sfam = colonne(h, rSfam);
  c.interne = colonne(h, rInt);
  c.actif = colonne(h, rActif);
  return c;
}

// A code and a price are not enough, since a simple list has those too. "code
// article;libelle;unite;prix ht" fails for lack of a purchase price, supplier, sub-family or type
// column, and goes on to the other formats.
bool formatArticles(const ColonnesArticles& c) {
  return c.code >= 0 && (c.pa >= 0 || c.fourn >= 0 || c.sfam >= 0 || c.type >= 0) && (c.pv >= 0 || c.pa >= 0);
}

// `nouvelle` must have its index filled, and the links read from the file must already be in
// `liens.codes`, because lierAutomatiquement tries those first.
void finirImport(ResultatImport& r, const Liste& nouvelle, Liens& liens) {
  r.lies = lierAutomatiquement(nouvelle, liens);
}

// Works in two stages: the loop over the rows collects articles, links and purchases without
// touching the result's data, then links and supplier record are updated if at least one article
// was read. `liens` and the supplier record are copies, so an early return leaves the inputs as
// they were.
void importerArticles(const Fichier& f, const Lecture& lu, const Liens& liensIn, const Json& fournIn, ResultatImport& r) {
  const Referentiel& R = referentiel();
  // The minimum of 4 fields and the cleaning mode must stay the same as in importer. Otherwise the
  // header could split differently here and the columns would not be those that got the format
  // recognised.
  char sep = detecterSeparateur(lu.lignes, 4);
  std::vector<std::string> h = plies(champs(lu.lignes[0], sep, true));
  ColonnesArticles c = colonnesArticles(h);
  Liens liens = liensIn;
  auto inverse = inverserCodes(liens.codes);
  Liste nl;
  nl.date = f.date;
  nl.fichier = f.nom;
  nl.enc = "articles";
  std::unordered_set<std::string> liesIci;  // built-in codes linked by this file
  std::vector<std::pair<std::string, std::string>> liensFichier;
  std::vector<Rejet> rejets;
  int inactifs = 0;
  struct Achat {
    std::string cle, nom;
    Json entree;
  };
  std::vector<Achat> achats;
  // Folded names, used for the supplier count in the report, so two spellings of one name count
  // once.
  std::set<std::string> nomsFournisseurs;
  std::unordered_set<std::string> nomsVus;  // as written, each folded once
  // A list names a handful of types, each normalised once.
  std::unordered_map<std::string, std::string> types;
  auto typeNormalise = [&types](const std::string& t) -> const std::string& {
    auto it = types.find(t);
    if (it == types.end()) it = types.emplace(t, normaliserType(t)).first;
    return it->second;
  };
  for (std::size_t i = 1; i < lu.lignes.size(); ++i) {
    std::vector<std::string> l = champs(lu.lignes[i], sep, true);
    std::size_t numero = i + 1;
    // Only an explicit "non" drops the row. A blank or any other value counts as active.
    if (c.actif >= 0 && plierTexte(cellule(l, c.actif)) == "non") {
      ++inactifs;
      continue;
    }
    std::string code = cellule(l, c.code), lib = cellule(l, c.lib), u = cellule(l, c.u);
    std::string fourn = cellule(l, c.fourn), codeF = cellule(l, c.codeF);
    std::string type = typeNormalise(cellule(l, c.type));
    std::string fam = cellule(l, c.fam), sfam = cellule(l, c.sfam);
    std::optional<double> pa = prix(cellule(l, c.pa)), pv = prix(cellule(l, c.pv)), coef = prix(cellule(l, c.coef));
    // Without a sale price, purchase price times coefficient stands in, rounded to two decimals: 8
    // × 1.257 = 10.056, times 100 plus 0.5 is 1006.1, floored to 1006, hence 10.06.
    if (!pv && pa && coef && *coef > 0) pv = std::floor(*pa * *coef * 100 + 0.5) / 100;
    // Built-in code of the row.
    const CodeInterne* bi = R.trouver(cellule(l, c.interne));
    if (!bi && !code.empty()) bi = R.trouver(code);
    if (!bi && !code.empty()) {
      auto it = inverse.find(code);
      if (it != inverse.end()) bi = R.trouver(it->second);
    }
    if (!bi && !code.empty()) {
      auto it = R.parCodeGenere.find(code);
      if (it != R.parCodeGenere.end()) bi = &R.codes[it->second];
    }
    // Labour rows are left out of the word search, since their label can mention a membrane
    // without the row being one.
    if (!bi && type != "Main d’oeuvre") {
      std::string cle = membraneDe(joindreMots({fam, sfam, lib}), codeF, code);
      if (!cle.empty()) bi = R.trouver(cle);
    }
    // Such a row names a built-in code but brings no price, no supplier and no article code of its
    // own. It is passed over without a rejection. If it went on, it could enter the list at price
    // 0 and be linked.
    if (bi && !pv && fourn.empty() && (code.empty() || (bi->sorte == Sorte::Coloris && code == bi->codeGenere))) continue;
    if (code.empty() && bi) code = bi->code;
    if (code.empty()) {
      // A row with neither code, label nor supplier reference is taken as blank and isn't
      // reported.
      if (!lib.empty() || !codeF.empty()) rejets.push_back({numero, "code manquant"});
      continue;
    }
    if (!pv && bi && bi->sorte == Sorte::Coloris) {
      // A colour without a price takes the tariff of its range, stored under "F_" and the range
      // name. `liens.tarifs` still holds the caller's values here, as linking runs after the loop.
      // Blank text is ignored so that it doesn't become a price.
      std::string k = "F_" + bi->gamme;
      if (liens.tarifs.is_object() && liens.tarifs.contains(k)) {
        const Json& v = liens.tarifs[k];
        if (v.is_number()) pv = v.get<double>();
        else if (v.is_string() && !trim(v.get<std::string>()).empty()) pv = lireNombre(v);
      }
    }
    // The first row for a code defines the article. A later row with the same code isn't rejected
    // and still reaches the purchase step below, so an article repeated once per supplier keeps
    // all its suppliers.
    if (!nl.index.count(code)) {
      // A missing price is accepted if the row has a built-in code, and the article is then listed
      // at 0.
      if (!pv && !bi) {
        rejets.push_back({numero, "prix illisible"});
        continue;
      }
      std::string chemin = fam.empty() ? sfam : sfam.empty() ? fam : fam + " › " + sfam;
      nl.index.emplace(code, nl.items.size());
      nl.items.push_back(Article{code, lib.empty() ? code : lib, u, arrondi4(pv.value_or(0)), type, chemin});
    }
    // The first row that resolves to a built-in code gets the link, and later rows for it don't
    // replace it.
    if (bi && !liesIci.count(bi->code)) {
      liesIci.insert(bi->code);
      liensFichier.emplace_back(bi->code, code);
    }
    // Purchases are filed under the built-in code when there is one, else under the article code.
    // "f" is filled in by fusionner once the supplier's id is known, and "cd" stays blank because
    // this format has no packaging column.
    if (!fourn.empty() && type != "Main d’oeuvre") {
      std::string nom = nomFournisseur(fourn);
      if (nomsVus.insert(nom).second) nomsFournisseurs.insert(trim(plierTexte(nom)));
      Json e{{"f", ""}, {"code", codeF}, {"lib", lib}, {"u", u}, {"cd", ""}, {"pa", arrondi4(pa.value_or(0))}};
      achats.push_back({bi ? bi->code : code, nom, std::move(e)});
    }
  }
  r.format = "articles";
  if (nl.items.empty()) {
    r.rapport.push_back(Paragraphe{{"Aucun article lisible dans « "}, {f.nom, true}, {" »."}});
    return;
  }
  // Links from the file replace stored ones for the same built-in code. This must precede
  // finirImport, which would otherwise link through the old codes.
  for (const auto& [b, a] : liensFichier) liens.codes[b] = a;
  finirImport(r, nl, liens);
  Fusion fu(fournIn, f.ids);
  // True asks for the stored packaging to be kept, since the blank "cd" of these entries only
  // means the file doesn't give it.
  for (auto& a : achats) fu.fusionner(a.cle, a.nom, std::move(a.entree), true);
  // If the chosen supplier is blank or no longer in the list, the first supplier takes its place,
  // so that cmdF refers to an existing one.
  if (!fu.record["liste"].empty() && (liens.cmdF.empty() || !std::any_of(fu.record["liste"].begin(), fu.record["liste"].end(), [&](const Json& s) { return chaine(s, "id") == liens.cmdF; })))
    liens.cmdF = chaine(fu.record["liste"][0], "id");
  // Report.
  std::set<std::string> familles;
  // Articles of other types, or with none, count only in the total, so these three figures may add
  // up to less than it.
  int mo = 0, fo = 0, ne = 0;
  for (const auto& a : nl.items) {
    if (!a.fam.empty()) familles.insert(a.fam);
    if (a.t == "Main d’oeuvre") ++mo;
    else if (a.t == "Fourniture") ++fo;
    else if (a.t == "Négoce") ++ne;
  }
  int colorisLies = 0;
  for (const auto& [b, a] : liensFichier)
    if (const CodeInterne* ci = R.trouver(b); ci && ci->sorte == Sorte::Coloris) ++colorisLies;
  Paragraphe p;
  p.push_back({std::to_string(nl.items.size()) + " articles importés"});
  if (!familles.empty()) p.push_back({" (" + std::to_string(familles.size()) + " familles)"});
  p.push_back({". "});
  p.push_back({std::to_string(mo) + " main d’oeuvre, " + std::to_string(fo) + " fournitures, " + std::to_string(ne) + " négoce."});
  p.push_back({" " + std::to_string(r.lies) + " articles de Tovelisk liés, dont " + std::to_string(colorisLies) + " coloris de membrane."});
  p.push_back({" " + std::to_string(achats.size()) + " références d’achat chez " + std::to_string(nomsFournisseurs.size()) + " fournisseur(s)"});
  if (!fu.crees.empty())
    p.push_back({", dont " + std::to_string(fu.crees.size()) + " nouveau(x) : complétez leurs coordonnées dans Commande fournisseur"});
  p.push_back({"."});
  r.rapport.push_back(p);
  if (inactifs) r.rapport.push_back(texte(std::to_string(inactifs) + " articles inactifs ignorés."));
  // Position in the report after the summary and the inactive count, but before rejections and
  // kept tariffs. It has to be taken at this point, before those paragraphs are added.
  r.placeStockage = static_cast<int>(r.rapport.size());
  if (!rejets.empty()) r.rapport.push_back(paragrapheRejets(rejets));
  if (fu.proteges) r.rapport.push_back(texte(std::to_string(fu.proteges) + " tarif(s) au rouleau conservé(s). Modifiez-les dans la fiche fournisseur."));
  // Linking needed only the index, which the loop filled. This adds the folded texts that chercher
  // reads, and has to run before the list is moved into the result.
  nl.indexer();
  r.ok = true;
  r.listeChangee = true;
  r.liste = std::move(nl);
  r.fournisseurs = std::move(fu.record);
  r.liens = std::move(liens);
  r.protege = fu.proteges;
  r.rejets = static_cast<int>(rejets.size());
  r.nouveaux = static_cast<int>(fu.crees.size());
  r.entrees = static_cast<int>(achats.size());
}

// ---- Supplier-file format --------------------------------------------------------
const std::regex& rProduit() {
  static const std::regex r = re("quilventaro|tovelisk");
  return r;
}

// Needs a column naming the product and one naming a supplier, though a single header may do both.
// A header such as "votre code" or "your item" rules the format out.
bool formatFournisseurs(const std::vector<std::string>& h) {
  static const std::regex f = re("fournisseur|supplier|lieferant|proveedor|fornitore");
  static const std::regex x = re("votre code|your item|ihr artikel|su codigo|vostro codice");
  bool p = false, fo = false, ex = false;
  for (const auto& c : h) {
    p = p || cherche(c, rProduit());
    fo = fo || cherche(c, f);
    ex = ex || cherche(c, x);
  }
  return p && fo && !ex;
}

// Updates purchase entries alone: the article list isn't touched, and a row counts only if its
// built-in code is known and can be ordered.
void importerFournisseurs(const Fichier& f, const Lecture& lu, const Liens& liensIn, const Json& fournIn, ResultatImport& r) {
  const Referentiel& R = referentiel();
  r.format = "fournisseurs";
  char sep = detecterSeparateur(lu.lignes, 5);
  std::vector<std::string> h = plies(champs(lu.lignes[0], sep, false));
  static const std::regex rCode = re("(code|codigo|codice)"), rF = re("(fournisseur|supplier|lieferant|proveedor|fornitore)");
  // "code article fournisseur" contains the supplier word but holds a reference. These exclusions
  // make the search pass over it to the column with the name.
  static const std::regex xF = re("(code|cod|ref|designation|description|bezeichnung|descripcion|descrizione)");
  static const std::regex rCodeF = re("(code|codigo|codice|ref|cod)");
  static const std::regex rLib = re("(designation|description|bezeichnung|descripcion|descrizione|libelle)");
  static const std::regex rU = re("(unite|unit|einheit|unidad|unita)");
  static const std::regex rCd = re("(conditionnement|pack|verpackung|envase|confezione)");
  static const std::regex rPrix = re("(prix|price|preis|precio|prezzo)");
  int cInt = -1;
  for (std::size_t i = 0; i < h.size(); ++i)
    if (cherche(h[i], rProduit()) && cherche(h[i], rCode)) {
      cInt = static_cast<int>(i);
      break;
    }
  int cF = colonne(h, rF, &rProduit(), &xF), cCodeF = colonne(h, rCodeF, &rProduit());
  int cLib = colonne(h, rLib, &rProduit()), cU = colonne(h, rU, &rProduit()), cCd = colonne(h, rCd), cPrix = colonne(h, rPrix);
  // Only these three columns are required. The others read as "" when absent.
  if (cInt < 0 || cF < 0 || cPrix < 0) {
    r.rapport.push_back(texte("Fichier non reconnu : partez du modèle (colonnes code Tovelisk, fournisseur, code article fournisseur, prix d’achat HT)."));
    return;
  }
  std::vector<Rejet> rejets;
  Fusion fu(fournIn, f.ids);
  int n = 0;
  for (std::size_t i = 1; i < lu.lignes.size(); ++i) {
    std::vector<std::string> l = champs(lu.lignes[i], sep, false);
    std::size_t numero = i + 1;
    std::string bi = cellule(l, cInt), nom = cellule(l, cF), codeF = cellule(l, cCodeF), px = cellule(l, cPrix);
    // A row where just the built-in code is filled, as in a template completed in part, is skipped
    // without being reported.
    if (nom.empty() && codeF.empty() && px.empty()) continue;
    if (bi.empty()) { rejets.push_back({numero, "code Tovelisk manquant"}); continue; }
    if (!estOrdonnable(R.trouver(bi))) { rejets.push_back({numero, "code Tovelisk inconnu"}); continue; }
    if (nom.empty()) { rejets.push_back({numero, "fournisseur manquant"}); continue; }
    std::optional<double> pa = prix(px);
    // A blank price is accepted and stored as 0, while text that can't be read as a number rejects
    // the row.
    if (!px.empty() && !pa) { rejets.push_back({numero, "prix illisible"}); continue; }
    // A blank, unreadable or zero packaging is stored as "" and doesn't reject the row.
    std::optional<double> cd = prix(cellule(l, cCd));
    Json e{{"f", ""}, {"code", codeF}, {"lib", cellule(l, cLib)}, {"u", cellule(l, cU)},
           {"cd", cd && *cd != 0 ? Json(*cd) : Json("")}, {"pa", arrondi4(pa.value_or(0))}};
    // False lets the file decide the packaging: a blank cell clears the value stored before.
    fu.fusionner(bi, nom, std::move(e), false);
    ++n;
  }
  Liens liens = liensIn;
  if (!fu.record["liste"].empty() && liens.cmdF.empty()) liens.cmdF = chaine(fu.record["liste"][0], "id");
  Paragraphe p{{std::to_string(n) + " références fournisseur importées."}};
  if (!fu.crees.empty())
    p.push_back({" " + std::to_string(fu.crees.size()) + (fu.crees.size() == 1 ? " nouveau fournisseur" : " nouveaux fournisseurs") +
                 " : complétez leurs coordonnées ci-dessous."});
  r.rapport.push_back(p);
  if (fu.proteges) r.rapport.push_back(texte(std::to_string(fu.proteges) + " tarif(s) au rouleau conservé(s). Modifiez-les dans la fiche fournisseur."));
  if (!rejets.empty()) r.rapport.push_back(paragrapheRejets(rejets));
  // One merged row is enough for success. The other fields are filled in either case, so the
  // caller has to rely on `ok`.
  r.ok = n > 0;
  r.fournisseurs = std::move(fu.record);
  r.liens = std::move(liens);
  r.protege = fu.proteges;
  r.rejets = static_cast<int>(rejets.size());
  r.nouveaux = static_cast<int>(fu.crees.size());
  r.entrees = n;
}

// ---- Simple list format -----------------------------------------------------------
void importerSimple(const Fichier& f, const Lecture& lu, const Liens& liensIn, ResultatImport& r) {
  const Referentiel& R = referentiel();
  r.format = "simple";
  char sep = detecterSeparateur(lu.lignes, 3);
  std::vector<std::string> premiere = champs(lu.lignes[0], sep, false);
  std::vector<std::string> h = plies(premiere);
  static const std::regex rEntete = re(
      "^(code|codigo|codice|ref|reference|referencia|riferimento|article|artikel|articolo|articulo|art\\b|designation|libelle|"
      "description|descripcion|descrizione|bezeichnung|unite|unit|einheit|unidad|unita|prix|pu\\b|tarif|price|preis|precio|prezzo)");
  // A header word alone doesn't settle it, because data can start with one too. In "article
  // 7;planche;u;12" the last cell is a number, so the line is read as an article.
  bool entete = std::any_of(h.begin(), h.end(), [](const std::string& c) { return cherche(c, rEntete); }) &&
                !(premiere.empty() ? false : tb::lireDecimal(premiere.back()).has_value());
  // Positions for a file without a header: code, label, price with three columns, and code, label,
  // unit, price otherwise.
  int cCode = 0, cLib = 1, cU = -1, cPrix = -1, cInt = -1;
  if (entete) {
    static const std::regex rC = re("^(code|codigo|codice|ref|reference|referencia|riferimento|article|artikel|articolo|articulo|art\\b)");
    static const std::regex rL = re("^(designation|libelle|description|intitule|nom|desc|label|bezeichnung|denominacion|descrizione)");
    static const std::regex rU = re("^(unite|u$|unit|um|einheit|unidad|unita)");
    static const std::regex rP = re("(prix|^pu\\b|^pu |tarif|price|montant|preis|precio|prezzo)");
    static const std::regex rRef = re("(code|codigo|codice|ref)");
    for (std::size_t i = 0; i < h.size(); ++i)
      if (cherche(h[i], rProduit())) { cInt = static_cast<int>(i); break; }
    int c = colonne(h, rC);
    cCode = c >= 0 ? c : 0;
    // The general search may have stopped on the built-in column, so another column with a code
    // word is sought for the article code. If there is none, the built-in column serves as both.
    if (cInt >= 0) {
      cCode = cInt;
      for (std::size_t i = 0; i < h.size(); ++i)
        if (static_cast<int>(i) != cInt && cherche(h[i], rRef)) { cCode = static_cast<int>(i); break; }
    }
    int l = colonne(h, rL);
    cLib = l >= 0 ? l : 1;
    cU = colonne(h, rU);
    int p = colonne(h, rP);
    // Without a recognised price header, the usual position is assumed: the fourth column if there
    // are at least four, else the third.
    cPrix = p >= 0 ? p : (premiere.size() >= 4 ? 3 : 2);
  } else if (premiere.size() == 3) {
    cPrix = 2;
  } else {
    // Lines of one or two columns also come here. Their price cell lies past the end and reads as
    // "".
    cU = 2;
    cPrix = 3;
  }
  Liste nl;
  nl.date = f.date;
  nl.fichier = f.nom;
  nl.enc = lu.enc;
  std::vector<Rejet> rejets;
  std::vector<std::pair<std::string, std::string>> liensFichier;
  // Without a header, the first line is an article too and must not be skipped.
  for (std::size_t i = entete ? 1 : 0; i < lu.lignes.size(); ++i) {
    std::vector<std::string> l = champs(lu.lignes[i], sep, false);
    std::size_t numero = i + 1;
    std::string bi = cInt >= 0 ? cellule(l, cInt) : "";
    std::string code = cellule(l, cCode);
    if (code.empty()) code = bi;
    if (code.empty()) { rejets.push_back({numero, "code manquant"}); continue; }
    std::optional<double> pu = tb::lireDecimal(cellule(l, cPrix));
    if (!pu) { rejets.push_back({numero, "prix illisible"}); continue; }
    // A repeated code is reported here, unlike in the articles format, where a later row can still
    // bring another supplier.
    if (nl.index.count(code)) { rejets.push_back({numero, "code en double, première ligne gardée"}); continue; }
    std::string lib = cellule(l, cLib);
    nl.index.emplace(code, nl.items.size());
    nl.items.push_back(Article{code, lib.empty() ? code : lib, cellule(l, cU), arrondi4(*pu), "", ""});
    if (!bi.empty() && R.trouver(bi)) liensFichier.emplace_back(bi, code);
  }
  if (nl.items.empty()) {
    r.rapport.push_back(Paragraphe{{"Aucun article lisible dans « "}, {f.nom, true}, {" ». Attendu : une ligne par article, code ; désignation ; unité ; prix HT."}});
    return;
  }
  Liens liens = liensIn;
  // Applied in file order, so if two rows name the same built-in code the later one's link
  // remains.
  for (const auto& [b, a] : liensFichier) liens.codes[b] = a;
  finirImport(r, nl, liens);
  Paragraphe p{{std::to_string(nl.items.size()) + " articles importés."}};
  // For a workbook the separator belongs to the text made by lireClasseur, not to the user's file,
  // so it isn't mentioned.
  if (lu.enc != "XLSX") p.push_back({std::string(" Séparateur : ") + nomSeparateur(sep) + "."});
  if (entete) p.push_back({" Ligne d’en-tête reconnue."});
  if (lu.enc == "Windows-1252") p.push_back({" Fichier lu en Windows-1252 car il n’était pas en UTF-8."});
  p.push_back({" " + std::to_string(r.lies) + " lignes du devis liées automatiquement."});
  r.rapport.push_back(p);
  r.placeStockage = static_cast<int>(r.rapport.size());
  if (!rejets.empty()) r.rapport.push_back(paragrapheRejets(rejets));
  nl.indexer();
  r.ok = true;
  r.listeChangee = true;
  r.liste = std::move(nl);
  r.liens = std::move(liens);
  r.rejets = static_cast<int>(rejets.size());
}

}  // namespace

// Read on every row of a list that names suppliers, hence a scan.
std::string nomFournisseur(const std::string& n) {
  auto blanc = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
  // Lowering ASCII letters is enough, since the words it is compared with are plain ASCII.
  auto minuscule = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto prefixe = [&minuscule](std::string_view t, std::string_view mot) {
    if (t.size() < mot.size()) return false;
    for (std::size_t i = 0; i < mot.size(); ++i)
      if (minuscule(t[i]) != mot[i]) return false;
    return true;
  };
  std::size_t f = n.size();
  while (f > 0 && blanc(n[f - 1])) --f;
  // Only a closing role is removed: "Nom (Fournisseur principal)" and "Nom (secondaire)" both give
  // "Nom", while "Nom (Nord)" keeps its brackets.
  if (f == 0 || n[f - 1] != ')') return trim(n);
  std::size_t o = n.rfind('(', f - 1);
  if (o == std::string::npos) return trim(n);
  std::string_view dedans(n.data() + o + 1, f - 1 - (o + 1));
  if (prefixe(dedans, "fournisseur")) {
    // 11 is the length of "fournisseur". A blank must follow it, so "(fournisseurs)" is left as
    // part of the name.
    std::string_view reste = dedans.substr(11);
    if (reste.empty() || !blanc(reste.front())) return trim(n);
    while (!reste.empty() && blanc(reste.front())) reste.remove_prefix(1);
    dedans = reste;
  }
  // Equal length plus a matching prefix means the whole word matches, whatever its case.
  for (std::string_view mot : {"principal", "secondaire"})
    if (dedans.size() == mot.size() && prefixe(dedans, mot)) return trim(n.substr(0, o));
  return trim(n);
}

// The separator that splits the most of the first 30 lines into at least n fields wins. With n =
// 3, "A;B;12,5" gives three fields on ';' but two on ',', so ';' is kept. A tie goes to the
// earlier candidate, and ';' is returned when none fits.
char detecterSeparateur(const std::vector<std::string>& lignes, std::size_t n) {
  const char seps[] = {';', '\t', ',', '|'};
  char meilleur = ';';
  std::size_t max = 0;
  for (char s : seps) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < lignes.size() && i < 30; ++i)
      if (tb::decouperCsv(lignes[i], s).size() >= n) ++k;
    if (k > max) {
      max = k;
      meilleur = s;
    }
  }
  return meilleur;
}

// Must be called again after `items` changes, since `index` holds positions and `plies` runs
// parallel to `items`. If a code occurs twice, the first article stays the one found.
void Liste::indexer() {
  index.clear();
  plies.clear();
  plies.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    index.emplace(items[i].code, i);
    plies.push_back(plierTexte(items[i].code + " " + items[i].lib + " " + items[i].fam));
  }
}

// The pointer leads into `items`, so it must not be used after the list is changed or destroyed.
const Article* Liste::trouver(const std::string& code) const {
  auto it = index.find(code);
  return it == index.end() ? nullptr : &items[it->second];
}

// Tolerates damaged data: a wrong type gives an empty list or field, short entries are completed
// with blanks, and entries with no code or a repeated one are dropped.
Liste lireListe(const Json& stocke) {
  Liste l;
  if (!stocke.is_object()) return l;
  l.date = chaine(stocke, "date");
  l.fichier = chaine(stocke, "fichier");
  l.enc = chaine(stocke, "enc");
  auto it = stocke.find("items");
  if (it == stocke.end() || !it->is_array()) return l;
  for (const auto& a : *it) {
    if (!a.is_array() || a.empty()) continue;
    auto el = [&a](std::size_t i) -> std::string {
      if (i >= a.size()) return "";
      if (a[i].is_string()) return a[i].get<std::string>();
      if (a[i].is_number()) return nombreJs(a[i].get<double>());
      return "";
    };
    Article x{el(0), el(1), el(2), a.size() > 3 ? arrondi4(lireNombre(a[3])) : 0, el(4), el(5)};
    if (x.code.empty() || l.index.count(x.code)) continue;
    l.index.emplace(x.code, l.items.size());
    l.items.push_back(std::move(x));
  }
  l.indexer();
  return l;
}

// The order inside each array is the storage format. lireListe reads the fields back by position,
// so a new field has to go at the end.
Json ecrireListe(const Liste& l) {
  Json items = Json::array();
  for (const auto& a : l.items) items.push_back(Json::array({a.code, a.lib, a.u, a.pu, a.t, a.fam}));
  return Json{{"date", l.date}, {"fichier", l.fichier}, {"enc", l.enc}, {"items", std::move(items)}};
}

// Copies first so that the stored value isn't altered. The temporary selects the overload below,
// so this doesn't call itself.
Json reparerFournisseurs(const Json& stocke) { return reparerFournisseurs(Json(stocke)); }

// Guarantees an array "liste" and an object "art", which Fusion relies on. Without a valid "liste"
// the whole record is replaced by an empty one, while a bad "art" alone is emptied and the
// suppliers are kept.
Json reparerFournisseurs(Json&& stocke) {
  if (!stocke.is_object() || !stocke.contains("liste") || !stocke["liste"].is_array())
    return Json{{"liste", Json::array()}, {"art", Json::object()}};
  Json r = std::move(stocke);
  if (!r.contains("art") || !r["art"].is_object()) r["art"] = Json::object();
  return r;
}

// Members that are missing or of the wrong type are skipped, which leaves the defaults of Liens in
// place.
Liens liensDe(const Json& projet) {
  Liens l;
  if (!projet.is_object()) return l;
  for (auto [k, d] : {std::pair{"codes", &l.codes}, {"tarifs", &l.tarifs}, {"libs", &l.libs}, {"cunits", &l.cunits}})
    if (projet.contains(k) && projet[k].is_object()) *d = projet[k];
  if (projet.contains("cmd") && projet["cmd"].is_object()) l.cmdF = chaine(projet["cmd"], "f");
  return l;
}

// Each built-in code is sought in the list by its stored link, then by its own code, then by its
// generated one. A hit refreshes code, price, label and unit together. A code with no match keeps
// its former values, and the count includes links that already existed.
int lierAutomatiquement(const Liste& l, Liens& liens) {
  const Referentiel& R = referentiel();
  std::unordered_map<std::string, std::string> codes;
  for (auto it = liens.codes.begin(); it != liens.codes.end(); ++it)
    if (it.value().is_string()) codes.emplace(it.key(), it.value().get<std::string>());
  int n = 0;
  for (const auto& c : R.codes) {
    const Article* a = nullptr;
    auto it = codes.find(c.code);
    if (it != codes.end()) a = l.trouver(it->second);
    if (!a) a = l.trouver(c.code);
    if (!a && !c.codeGenere.empty()) a = l.trouver(c.codeGenere);
    if (!a) continue;
    liens.codes[c.code] = a->code;
    liens.tarifs[c.code] = a->pu;
    liens.libs[c.code] = a->lib;
    liens.cunits[c.code] = a->u;
    ++n;
  }
  return n;
}

// The code is recorded even if the list doesn't have it, which indiceLien then shows as "absent".
// Label and unit are removed in that case because they described the former article, while the
// tariff stays.
void lierCode(const Liste& l, Liens& liens, const std::string& cle, const std::string& code) {
  liens.codes[cle] = code;
  if (const Article* a = l.trouver(code)) {
    liens.tarifs[cle] = a->pu;
    liens.libs[cle] = a->lib;
    liens.cunits[cle] = a->u;
  } else {
    liens.libs.erase(cle);
    liens.cunits.erase(cle);
  }
}

Json indiceLien(const Liste& l, const Liens& liens, const std::string& cle, const std::string& uniteLigne) {
  std::string code = liens.codes.contains(cle) ? chaine(liens.codes, cle.c_str()) : "";
  if (code.empty() || l.items.empty()) return Json{{"genre", ""}, {"texte", ""}};
  const Article* a = l.trouver(code);
  if (!a) return Json{{"genre", "absent"}, {"texte", "code absent du catalogue"}};
  std::string ua = normaliserUnite(a->u), ul = normaliserUnite(uniteLigne);
  // Units aren't reported as different when the article has none, or when the line is per "marche"
  // or "plaque" and the article is sold by "u". A "marche" line against a "plaque" article is
  // reported.
  bool differe = !a->u.empty() && ua != ul && !((ul == "marche" || ul == "plaque") && ua == "u");
  return Json{{"genre", "lie"}, {"lib", a->lib}, {"u", a->u}, {"differe", differe}};
}

// Every word of the query must occur somewhere in the folded code, label and family, in any order
// and even inside a word. Results follow the list's order up to `max`, and a blank query finds
// nothing.
std::vector<const Article*> chercher(const Liste& l, const std::string& q, std::size_t max) {
  std::vector<std::string> mots;
  std::string p = plierTexte(q), m;
  // The added space ends the last word, which would otherwise never be stored.
  for (char ch : p + " ") {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      if (!m.empty()) mots.push_back(m);
      m.clear();
    } else {
      m += ch;
    }
  }
  std::vector<const Article*> r;
  if (mots.empty()) return r;
  for (std::size_t i = 0; i < l.items.size() && r.size() < max; ++i) {
    // An article without folded text, as when indexer hasn't run, is compared with "" and so isn't
    // found.
    const std::string& t = i < l.plies.size() ? l.plies[i] : std::string();
    if (std::all_of(mots.begin(), mots.end(), [&t](const std::string& w) { return t.find(w) != std::string::npos; }))
      r.push_back(&l.items[i]);
  }
  return r;
}

// Reads the file, then tries the formats from the most specific to the loosest. The order matters
// because importerSimple accepts any header and would take files meant for the other two.
ResultatImport importer(const Fichier& f, const Liste& liste, const Json& fournisseurs, const Liens& liens) {
  ResultatImport r;
  Lecture lu = lire(f);
  if (!lu.erreur.empty()) {
    r.rapport.push_back(texte(lu.erreur));
    return r;
  }
  if (lu.lignes.empty()) {
    r.rapport.push_back(Paragraphe{{"Aucun article lisible dans « "}, {f.nom, true}, {" ». Attendu : une ligne par article, code ; désignation ; unité ; prix HT."}});
    return r;
  }
  (void)liste;
  std::vector<std::string> h = plies(champs(lu.lignes[0], detecterSeparateur(lu.lignes, 4), true));
  if (formatArticles(colonnesArticles(h))) {
    importerArticles(f, lu, liens, fournisseurs, r);
    return r;
  }
  // The header is split again with the settings of importerFournisseurs, as asking for 5 fields
  // instead of 4 can lead to another separator.
  std::vector<std::string> h5 = plies(champs(lu.lignes[0], detecterSeparateur(lu.lignes, 5), false));
  if (formatFournisseurs(h5)) {
    importerFournisseurs(f, lu, liens, fournisseurs, r);
    return r;
  }
  importerSimple(f, lu, liens, r);
  return r;
}

}  // namespace qv::articles
