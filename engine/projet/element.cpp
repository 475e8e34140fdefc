// The element kinds, their templates, one element read into its fields, and
// the step geometry.
#include "element.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "champs.hpp"
#include "nombres.hpp"

namespace qv {

namespace {

// These tags are the values stored in `ValeurModele::sorte`, so they must agree with the numbering
// given in element.hpp.
constexpr int N = 0, T = 1, B = 2;  // number, text, switch

// Each helper leaves the slot it does not use neutral: no text for a number or a switch, 0 for a
// text. A switch is kept as 1.0 or 0.0.
ValeurModele nb(const char* c, double v) { return {c, v, nullptr, N}; }
ValeurModele tx(const char* c, const char* v) { return {c, 0, v, T}; }
ValeurModele sw(const char* c, bool v) { return {c, v ? 1.0 : 0.0, nullptr, B}; }

// Rows must stay in the order of the `TypeElement` enum: `traits()` and the table of defaults
// index by the enum's value, so a misplaced row would give one kind the columns and defaults of
// another.
std::vector<TraitsElement> construireTraits() {
  using E = TypeElement;
  // type, code, title, stair, per step, round, exterior, height, free sides, laid-area pieces, fewest steps
  return {
      {E::droit, "droit", "Escalier droit", true, true, false, false, true, true, true, 0,
       {nb("w", 1.6), nb("n", 4), nb("g", 0.35), nb("hc", 0.25), nb("H", 1.25), nb("joues", 0), tx("pos", "paroi"),
        tx("sens", "")}},
      {E::angle, "angle", "Escalier d’angle", true, true, false, false, true, false, true, 1,
       {nb("n", 4), nb("g", 0.35), nb("hc", 0.25), nb("H", 1.25), tx("sens", "")}},
      {E::roman, "roman", "Escalier roman inversé", true, true, true, false, true, false, true, 1,
       {nb("R", 1.5), nb("n", 3), nb("hc", 0.25), nb("H", 1.25), nb("angle", 180), tx("sens", "")}},
      {E::romanExt, "romanExt", "Escalier roman extérieur", true, true, true, true, true, false, true, 1,
       {nb("R", 1.5), nb("n", 3), nb("hc", 0.25), nb("H", 1.25), tx("place", "larg_c"), nb("dist", 2),
        sw("droites", true)}},
      {E::droitExt, "droitExt", "Escalier droit extérieur", true, true, false, true, true, false, true, 1,
       {nb("w", 1.5), nb("n", 3), nb("g", 0.3), nb("hc", 0.25), nb("H", 1.25), tx("place", "larg_c"), nb("dist", 2)}},
      {E::poly, "poly", "Escalier polyester / acrylique", true, false, false, false, true, true, false, 1,
       {tx("nom", ""), tx("forme", "roman"), nb("w", 2), nb("p", 1.2), nb("n", 4), nb("H", 1.25), nb("joues", 0),
        tx("sens", "c")}},
      {E::plage, "plage", "Plage immergée / banquette", false, false, false, false, true, true, true, 1,
       {nb("la", 4), nb("lb", 1.2), nb("p", 0.4), nb("H", 1.25), nb("joues", 0), sw("ad", true), tx("cote", "larg")}},
      {E::coffre, "coffre", "Mur de coffre de volet", false, false, false, false, false, false, true, 1,
       {nb("lm", 4), nb("hm", 1.6), nb("e", 0.2), tx("cote", "gb")}},
      {E::libre, "libre", "Surface libre", false, false, false, false, false, false, false, 1,
       {tx("nom", "Autre surface"), nb("m2", 1), sw("ad", false)}},
      {E::bac, "bac", "Bac de débordement / bac tampon", false, false, false, false, false, false, true, 1,
       {nb("lbac", 4), nb("lb", 0.5), nb("es", 0.2), nb("hB", 0.6), nb("hE", 0.4), tx("place", "larg_gb"), nb("m2", 0),
        tx("ali", "c")}},
      {E::inconnu, "", "", false, false, false, false, false, false, false, 1, {}},
  };
}

// The figures of an element, by name.
struct ChampFigure {
  const char* nom;
  // A pointer to member lets one loop read or write whichever figure a name designates, without a
  // branch per field.
  Figure Element::*membre;
};
// A position in this table is also a position in each row of `defauts()`. A figure left out of it
// gets neither its template default nor the value held by the record.
const ChampFigure kFigures[] = {
    {"w", &Element::w},       {"n", &Element::n},         {"g", &Element::g},     {"hc", &Element::hc},
    {"H", &Element::H},       {"joues", &Element::joues}, {"dist", &Element::dist}, {"banq", &Element::banq},
    {"ca", &Element::ca},     {"cb", &Element::cb},       {"R", &Element::R},     {"angle", &Element::angle},
    {"cg", &Element::cg},     {"cd", &Element::cd},       {"p", &Element::p},     {"la", &Element::la},
    {"lb", &Element::lb},     {"lm", &Element::lm},       {"hm", &Element::hm},   {"e", &Element::e},
    {"m2", &Element::m2},     {"lbac", &Element::lbac},   {"es", &Element::es},   {"hB", &Element::hB},
    {"hE", &Element::hE},
};

constexpr size_t kNbFigures = sizeof(kFigures) / sizeof(kFigures[0]);

// Default of each figure, by kind, in the order of kFigures.
using DefautsType = std::vector<double>;
// Built on the first call, one row per kind in the order of `traitsElements()`. A figure the
// kind's template does not name stays at 0: for a straight step `g` is 0.35 and `lb` is 0.
const std::vector<DefautsType>& defauts() {
  static const std::vector<DefautsType> k = [] {
    std::vector<DefautsType> d;
    for (const auto& t : traitsElements()) {
      DefautsType v(kNbFigures, 0.0);
      for (const auto& m : t.modele)
        if (m.sorte == N)
          for (size_t i = 0; i < kNbFigures; ++i)
            if (std::string_view(m.champ) == kFigures[i].nom) v[i] = m.nombre;
      d.push_back(std::move(v));
    }
    return d;
  }();
  return k;
}

struct ChampTexte {
  const char* nom;
  std::string Element::*membre;
};
// Unlike figures, the texts and switches of a template do not feed `lireElement`. Their fallbacks
// are the member initialisers of `Element` and the few assignments made there by kind.
const ChampTexte kTextes[] = {
    {"pos", &Element::pos},   {"sens", &Element::sens},   {"orientationBout", &Element::orientationBout},
    {"hRef", &Element::hRef}, {"place", &Element::place}, {"nom", &Element::nom},
    {"forme", &Element::forme}, {"cote", &Element::cote}, {"ali", &Element::ali},
    {"surB", &Element::surB},
};

struct ChampSwitch {
  const char* nom;
  bool Element::*membre;
};
const ChampSwitch kSwitches[] = {{"droites", &Element::droites}, {"ad", &Element::ad}, {"detail", &Element::detail}};

// Where each field of an element goes, found by its name in one look-up.
struct Cible {
  enum class Sorte : unsigned char { figure, texte, interrupteur, gis, hcs } sorte;
  // Index into the table that `sorte` designates (kFigures, kTextes or kSwitches). The two
  // per-step lists have no table, so theirs is a plain 0.
  size_t indice;
};
// The keys are views on the string literals of the tables, which live as long as the program, so
// the map holds no dangling names.
const std::unordered_map<std::string_view, Cible>& cibles() {
  static const std::unordered_map<std::string_view, Cible> k = [] {
    std::unordered_map<std::string_view, Cible> m;
    for (size_t i = 0; i < kNbFigures; ++i) m.emplace(kFigures[i].nom, Cible{Cible::Sorte::figure, i});
    for (size_t i = 0; i < std::size(kTextes); ++i) m.emplace(kTextes[i].nom, Cible{Cible::Sorte::texte, i});
    for (size_t i = 0; i < std::size(kSwitches); ++i) m.emplace(kSwitches[i].nom, Cible{Cible::Sorte::interrupteur, i});
    m.emplace("gis", Cible{Cible::Sorte::gis, 0});
    m.emplace("hcs", Cible{Cible::Sorte::hcs, 0});
    return m;
  }();
  return k;
}

// An entry of a per-step list: given when neither null nor a blank text.
std::vector<std::optional<double>> listeSaisie(const Json* v) {
  std::vector<std::optional<double>> out;
  if (!v || !v->is_array()) return out;
  out.reserve(v->size());
  for (const auto& e : *v) {
    // A blank entry keeps its place as nullopt, so entry i still belongs to step i: a list of 0.3,
    // blank, 0.4 overrides the first and third steps and leaves the second even. The type test
    // must come before `get_ref`, which throws on a value that is not a string.
    if (e.is_null() || (e.is_string() && e.get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos))
      out.emplace_back(std::nullopt);
    else
      out.emplace_back(lireNombre(e));
  }
  return out;
}

}  // namespace

const std::vector<TraitsElement>& traitsElements() {
  static const std::vector<TraitsElement> k = construireTraits();
  return k;
}

// Direct indexing without a range check: the argument must be one of the enum's values.
const TraitsElement& traits(TypeElement t) { return traitsElements()[static_cast<size_t>(t)]; }

// The comparison is exact, case included. An empty text gives `inconnu`.
TypeElement typeDe(std::string_view code) {
  for (const auto& t : traitsElements())
    if (t.type != TypeElement::inconnu && code == t.code) return t.type;
  return TypeElement::inconnu;
}

// A name that is not a figure and a figure absent from the kind's template both give 0, so the
// caller cannot tell them apart.
double defautElement(TypeElement t, std::string_view champ) {
  for (size_t i = 0; i < kNbFigures; ++i)
    if (champ == kFigures[i].nom) return defauts()[static_cast<size_t>(t)][i];
  return 0;
}

// The pointer leads inside this element and is valid only while the element stays alive in the
// same place.
const Figure* Element::figure(std::string_view champ) const {
  for (const auto& f : kFigures)
    if (champ == f.nom) return &(this->*f.membre);
  return nullptr;
}

Element lireElement(const Json& el) {
  Element e;
  // Only the address is kept, so the JSON value must outlive the element for `source` to be
  // usable.
  e.source = &el;
  const Json* type = nullptr;
  if (el.is_object()) {
    auto it = el.find("type");
    if (it != el.end()) type = &*it;
  }
  // The kind has to be known before the fields are read, because it selects the row of defaults
  // used for a missing figure.
  e.type = typeDe(texteValeur(type, ""));
  const DefautsType& d = defauts()[static_cast<size_t>(e.type)];
  // Every figure first takes its kind's default, then what the element holds.
  for (size_t i = 0; i < kNbFigures; ++i) e.*kFigures[i].membre = lireFigure(nullptr, d[i]);
  // These defaults by kind must be set before the loop over the keys, which passes the current
  // member as the fallback for a text or a switch.
  e.place = e.type == TypeElement::bac ? "larg_gb" : "larg_c";
  e.cote = e.type == TypeElement::coffre ? "gb" : "larg";
  e.ad = e.type == TypeElement::plage;
  bool hRefDonne = false;
  if (el.is_object()) {
    const auto& table = cibles();
    // Walks the keys the record holds rather than the known fields, with one look-up each. Keys
    // without a target, `type` among them, are skipped.
    for (auto it = el.begin(); it != el.end(); ++it) {
      auto c = table.find(std::string_view(it.key()));
      if (c == table.end()) continue;
      const Json* v = &*it;
      const size_t i = c->second.indice;
      switch (c->second.sorte) {
        case Cible::Sorte::figure: e.*kFigures[i].membre = lireFigure(v, d[i]); break;
        case Cible::Sorte::texte:
          e.*kTextes[i].membre = texteValeur(v, e.*kTextes[i].membre);
          // A null, a list or an object does not count as a chosen reference and leaves the
          // automatic one in force. An empty string does count.
          if (kTextes[i].membre == &Element::hRef) hRefDonne = v->is_string() || v->is_number() || v->is_boolean();
          break;
        case Cible::Sorte::interrupteur: e.*kSwitches[i].membre = vraiValeur(v, e.*kSwitches[i].membre); break;
        case Cible::Sorte::gis: e.gis = listeSaisie(v); break;
        case Cible::Sorte::hcs: e.hcs = listeSaisie(v); break;
      }
    }
  }
  // The height of a straight step against the bench front is taken from the bench top.
  if (!hRefDonne) e.hRef = e.type == TypeElement::droit && e.pos == "face" ? "banq" : "pb";
  return e;
}

int nombreMarches(const Element& el, TypeElement comme) {
  // Halves round upwards: 3.5 gives 4 and 2.4 gives 2. `comme` supplies both the default and the
  // lower bound, so a missing count measured as `roman` gives 3, and a typed 0 stays 0 for `droit`
  // but becomes 1 for the other kinds.
  double n = el.n.presente() ? std::floor(el.n.lu + 0.5) : std::floor(defautElement(comme, "n") + 0.5);
  double bas = comme == TypeElement::droit ? 0 : 1;
  return static_cast<int>(borner(n, bas, kMarchesMax));
}

int marchesSaisies(const Element& el) {
  double lu = std::round(el.n.v);
  // A reading that is not finite becomes 0 before the cast, since converting it to int would be
  // undefined. The lower bound is 0 for all kinds, unlike in `nombreMarches`.
  return static_cast<int>(borner(std::isfinite(lu) ? lu : 0, 0, kMarchesMax));
}

int marchesPosees(const std::vector<Element>& elements) {
  int total = 0;
  const size_t nb = std::min(elements.size(), static_cast<size_t>(kElementsMax));
  for (size_t i = 0; i < nb; ++i)
    if (elements[i].traits().parMarche) total += nombreMarches(elements[i]);
  return total;
}

namespace {

// Sum of the first k values, from the running sums when they are there.
double premiers(const std::vector<double>& v, const std::vector<double>& cumul, int k) {
  // Must precede the cast below, which would turn a negative k into a huge count. A k past the end
  // is cut to the list's length and gives the full sum.
  if (k <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(k), v.size());
  // The size test detects sums that were not built, or a list resized since. It does not notice a
  // value changed in place: call `cumuler()` again after such a change.
  if (cumul.size() == v.size() + 1) return cumul[n];
  double s = 0;
  for (size_t i = 0; i < n; ++i) s += v[i];
  return s;
}

std::vector<double> cumul(const std::vector<double>& v) {
  std::vector<double> c(v.size() + 1, 0.0);
  double s = 0;
  // Entry 0 stays 0, so entry k is the sum of the first k values: 0.35, 0.35 gives 0, 0.35, 0.70.
  for (size_t i = 0; i < v.size(); ++i) c[i + 1] = (s += v[i]);
  return c;
}

}  // namespace

double Marches::S(int k) const { return premiers(girons, cumulGirons_, k); }
double Marches::Dk(int k) const { return premiers(contre, cumulContre_, k); }
double Marches::total() const { return Dk(static_cast<int>(contre.size())); }

void Marches::cumuler() {
  cumulGirons_ = cumul(girons);
  cumulContre_ = cumul(contre);
}

Marches geometrieMarches(const Element& el, TypeElement comme, int n, double H, bool detail) {
  Marches m;
  bool rond = comme == TypeElement::roman || comme == TypeElement::romanExt;
  // For round steps the radius is shared equally: R 1.5 with 3 steps gives treads of 0.5. The test
  // on n avoids a division by zero.
  double giron = rond ? (n > 0 ? el.R.v / n : 0) : el.g.v;
  double hc = el.hc.v;
  const size_t un = static_cast<size_t>(std::max(0, n));
  m.girons.assign(un, giron);
  if (comme == TypeElement::droit) {
    // A straight step has one riser more than treads, and the last takes what is left of H: 1.25
    // with 3 steps of 0.25 leaves 0.5. When n * hc exceeds H the last is held at 0 and the others
    // stay at hc, so the total is then above H.
    m.contre.assign(un + 1, hc);
    m.contre[un] = std::max(0.0, H - n * hc);
  } else if (comme == TypeElement::roman) {
    m.contre.assign(un, hc);
    // Here the list has n risers and the last one is replaced, not added: H 1.25, n 3 and hc 0.25
    // give 0.25, 0.25, 0.5.
    if (n > 0) m.contre[un - 1] = std::max(0.0, H - n * hc);
  } else {
    // H plays no part for the remaining kinds, which is why `piecesBanquette` itself limits a
    // corner step's riser to its height.
    m.contre.assign(un, hc);
  }
  if (detail) {
    // Typed values replace the even ones position by position; extra entries are ignored and
    // missing ones keep the even value. The last riser is not recomputed afterwards, so typed
    // risers may not add up to H, which `piecesEscalierDroit` checks for itself.
    for (size_t i = 0; i < m.girons.size() && i < el.gis.size(); ++i)
      if (el.gis[i]) m.girons[i] = *el.gis[i];
    for (size_t i = 0; i < m.contre.size() && i < el.hcs.size(); ++i)
      if (el.hcs[i]) m.contre[i] = *el.hcs[i];
    // This bounds the size only: zero and negative values pass, so callers that need positive
    // treads or risers must test for them.
    for (double& v : m.girons) v = borner(v, -1e9, 1e9);
    for (double& v : m.contre) v = borner(v, -1e9, 1e9);
  }
  // Has to come after the overrides and bounds, otherwise `S` and `Dk` would return sums of the
  // earlier values.
  m.cumuler();
  return m;
}

}  // namespace qv
