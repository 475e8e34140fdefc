// The record read once into its parts.
#include "projet_lu.hpp"

#include <algorithm>
#include <cmath>

#include "champs.hpp"
#include "nombres.hpp"
#include "projet_interne.hpp"

namespace qv {

namespace {

// A figure written out in full beyond this would only bury the message (1e308 has 309 digits).
const double kFigureLisible = 1e6;

// The defaults of a fresh record are those of the reading: one table.
const Json& defauts() { return defautsDe("fr"); }

// Returns nullptr when o is not an object or lacks the key, but a valid pointer when the key holds
// null. The pointer leads into o and is good only while o lives unchanged.
const Json* membre(const Json& o, const char* cle) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(cle);
  return it == o.end() ? nullptr : &*it;
}

// The fallback comes from the default record under the same key, or is 0 when that record has no
// such field.
Figure figure(const Json& p, const char* cle) {
  const Json* d = membre(defauts(), cle);
  return lireFigure(membre(p, cle), d ? lireNombre(*d) : 0);
}

// Same two-level fallback as figure: the record, then the default record, then an empty text.
std::string mot(const Json& p, const char* cle) {
  return texteChampSaisi(membre(p, cle), texteValeur(membre(defauts(), cle), ""));
}

bool interrupteur(const Json& p, const char* cle) {
  return vraiValeur(membre(p, cle), vraiValeur(membre(defauts(), cle), false));
}

// Matching is exact, so "Ovale" or an empty text falls through to the rectangle.
FormeBassin formeDe(const std::string& s) {
  if (s == "ovale") return FormeBassin::ovale;
  if (s == "rond") return FormeBassin::rond;
  if (s == "libre") return FormeBassin::libre;
  return FormeBassin::rect;
}

TypeFond fondDe(const std::string& s) {
  if (s == "plat") return TypeFond::plat;
  if (s == "pente") return TypeFond::pente;
  return TypeFond::zones;
}

}  // namespace

// The rectangle leaves the switch and shares the final return, so each path returns a text. These
// words must stay those formeDe recognises, or a shape written out would be read back as a
// rectangle.
const char* code(FormeBassin f) {
  switch (f) {
    case FormeBassin::ovale: return "ovale";
    case FormeBassin::rond: return "rond";
    case FormeBassin::libre: return "libre";
    case FormeBassin::rect: break;
  }
  return "rect";
}

const char* code(TypeFond f) {
  switch (f) {
    case TypeFond::plat: return "plat";
    case TypeFond::pente: return "pente";
    case TypeFond::zones: break;
  }
  return "zones";
}

// Built once on first use. The order of the rows is also the order in which out-of-scale messages
// appear.
const std::vector<BorneProjet>& bornesProjet() {
  static const std::vector<BorneProjet> k = {
      {"L", "Longueur", 500},           {"l", "Largeur", 500},
      {"D", "Diamètre", 500},           {"P", "Périmètre", 2000},
      {"S", "Surface au sol", 250000},  {"h1", "Hauteur petit bain", 100},
      {"h2", "Hauteur grand bain", 100}, {"dT", "Profondeur totale au point bas", 100},
      {"dD", "Profondeur de la pointe de diamant", 100},
  };
  return k;
}

Bassin lireBassin(const Json& p) {
  Bassin b;
  b.forme = formeDe(mot(p, "shape"));
  b.L = figure(p, "L");
  b.l = figure(p, "l");
  b.D = figure(p, "D");
  b.P = figure(p, "P");
  b.S = figure(p, "S");
  b.nAng = figure(p, "nAng");
  b.angles = mot(p, "angles");
  b.r = figure(p, "r");
  return b;
}

FondSaisi lireFondSaisi(const Json& p) {
  FondSaisi fs;
  fs.fond = fondDe(mot(p, "fond"));
  fs.h1 = figure(p, "h1");
  fs.h2 = figure(p, "h2");
  fs.a = figure(p, "a");
  fs.b = figure(p, "b");
  fs.cIn = figure(p, "cIn");
  fs.diamant = interrupteur(p, "diamant");
  fs.dT = figure(p, "dT");
  fs.dL = figure(p, "dL");
  fs.dD = figure(p, "dD");
  fs.dFL = figure(p, "dFL");
  fs.dFW = figure(p, "dFW");
  fs.dR = figure(p, "dR");
  fs.dPg = figure(p, "dPg");
  fs.dPd = figure(p, "dPd");
  fs.msec = interrupteur(p, "msec");
  fs.msecL = figure(p, "msecL");
  fs.msecLg = figure(p, "msecLg");
  fs.msecLd = figure(p, "msecLd");
  fs.msecLb = figure(p, "msecLb");
  fs.msecH = figure(p, "msecH");
  return fs;
}

Membranes lireMembranes(const Json& p) {
  Membranes m;
  m.murs = choixZone(p, "murs");
  m.fond = choixZone(p, "fond");
  m.meme = memeMembrane(m.murs, m.fond);
  // The width is a text in the zone and is read as a number here; the bound keeps a mistyped width
  // within ±1000.
  m.W = borner(lireTexte(m.murs.lz), -1e3, 1e3);
  m.Wf = borner(lireTexte(m.fond.lz), -1e3, 1e3);
  m.fondAntiderapant = fondAntiderapant(m.fond.g, p);
  // What the form says, kept apart from meme, which is the outcome of comparing the two zones just
  // read.
  m.fondMeme = interrupteur(p, "fondMeme");
  m.rouleau = figure(p, "rouleau");
  m.rouleauF = figure(p, "rouleauF");
  return m;
}

PoseSaisie lirePose(const Json& p) {
  PoseSaisie po;
  po.recouv = figure(p, "recouv");
  po.pied = figure(p, "pied");
  po.debFond = figure(p, "debFond");
  po.accCm = figure(p, "accCm");
  po.pose = mot(p, "pose");
  po.accroche = mot(p, "accroche");
  po.hungType = mot(p, "hungType");
  po.adGirons = interrupteur(p, "adGirons");
  po.deduire = interrupteur(p, "deduire");
  po.fondInv = interrupteur(p, "fondInv");
  po.faconnage = figure(p, "faconnage");
  po.chutes = figure(p, "chutes");
  return po;
}

Fournitures lireFournitures(const Json& p) {
  Fournitures fo;
  fo.jonc = mot(p, "jonc");
  fo.pvcliq = mot(p, "pvcliq");
  fo.feutreType = mot(p, "feutreType");
  fo.bab = interrupteur(p, "bab");
  // Borrowed pointers into the record, not copies: p must outlive the result.
  fo.acc = membre(p, "acc");
  fo.pvcCol = membre(p, "pvcCol");
  return fo;
}

// Works in three stages: settle which record to read (the caller's or an own copy), bound the
// figures and add the example elements, then read the parts from the settled record. The parts
// must come last because some keep pointers into it.
Projet lireProjet(const Json& entree, const std::string& loc) {
  Projet r;
  auto f = [&](double x) { return formatNombre(std::isfinite(x) ? x : 0, loc, 2); };
  r.source_ = &entree;
  // A text that fails to parse becomes null and is then caught by the object test below, like any
  // other wrong shape.
  if (entree.is_string()) {
    Json lu = parseJson(entree.get_ref<const std::string&>());
    r.copieJson_ = lu.is_discarded() ? Json() : std::move(lu);
    r.copie_ = true;
  }
  if (!r.json().is_object()) {
    // A null input counts as a new project and gives no message; the text "null" does give one,
    // since the input itself is a string.
    if (!entree.is_null()) r.avis.push_back("Projet enregistré illisible : le projet par défaut est repris.");
    r.copieJson_ = Json::object();
    r.copie_ = true;
  }

  // A record without elements holds the example step; figures beyond the
  // bounds are written back bounded, for the steps that read the record.
  const Json& brut = r.json();
  // Corrections are collected first and written after the loop, so the record is not modified
  // while brut is being read, and is copied only if something has to change.
  std::vector<std::pair<const char*, double>> bornees;
  for (const BorneProjet& b : bornesProjet()) {
    const Json* v = membre(brut, b.cle);
    // A field left blank takes its default later and needs no bound.
    if (!lireFigure(v, 0).donnee()) continue;
    double x = lireNombre(*v);
    if (std::fabs(x) <= b.max) continue;
    // The sign is kept: a length of 600 becomes 500, and -600 becomes -500.
    double borne = x < 0 ? -b.max : b.max;
    std::string unite = std::string(b.cle) == "S" ? " m²" : " m";
    const std::string saisi = std::fabs(x) < kFigureLisible ? " de " + f(x) + unite : std::string();
    r.avis.push_back(std::string(b.nom) + saisi + " hors d’échelle : le calcul retient " + f(borne) + unite +
                     " ; vérifiez l’unité.");
    bornees.emplace_back(b.cle, borne);
  }
  // Only a missing "items" brings in the example; an empty list is a project without elements and
  // stays empty.
  bool sansElements = !brut.contains("items");
  if (sansElements || !bornees.empty()) {
    // The caller's record is const and stays untouched. When the input was a text or unreadable,
    // the copy already exists and is edited in place.
    if (!r.copie_) {
      r.copieJson_ = brut;
      r.copie_ = true;
    }
    if (sansElements) r.copieJson_["items"] = defauts()["items"];
    for (const auto& [cle, v] : bornees) r.copieJson_[cle] = v;
  }
  // Fetched again because json() may now be the copy, while brut would still refer to the caller's
  // record without the corrections.
  const Json& p = r.json();
  r.bassin = lireBassin(p);
  r.fondSaisi = lireFondSaisi(p);
  r.membranes = lireMembranes(p);
  r.pose = lirePose(p);
  r.fournitures = lireFournitures(p);
  r.options = lireOptions(p);
  r.prix = lirePrix(p);
  // Points into the record or into this object's own copy, which is why Projet can be moved but
  // not copied.
  r.client = membre(p, "client");
  r.ent = membre(p, "ent");

  Elements& el = r.elements;
  el.exemple = sansElements;
  // Something other than an array under "items" leaves the list empty, without a message.
  if (const Json* items = membre(p, "items"); items && items->is_array()) {
    el.liste.reserve(items->size());
    for (const auto& e : *items) el.liste.push_back(lireElement(e));
  }
  // All elements stay in the list; only this count is capped at kElementsMax.
  el.calcules = std::min(el.liste.size(), static_cast<size_t>(kElementsMax));
  return r;
}

}  // namespace qv
