/*
 * Parses the catalogue data compiled into the program once, on first use, and answers look-ups of
 * manufacturers, ranges and colours from it. The built records stay in one static object, so the
 * pointers and references handed out keep pointing at live data until the program ends. The
 * project functions read a lenient JSON record: choixZone and colorisAd first settle which range,
 * colour and width apply, filling gaps with defaults, and labels, stock keys, shades, patterns and
 * cutting direction follow from that choice. membraneProjet runs these derivations for walls,
 * floor and anti-slip membrane and gathers them in one JSON object.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include "nombres.hpp"
#include "texte.hpp"

namespace qv {

namespace {

// The included file must expand to string literals, which the compiler joins into this array;
// construire parses the result.
const char kDonnees[] =
#include "catalogue_data.inc"
    ;

// Stored where a colour name is expected when the user typed a colour of their own. Code that
// looks a colour up tests for it first, then takes the name and shade from the free fields of the
// record.
const char* const kLibre = "__libre";
const char* const kAPreciser = "coloris à préciser";
const char* const kTeinteDefaut = "#3a7fa8";
const char* const kTeinteAdDefaut = "#7fa9c4";

// The built catalogue with what the look-ups need besides the public records.
struct Interne {
  Catalogue cat;
  std::deque<Palette> listes;  // stable addresses: ranges point into it
  // Key to position in cat.fabs and cat.gammes. Sorting or removing records after construire would
  // make these positions point at the wrong ones.
  std::unordered_map<std::string, size_t> indexFab, indexGamme;
  Json brut;                                   // the compiled data, shared lists by name
  std::map<std::string, std::string> fichesAd; // manufacturer -> range used for links
  // Ranges with a direction whatever the colour: statut tests them before anything else, so even a
  // free colour gets "fixe" there.
  std::set<std::string> toujoursFixe;
  // range -> colour -> true when the print has a direction; ranges absent are
  // outside the table.
  std::map<std::string, std::map<std::string, bool>> sens;
};

// Gives a static null when `o` is not an object or lacks the key, so calls can be chained through
// absent levels without a test at each one. Otherwise the reference points into `o` and lives no
// longer than it does.
const Json& membre(const Json& o, const char* cle) {
  static const Json nul;
  if (!o.is_object()) return nul;
  auto it = o.find(cle);
  return it == o.end() ? nul : *it;
}

// A number gives an empty text here, unlike texteChamp, which converts it: this one reads the
// compiled data, the other the project record.
std::string texteJson(const Json& o, const char* cle) {
  const Json& v = membre(o, cle);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::vector<std::string> textes(const Json& l) {
  std::vector<std::string> r;
  if (l.is_array())
    for (const auto& e : l)
      if (e.is_string()) r.push_back(e.get<std::string>());
  return r;
}

// Keeps the entries that are exactly three texts and skips the others. A value that is not a list
// gives an empty palette.
Palette lireListe(const Json& l) {
  Palette p;
  if (!l.is_array()) return p;
  for (const auto& e : l)
    if (e.is_array() && e.size() == 3 && e[0].is_string() && e[1].is_string() && e[2].is_string())
      p.push_back({e[0].get<std::string>(), e[1].get<std::string>(), e[2].get<std::string>()});
  return p;
}

// The order of the steps matters: shared palettes first, because manufacturers and ranges point to
// them, and the direction table last, because it walks the colours of the ranges already built.
Interne construire() {
  Interne in;
  in.brut = parseJson(kDonnees);
  // With an empty object in place of odd data, the reads below find null and the catalogue comes
  // out empty.
  if (!in.brut.is_object()) in.brut = Json::object();
  const Json& d = in.brut;
  std::map<std::string, const Palette*> nommees;
  const Json& palettes = membre(d, "palettes");
  if (palettes.is_object())
    for (auto it = palettes.begin(); it != palettes.end(); ++it) {
      in.listes.push_back(lireListe(it.value()));
      // Adding at the end of a deque leaves earlier elements where they are, so addresses taken
      // here hold while the list grows. A vector would move them.
      nommees[it.key()] = &in.listes.back();
    }
  // A list written "@name" is the shared one; any other list is the owner's own.
  auto liste = [&](const Json& c) -> const Palette* {
    // Owners that name the same shared list get the same address, and gammeAd relies on that
    // identity. An unknown name falls through to lireListe, which makes an empty palette of it, so
    // the pointer returned is never null.
    if (c.is_string()) {
      auto it = nommees.find(c.get<std::string>().substr(1));
      if (it != nommees.end()) return it->second;
    }
    in.listes.push_back(lireListe(c));
    return &in.listes.back();
  };

  const Json& fabs = membre(d, "fabs");
  if (fabs.is_object())
    for (auto it = fabs.begin(); it != fabs.end(); ++it) {
      const Json& f = it.value();
      const Json& ad = membre(f, "ad");
      Fabricant F;
      F.cle = it.key();
      F.nom = texteJson(f, "nom");
      F.marque = texteJson(f, "marque");
      F.ad = {texteJson(ad, "nom"), texteJson(ad, "ep"), texteJson(ad, "info"), liste(membre(ad, "col"))};
      // The position is read before the push, when the size is still the index the new record will
      // take, and the key before `F` is moved from.
      in.indexFab[F.cle] = in.cat.fabs.size();
      in.cat.fabs.push_back(std::move(F));
    }
  const Json& gammes = membre(d, "gammes");
  if (gammes.is_object())
    for (auto it = gammes.begin(); it != gammes.end(); ++it) {
      const Json& g = it.value();
      Gamme G;
      G.cle = it.key();
      G.fab = texteJson(g, "fab");
      G.nom = texteJson(g, "nom");
      G.ep = texteJson(g, "ep");
      G.laizes = textes(membre(g, "laizes"));
      // Guarantees at least one width: partieReference and cleColoris read laizes[0] without a
      // test.
      if (G.laizes.empty()) G.laizes.push_back("1.65");
      G.rl = membre(g, "rl").is_number() ? lireNombre(membre(g, "rl")) : 25;
      G.eco = texteJson(g, "eco");
      // Only a JSON true counts; a text or a number leaves the flag false.
      G.ad = membre(g, "ad") == true;
      const Json& m = membre(g, "motif");
      if (m.is_object()) G.motif = Motif{texteJson(m, "type"), lireNombre(membre(m, "w")), lireNombre(membre(m, "h"))};
      G.info = texteJson(g, "info");
      G.col = liste(membre(g, "col"));
      const Json& groupes = membre(g, "groupesColoris");
      if (groupes.is_object())
        for (auto gr = groupes.begin(); gr != groupes.end(); ++gr) G.groupesColoris.push_back({gr.key(), textes(gr.value())});
      in.indexGamme[G.cle] = in.cat.gammes.size();
      in.cat.gammes.push_back(std::move(G));
    }
  const Json& mix = membre(d, "mix");
  if (mix.is_array())
    for (const auto& p : mix)
      if (p.is_array() && p.size() == 2 && p[0].is_string() && p[1].is_string())
        in.cat.mix.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
  const Json& fichesAd = membre(d, "fichesAd");
  if (fichesAd.is_object())
    for (auto it = fichesAd.begin(); it != fichesAd.end(); ++it)
      if (it.value().is_string()) in.fichesAd[it.key()] = it.value().get<std::string>();

  const Json& sens = membre(d, "sens");
  for (const auto& k : textes(membre(sens, "toujoursFixe"))) in.toujoursFixe.insert(k);
  std::set<std::string> horsTable;
  for (const auto& k : textes(membre(sens, "horsTable"))) horsTable.insert(k);
  const Json& fixes = membre(sens, "fixe");
  for (const auto& G : in.cat.gammes) {
    // Leaving a range out of the table makes statut answer "doute". A range that is neither listed
    // here nor under "fixe" still gets a table with its colours all false, which statut reads as
    // "libre": a new range whose prints are not known belongs in horsTable.
    if (horsTable.count(G.cle)) continue;
    auto& table = in.sens[G.cle];
    const Json& f = membre(fixes, G.cle.c_str());
    // "*" marks all the colours of the range as having a direction. Otherwise the listed names do,
    // and a listed name missing from the palette has no effect.
    bool tous = f == "*";
    std::vector<std::string> l = textes(f);
    std::set<std::string> noms(l.begin(), l.end());
    for (const auto& c : *G.col) table[c.nom] = tous || noms.count(c.nom) > 0;
  }
  // Returning by value keeps the palette pointers good: even when the object is moved, a moved
  // deque hands over its elements without relocating them.
  return in;
}

// The page's form of the data: shared lists written out in full, no laying rules.
Json donneesPage(const Json& d) {
  const Json& palettes = membre(d, "palettes");
  auto ecrite = [&](const Json& c) -> Json {
    if (c.is_string()) {
      const Json& p = membre(palettes, c.get<std::string>().substr(1).c_str());
      // A name with no matching palette stays as the "@name" text.
      if (!p.is_null()) return p;
    }
    return c;
  };
  Json r = Json::object();
  // A section absent from the data is copied as null, and the loops below then run zero times. `r`
  // is a copy, so writing the lists out leaves `d` with its short names.
  for (const char* k : {"fabs", "gammes", "mix", "fiches", "fichesAd", "palettes"}) r[k] = membre(d, k);
  for (auto& f : r["fabs"])
    if (f.is_object() && f.contains("ad") && f["ad"].is_object()) f["ad"]["col"] = ecrite(membre(f["ad"], "col"));
  for (auto& g : r["gammes"])
    if (g.is_object()) g["col"] = ecrite(membre(g, "col"));
  return r;
}

const Interne& interne() {
  // Built on the first call, under the language's guarantee that a static local is initialised
  // once even with several threads. construire must not call catalogue() or interne(), which would
  // enter this initialisation again.
  static const Interne in = construire();
  return in;
}

// ---- Reading the record leniently ----

// A text field: texts as they are, numbers as JavaScript writes them, anything
// else (absent included) the default.
std::string texteChamp(const Json& o, const char* cle, const std::string& defaut) {
  // An empty text is returned as it is, not replaced by the default; callers that want a fallback
  // for it test for it themselves.
  const Json& v = membre(o, cle);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(v.get<double>());
  return defaut;
}

// JavaScript's truthiness, for flags that older records may hold as texts or numbers.
bool vraiJs(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    double x = v.get<double>();
    // x == x is false for NaN, which JavaScript counts as false.
    return x == x && x != 0;
  }
  if (v.is_string()) return !v.get<std::string>().empty();
  // Objects and lists count as true even when empty, and null as false; the text "0" is true by
  // the line above.
  return v.is_object() || v.is_array();
}

bool drapeau(const Json& o, const char* cle, bool defaut) {
  const Json& v = membre(o, cle);
  // The default applies to an absent or null field alone: with a default of true, a stored 0 or
  // empty text still gives false.
  return v.is_null() ? defaut : vraiJs(v);
}

bool hexValide(const std::string& s) {
  // Accepts "#rgb" and "#rrggbb". The length test comes first so that s[0] exists.
  if (s.size() != 7 && s.size() != 4) return false;
  if (s[0] != '#') return false;
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

const Coloris* chercher(const Palette* p, const std::string& nom) {
  if (!p) return nullptr;
  for (const auto& c : *p)
    if (c.nom == nom) return &c;
  return nullptr;
}

std::string separateurDecimal(const std::string& loc) {
  // Prints 1.5 and keeps what stands between the first and last byte: "1,5" gives ",". A separator
  // of several bytes comes out whole; a text under three bytes gives a comma.
  std::string s = formatNombre(1.5, loc, 1);
  return s.size() >= 3 ? s.substr(1, s.size() - 2) : std::string(",");
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The reference of one width out of "A / B" (one per width, in the order of
// the range's widths; the first when the width is not the range's, the last
// when the parts run short).
std::string partieDeLaize(const std::string& ref, const Gamme& G, const std::string& lz) {
  const std::string sep = " / ";
  if (ref.find(sep) == std::string::npos) return ref;
  std::vector<std::string> parts;
  size_t debut = 0;
  for (size_t p; (p = ref.find(sep, debut)) != std::string::npos; debut = p + sep.size()) parts.push_back(ref.substr(debut, p - debut));
  parts.push_back(ref.substr(debut));
  // Position 0 stands for a width the range does not have. With widths 1.65 and 2.05, "A / B"
  // gives "B" for "2.05" and "A" for "1.83"; with a third width, min(2, 1) gives "B" again.
  size_t pos = 0;
  for (size_t i = 0; i < G.laizes.size(); ++i)
    if (G.laizes[i] == lz) pos = i;
  return trim(parts[std::min(pos, parts.size() - 1)]);
}

// " (réf. ...)" of a colour in a width; with one reference per width, the width
// is said.
std::string partieReference(const std::string& ref, const Gamme& G, const std::string& lz, const std::string& loc) {
  if (ref.empty()) return "";
  if (ref.find(" / ") == std::string::npos) return " (réf. " + ref + ")";
  std::string part = partieDeLaize(ref, G, lz);
  // A width whose reference is not known prints none rather than another width's.
  if (part.empty()) return "";
  // An empty width prints the range's first one, in step with partieDeLaize, which then gives the
  // first reference. With a comma as separator, "B" in width "2.05" gives " (réf. B en 2,05 m)".
  std::string largeur = lz.empty() ? G.laizes[0] : lz;
  std::string dec = separateurDecimal(loc);
  std::string affichee;
  for (char ch : largeur) affichee += ch == '.' ? dec : std::string(1, ch);
  return " (réf. " + part + " en " + affichee + " m)";
}

// Empty parts are skipped, so a missing brand or name leaves no double space.
std::string joindre(const std::vector<std::string>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!r.empty()) r += ' ';
    r += p;
  }
  return r;
}

// Whole numbers written as JavaScript writes them (25, not 25.0).
Json nombreJson(double x) {
  // The bounds are tested before the cast because converting a double outside the integer's range
  // is undefined; NaN fails them and goes out as a double. 25.0 becomes 25, while 0.16 stays as it
  // is.
  if (x > -1e15 && x < 1e15 && x == std::floor(x)) return Json(static_cast<long long>(x));
  return Json(x);
}

bool commencePar(const std::string& s, const char* debut) { return s.rfind(debut, 0) == 0; }
bool contient(const std::string& s, const char* partie) { return s.find(partie) != std::string::npos; }

}  // namespace

// ---- Catalogue ----

const Fabricant* Catalogue::fab(const std::string& cle) const {
  // The index belongs to the shared catalogue, while the position is applied to this object's own
  // list: the two match for the object catalogue() returns.
  const auto& idx = interne().indexFab;
  auto it = idx.find(cle);
  return it == idx.end() ? nullptr : &fabs[it->second];
}

const Gamme* Catalogue::gamme(const std::string& cle) const {
  const auto& idx = interne().indexGamme;
  auto it = idx.find(cle);
  return it == idx.end() ? nullptr : &gammes[it->second];
}

const Json& Catalogue::donnees() const {
  static const Json d = donneesPage(interne().brut);
  return d;
}

const Catalogue& catalogue() { return interne().cat; }

Json gammesParFabricant(const Catalogue& cat) {
  Json r = Json::object();
  // Each manufacturer gets a list, empty when it has no range. A range naming an unknown
  // manufacturer is left out, because the test below keeps the [] operator from creating a new
  // key.
  for (const Fabricant& f : cat.fabs) r[f.cle] = Json::array();
  for (const Gamme& g : cat.gammes)
    if (r.contains(g.fab)) r[g.fab].push_back(g.cle);
  return r;
}

bool fabConnu(const std::string& fab) { return catalogue().fab(fab) != nullptr; }
bool gammeConnue(const std::string& gamme) { return catalogue().gamme(gamme) != nullptr; }

std::string fabDeGamme(const std::string& gamme) {
  const Gamme* G = catalogue().gamme(gamme);
  return G ? G->fab : std::string();
}

std::string premiereGamme(const std::string& fab) {
  for (const auto& G : catalogue().gammes)
    if (G.fab == fab) return G.cle;
  return "autre";
}

double rouleauDe(const std::string& gamme) {
  const Gamme* G = catalogue().gamme(gamme);
  // The result is above 0 in all cases: an unknown range, or a length of 0 or below, gives 25.
  return G && G->rl > 0 ? G->rl : 25;
}

const Coloris* colorisDe(const std::string& gamme, const std::string& coloris) {
  const Gamme* G = catalogue().gamme(gamme);
  return G ? chercher(G->col, coloris) : nullptr;
}

const Coloris* colorisAdDe(const std::string& fab, const std::string& coloris) {
  const Fabricant* F = catalogue().fab(fab);
  return F ? chercher(F->ad.col, coloris) : nullptr;
}

std::string fiche(const std::string& gamme, const std::string& coloris) {
  // A free or empty colour has no sheet, even when its range has one. Otherwise the colour's own
  // entry under "c" comes first, then the range's "g".
  if (coloris.empty() || coloris == kLibre) return "";
  const Json& e = membre(membre(interne().brut, "fiches"), gamme.c_str());
  if (!e.is_object()) return "";
  std::string c = texteChamp(membre(e, "c"), coloris.c_str(), "");
  if (!c.empty()) return c;
  return texteChamp(e, "g", "");
}

std::string ficheAd(const std::string& fab, const std::string& coloris) {
  const auto& t = interne().fichesAd;
  auto it = t.find(fab);
  return it == t.end() ? std::string() : fiche(it->second, coloris);
}

// ---- Derivations ----

ChoixZone choixZone(const Json& projet, const std::string& zone) {
  ChoixZone z;
  // The flag defaults to true, so a record without it uses the wall choice for the floor.
  bool meme = drapeau(projet, "fondMeme", true);
  if (zone != "fond" || meme) {
    z.g = texteChamp(projet, "gamme", "aquacolor");
    z.c = texteChamp(projet, "coloris", "Adriatic Blue");
    z.cl = texteChamp(projet, "colorisLibre", "");
    z.hx = texteChamp(projet, "couleurLibre", kTeinteDefaut);
    z.lz = texteChamp(projet, "laize", "1.65");
    if (zone == "fond") {
      // The floor can take the wall membrane in another width: laize "1.65" with lzFond "2.05"
      // gives the floor 2.05, and memeMembrane then answers false although fondMeme is true.
      // lzFond is not read when the floor has its own choice.
      std::string lzFond = texteChamp(projet, "lzFond", "");
      if (!lzFond.empty()) z.lz = lzFond;
    }
  } else {
    z.g = texteChamp(projet, "fGamme", "aquacolor");
    z.c = texteChamp(projet, "fColoris", "Adriatic Blue");
    z.cl = texteChamp(projet, "fColorisLibre", "");
    z.hx = texteChamp(projet, "fCouleurLibre", kTeinteDefaut);
    z.lz = texteChamp(projet, "fLaize", "1.65");
  }
  return z;
}

bool memeMembrane(const ChoixZone& a, const ChoixZone& b) { return a.g == b.g && a.c == b.c && a.lz == b.lz; }

std::string fabProjet(const Json& projet) {
  const Gamme* G = catalogue().gamme(texteChamp(projet, "gamme", "aquacolor"));
  // The range decides the manufacturer; the record's own "fab" field counts only when the range is
  // unknown, and "cgt" when that field is unknown too.
  if (G) return G->fab;
  std::string f = texteChamp(projet, "fab", "");
  return fabConnu(f) ? f : "cgt";
}

std::string gammeAd(const std::string& fab) {
  const Fabricant* F = catalogue().fab(fab);
  if (!F) return "";
  for (const auto& G : catalogue().gammes)
    if (G.col == F->ad.col) return G.cle;
  return "";
}

std::string colorisAd(const Json& projet) {
  std::string a = texteChamp(projet, "adColoris", "auto");
  // A colour chosen by hand is returned without checking that the manufacturer lists it.
  if (a != "auto" && !a.empty()) return a;
  const Fabricant* F = catalogue().fab(fabProjet(projet));
  const Palette* l = F ? F->ad.col : nullptr;
  if (!l || l->empty()) return kLibre;
  std::string fond = choixZone(projet, "fond").c;
  // In automatic mode the anti-slip colour follows the floor when the list has that name, and is
  // the first of the list otherwise.
  return chercher(l, fond) ? fond : l->front().nom;
}

std::string nomColorisAd(const Json& projet) {
  std::string c = colorisAd(projet);
  if (c != kLibre) return c;
  std::string libre = texteChamp(projet, "adLibre", "");
  return libre.empty() ? kAPreciser : libre;
}

bool fondAntiderapant(const std::string& gamme, const Json& projet) {
  const Gamme* G = catalogue().gamme(gamme);
  if (!G || !G->ad) return false;
  // For these two ranges, a record carrying either client quote flag counts as not anti-slip
  // unless delifolAdV2 is set. An absent client reads as null, so both flags are then false.
  if (gamme == "delngs" || gamme == "delngsaureastone") {
    const Json& client = membre(projet, "client");
    if (!vraiJs(membre(projet, "delifolAdV2")) &&
        (vraiJs(membre(client, "delifolDevisHistorique")) || vraiJs(membre(client, "devis"))))
      return false;
  }
  return true;
}

std::string libelleMembrane(const Json& projet, const std::string& zone, const std::string& loc) {
  ChoixZone z = choixZone(projet, zone);
  const Gamme* G = catalogue().gamme(z.g);
  // An unknown range is labelled as aquacolor, and the colour is then searched in that palette.
  // `G` is used without a further test, so the compiled data must keep this range.
  if (!G) G = catalogue().gamme("aquacolor");
  const Fabricant* F = catalogue().fab(G->fab);
  std::string nom;
  const Coloris* co = nullptr;
  if (z.c == kLibre || G->col->empty()) {
    nom = z.cl.empty() ? kAPreciser : z.cl;
  } else {
    // A name the range does not list is still printed, but `co` stays null and no reference
    // follows it.
    nom = z.c.empty() ? kAPreciser : z.c;
    co = chercher(G->col, z.c);
  }
  std::string r;
  if (G->cle != "autre") {
    if (F && !F->marque.empty()) r += F->marque + " ";
    r += G->nom + " ";
  }
  r += nom;
  if (!G->ep.empty()) r += " " + G->ep;
  if (co) r += partieReference(co->ref, *G, z.lz, loc);
  return r;
}

std::string libelleAd(const Json& projet) {
  std::string fab = fabProjet(projet);
  const Fabricant* F = catalogue().fab(fab);
  std::string r = joindre({F ? F->marque : "", F ? F->ad.nom : "", nomColorisAd(projet)});
  std::string c = colorisAd(projet);
  const Coloris* co = c == kLibre ? nullptr : colorisAdDe(fab, c);
  if (co && !co->ref.empty()) r += " (réf. " + co->ref + ")";
  return r;
}

std::string libelleMembranes(const Json& projet, const std::string& loc) {
  if (drapeau(projet, "fondMeme", true)) return "Murs et fond : " + libelleMembrane(projet, "murs", loc);
  return "Murs : " + libelleMembrane(projet, "murs", loc) + " · Fond : " + libelleMembrane(projet, "fond", loc);
}

// Has no bar, which is how lireCleColoris and codeArticleDefaut tell a range key from a colour key
// and turn it down.
std::string cleGamme(const std::string& gamme) { return "F_" + gamme; }

std::string cleColoris(const std::string& gamme, const std::string& coloris, const std::string& laize) {
  if (coloris.empty() || coloris == kLibre) return "";
  std::string k = "F_" + gamme + "|" + coloris;
  const Gamme* G = catalogue().gamme(gamme);
  // The first width is left unsaid: with widths 1.65 and 2.05, a colour gives "F_g|c" for the
  // first and "F_g|c|2.05" for the second. A reader of the key must take a missing width as the
  // first one.
  if (G && G->laizes.size() > 1 && !laize.empty() && laize != G->laizes[0]) k += "|" + laize;
  return k;
}

std::string cleAd(const std::string& fab) {
  std::string g = gammeAd(fab);
  // Without a range sharing the anti-slip list, the key is made from the manufacturer, and
  // cleColorisAd gives an empty colour key.
  return g.empty() ? "F_ad_" + fab : "F_" + g;
}

std::string cleColorisAd(const Json& projet) {
  std::string g = gammeAd(fabProjet(projet));
  return g.empty() ? std::string() : cleColoris(g, colorisAd(projet), "1.65");
}

bool lireCleColoris(const std::string& cle, CleColoris& out) {
  if (cle.rfind("F_", 0) != 0) return false;
  size_t a = cle.find('|', 2);
  // Position 2 means nothing stands between "F_" and the bar, so the range is empty. `out` is
  // untouched on this return, but "F_g|" gets past it, fills `out` and returns false below: read
  // `out` only after true.
  if (a == std::string::npos || a == 2) return false;
  size_t b = cle.find('|', a + 1);
  out.g = cle.substr(2, a - 2);
  out.c = b == std::string::npos ? cle.substr(a + 1) : cle.substr(a + 1, b - a - 1);
  out.lz = b == std::string::npos ? std::string() : cle.substr(b + 1);
  return !out.c.empty();
}

std::vector<std::string> clesColorisGamme(const std::string& gamme) {
  std::vector<std::string> r;
  const Gamme* G = catalogue().gamme(gamme);
  if (!G) return r;
  for (const auto& c : *G->col)
    for (const auto& lz : G->laizes) r.push_back(cleColoris(gamme, c.nom, lz));
  return r;
}

std::string referenceColoris(const std::string& gamme, const std::string& coloris, const std::string& laize) {
  const Gamme* G = catalogue().gamme(gamme);
  const Coloris* c = G ? chercher(G->col, coloris) : nullptr;
  return c ? partieDeLaize(c->ref, *G, laize) : std::string();
}

std::string libelleArticleGamme(const std::string& gamme) {
  const Gamme* G = catalogue().gamme(gamme);
  if (!G) return "";
  const Fabricant* F = catalogue().fab(G->fab);
  const std::string marqueAd = " (antidérapant)";
  std::string nom = G->nom;
  bool ad = false;
  // Takes the marker out wherever it stands so that it can be put back at the end: "X
  // (antidérapant) 150" becomes "X 150", and the label ends with the marker. Each pass shortens
  // the name, so the loop ends.
  for (size_t p; (p = nom.find(marqueAd)) != std::string::npos;) {
    nom.erase(p, marqueAd.size());
    ad = true;
  }
  return joindre({"Membrane", F ? F->marque : "", nom}) + (ad ? marqueAd : "");
}

std::string codeArticleDefaut(const std::string& cle) {
  if (!commencePar(cle, "F_")) return "";
  std::string corps = cle.substr(2);
  if (corps.find('|') == std::string::npos) return "";
  std::string code = "MB";
  size_t debut = 0;
  // One pass per part between bars, the last ending at the end of the text. What is not an ASCII
  // letter or digit after plier is dropped: if plier changes case alone, "F_aquacolor|Adriatic
  // Blue|2.05" gives "MB-AQUACOLOR-ADRIATICBLUE-205".
  while (true) {
    size_t p = corps.find('|', debut);
    std::string part = plier(corps.substr(debut, p == std::string::npos ? std::string::npos : p - debut));
    std::string reduit;
    for (unsigned char ch : part) {
      if (ch >= 'a' && ch <= 'z') reduit += static_cast<char>(ch - 'a' + 'A');
      else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) reduit += static_cast<char>(ch);
    }
    code += "-" + reduit;
    if (p == std::string::npos) break;
    debut = p + 1;
  }
  return code;
}

std::string teinte(const Json& projet, const std::string& zone) {
  ChoixZone z = choixZone(projet, zone);
  const Gamme* G = catalogue().gamme(z.g);
  // An unknown range or one without colours also takes the free shade, even when a colour is
  // named, since there is no palette to search. A shade that is not valid hex gives the default.
  if (z.c == kLibre || !G || G->col->empty()) return hexValide(z.hx) ? z.hx : kTeinteDefaut;
  if (const Coloris* c = chercher(G->col, z.c)) return c->hex;
  // A colour the range no longer lists keeps the shade of the same name.
  for (const char* g : {"aquacolor", "aquasense"})
    if (const Coloris* c = colorisDe(g, z.c)) return c->hex;
  return kTeinteDefaut;
}

std::string teinteAd(const Json& projet) {
  std::string c = colorisAd(projet);
  if (c == kLibre) {
    std::string hx = texteChamp(projet, "adHex", kTeinteAdDefaut);
    return hexValide(hx) ? hx : kTeinteAdDefaut;
  }
  // Searches the project's manufacturer first, then "cgt", then aquacolor, so a name chosen under
  // another manufacturer can still find a shade.
  if (const Coloris* co = colorisAdDe(fabProjet(projet), c)) return co->hex;
  if (const Coloris* co = colorisAdDe("cgt", c)) return co->hex;
  if (const Coloris* co = colorisDe("aquacolor", c)) return co->hex;
  return kTeinteAdDefaut;
}

Motif motifDe(const std::string& gamme, const std::string& c) {
  const Gamme* G = catalogue().gamme(gamme);
  // The range's own pattern wins; the colour name is examined only when the range has none.
  if (G && !G->motif.uni()) return G->motif;
  if (commencePar(c, "Granit") || contient(c, "Slate") || contient(c, "Basalt"))
    return contient(c, "Basalt") ? Motif{"tile", 0.20, 0.25} : Motif{"speckle"};
  if (contient(c, "Riviera") || contient(c, "Marble")) return Motif{"veins"};
  // Must come before the "Fidji" test, whose prefix also matches these names and would give tiles
  // of 0.08 instead of 0.16.
  if (commencePar(c, "Fidji Plus")) return Motif{"tile", 0.16, 0.16};
  if (commencePar(c, "Fidji")) return Motif{"tile", 0.08, 0.08};
  if (commencePar(c, "Imperial")) return Motif{"tile", 0.60, 0.30};
  return Motif{};
}

Motif motifDe(const Json& projet, const std::string& zone) {
  ChoixZone z = choixZone(projet, zone);
  return motifDe(z.g, z.c);
}

Json motifJson(const Motif& m) {
  if (m.uni()) return Json();
  // Width and height go out for tiles only; a plain membrane gives null.
  if (m.type == "tile") return Json{{"type", m.type}, {"w", nombreJson(m.w)}, {"h", nombreJson(m.h)}};
  return Json{{"type", m.type}};
}

namespace sensCoupe {

std::string statut(const ChoixZone& choix) {
  const Interne& in = interne();
  // The answers are tried from the surest down, and a range or colour missing from the table gives
  // "doute", not "libre".
  if (in.toujoursFixe.count(choix.g)) return "fixe";
  if (choix.c == kLibre) return "doute";
  auto g = in.sens.find(choix.g);
  if (g == in.sens.end()) return "doute";
  auto c = g->second.find(choix.c);
  if (c == g->second.end()) return "doute";
  return c->second ? "fixe" : "libre";
}

// Doubt counts against turning: the answer is true only when the table says the print has no
// direction and the project does not impose one.
bool decision(const ChoixZone& choix, bool motifImpose) { return !motifImpose && statut(choix) == "libre"; }

ChoixZone choixAd(const Json& projet) {
  std::string fab = fabProjet(projet);
  std::string g = gammeAd(fab);
  ChoixZone z;
  // Without a matching range the key is "@" and the manufacturer. The direction table is keyed by
  // catalogue ranges, so statut then answers "doute" unless toujoursFixe holds that key.
  z.g = g.empty() ? "@" + fab : g;
  z.c = colorisAd(projet);
  z.cl = texteChamp(projet, "adLibre", "");
  z.hx = texteChamp(projet, "adHex", kTeinteAdDefaut);
  z.lz = "1.65";
  return z;
}

std::string libelle(const std::string& statut) {
  if (statut == "libre") return "Coupe libre";
  if (statut == "fixe") return "Sens imposé";
  return "Sens conservé";
}

}  // namespace sensCoupe

Json membraneProjet(const Json& projet, const std::string& loc) {
  std::string fab = fabProjet(projet);
  const Fabricant* F = catalogue().fab(fab);
  bool meme = drapeau(projet, "fondMeme", true);
  Json zones = Json::object();
  for (const char* zone : {"murs", "fond"}) {
    ChoixZone z = choixZone(projet, zone);
    // May be null: the zone then says connue false and takes 25 for the roll and "uni" for eco,
    // while its label falls back to aquacolor. The floor's sheet is left empty when it shares the
    // wall membrane, as the walls already carry it.
    const Gamme* G = catalogue().gamme(z.g);
    const Coloris* co = z.c == kLibre ? nullptr : colorisDe(z.g, z.c);
    std::string statut = sensCoupe::statut(z);
    std::string cleC = cleColoris(z.g, z.c, z.lz);
    zones[zone] = Json{
        {"g", z.g}, {"c", z.c}, {"cl", z.cl}, {"hx", z.hx}, {"lz", z.lz},
        {"connue", G != nullptr},
        {"libelle", libelleMembrane(projet, zone, loc)},
        {"ref", co ? co->ref : ""},
        {"ep", G ? G->ep : ""},
        {"rl", nombreJson(G ? G->rl : 25)},
        {"eco", G ? G->eco : "uni"},
        {"ad", G ? G->ad : false},
        {"teinte", teinte(projet, zone)},
        {"motif", motifJson(motifDe(projet, zone))},
        {"statut", statut},
        {"sens", sensCoupe::libelle(statut)},
        {"fiche", std::string(zone) == "fond" && meme ? "" : fiche(z.g, z.c)},
        {"cleGamme", cleGamme(z.g)},
        {"cleColoris", cleC},
        {"codeDefaut", codeArticleDefaut(cleC)},
    };
  }
  ChoixZone a = sensCoupe::choixAd(projet);
  // Kept beside a.g, which may be an "@" key: "gamme" is either a real range or empty.
  std::string gAd = gammeAd(fab);
  std::string statutAd = sensCoupe::statut(a);
  const Coloris* coAd = a.c == kLibre ? nullptr : colorisAdDe(fab, a.c);
  std::string cleCAd = cleColorisAd(projet);
  zones["ad"] = Json{
      {"g", a.g}, {"c", a.c}, {"cl", a.cl}, {"hx", a.hx}, {"lz", a.lz},
      {"gamme", gAd},
      {"nom", F ? F->ad.nom : ""},
      {"ep", F ? F->ad.ep : ""},
      {"info", F ? F->ad.info : ""},
      {"nomColoris", nomColorisAd(projet)},
      {"libelle", libelleAd(projet)},
      {"ref", coAd ? coAd->ref : ""},
      {"teinte", teinteAd(projet)},
      {"motif", motifJson(Motif{"speckle"})},
      {"statut", statutAd},
      {"sens", sensCoupe::libelle(statutAd)},
      {"fiche", ficheAd(fab, a.c)},
      {"cleGamme", cleAd(fab)},
      {"cleColoris", cleCAd},
      {"codeDefaut", codeArticleDefaut(cleCAd)},
  };
  // Both zones are settled again because memeMembrane needs the two together, width included, and
  // the anti-slip test needs the floor's own range.
  ChoixZone murs = choixZone(projet, "murs"), fond = choixZone(projet, "fond");
  return Json{
      {"fab", fab},
      {"fondMeme", meme},
      {"memeMembrane", memeMembrane(murs, fond)},
      {"fondAntiderapant", fondAntiderapant(fond.g, projet)},
      {"libelleMembranes", libelleMembranes(projet, loc)},
      {"libelleAd", libelleAd(projet)},
      {"zones", zones},
  };
}

}  // namespace qv
