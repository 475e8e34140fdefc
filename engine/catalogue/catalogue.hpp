// The membrane catalogue (manufacturers, ranges, colours, roll widths, reliefs,
// links, laying-direction table) and the membrane derivations every consumer
// shares: which membrane a zone uses, the anti-slip range and colour, the
// descriptions printed on screens and documents, price keys and article codes,
// display colours, reliefs and the laying-direction status.
//
// The data is compiled in from engine/data/catalogue.json (scripts/gen-catalogue.mjs
// writes catalogue_data.inc); the page's gammes.js comes from the same file.
// Derivations over the project record read it leniently: missing fields take
// their defaults, texts and numbers are both accepted where a text is expected.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "json.hpp"

namespace qv {

// One colour entry: the manufacturer's name (the key stored in the record),
// the article reference (empty when unknown; "A / B" for two roll widths) and
// a display colour "#rrggbb".
struct Coloris {
  std::string nom, ref, hex;
};
using Palette = std::vector<Coloris>;

// Surface relief for the preview. `type` is "" (plain), "speckle", "veins" or
// "tile" (then `w` × `h` in metres).
struct Motif {
  std::string type;
  double w = 0, h = 0;
  bool uni() const { return type.empty(); }
};

struct Antiderapant {
  std::string nom, ep, info;
  const Palette* col = nullptr;  // never null
};

struct Fabricant {
  std::string cle, nom, marque;
  Antiderapant ad;
};

struct GroupeColoris {
  std::string nom;
  std::vector<std::string> coloris;
};

struct Gamme {
  std::string cle, fab, nom, ep;
  std::vector<std::string> laizes;  // never empty; the first is the default
  double rl = 25;                   // default roll length, m
  std::string eco;                  // "uni" or "3D"
  bool ad = false;                  // anti-slip over its whole surface
  Motif motif;
  std::string info;
  const Palette* col = nullptr;     // never null; shared lists are one object
  std::vector<GroupeColoris> groupesColoris;
};

struct Catalogue {
  std::vector<Fabricant> fabs;    // catalogue order
  std::vector<Gamme> gammes;      // catalogue order (the form's order)
  std::vector<std::pair<std::string, std::string>> mix;  // [wall colour, floor colour]

  const Fabricant* fab(const std::string& cle) const;    // null when unknown
  const Gamme* gamme(const std::string& cle) const;      // null when unknown
  // The data as the page's QV_DATA holds it (shared lists written out in full):
  // {fabs, gammes, mix, fiches, palettes}.
  const Json& donnees() const;
};

// The one catalogue, built on first use from the compiled-in data.
const Catalogue& catalogue();

// The ranges of each manufacturer, {fab: [range keys]}, both in catalogue order.
Json gammesParFabricant(const Catalogue& cat);

// ---- Look-ups -------------------------------------------------------------

bool fabConnu(const std::string& fab);
bool gammeConnue(const std::string& gamme);
// The range's manufacturer; empty for an unknown range.
std::string fabDeGamme(const std::string& gamme);
// First range of a manufacturer in catalogue order, "autre" when it has none.
std::string premiereGamme(const std::string& fab);
// Default roll length of a range, 25 for an unknown range.
double rouleauDe(const std::string& gamme);
// The colour entry of a range, null when the range or the colour is unknown.
const Coloris* colorisDe(const std::string& gamme, const std::string& coloris);
// Colour in the manufacturer's anti-slip list, null when absent.
const Coloris* colorisAdDe(const std::string& fab, const std::string& coloris);
// Manufacturer's page links: the colour's page, else the range's page, else "".
// "" for an unknown range, an empty colour or "__libre".
std::string fiche(const std::string& gamme, const std::string& coloris);
// `fiche` on the manufacturer's anti-slip range for links; "" when it has none.
std::string ficheAd(const std::string& fab, const std::string& coloris);

// ---- Derivations over the project record ----------------------------------

// Membrane of a zone ("murs" or "fond"): range, colour, free text, free
// display colour, roll width.
struct ChoixZone {
  std::string g, c, cl, hx, lz;
};
ChoixZone choixZone(const Json& projet, const std::string& zone);
// Same range, colour and width (as texts).
bool memeMembrane(const ChoixZone& a, const ChoixZone& b);

// Manufacturer of the project: that of the wall range, else `projet.fab`
// when known, else "cgt".
std::string fabProjet(const Json& projet);

// First range whose colour list is the manufacturer's anti-slip list itself
// (identity, not equal contents); "" when none.
std::string gammeAd(const std::string& fab);

// The anti-slip colour: `adColoris` unless "auto"; with "auto" the floor
// colour when the anti-slip list has it, else its first colour, else "__libre".
std::string colorisAd(const Json& projet);
// The anti-slip colour as shown: for "__libre", `adLibre` or "coloris à préciser".
std::string nomColorisAd(const Json& projet);

// True when the floor range is anti-slip over its whole surface (quotes made
// before two Delifol ranges counted as anti-slip keep their former reading).
bool fondAntiderapant(const std::string& gamme, const Json& projet);

// Descriptions. `loc` gives the decimal separator of a width ("fr-FR", "en-GB"...).
std::string libelleMembrane(const Json& projet, const std::string& zone, const std::string& loc = "fr-FR");
std::string libelleAd(const Json& projet);
std::string libelleMembranes(const Json& projet, const std::string& loc = "fr-FR");

// Price keys. "F_" + range; the colour key "F_range|colour[|width]" (the width
// only for a range with several widths when it is not the first; "" for a
// free colour); the anti-slip key of a manufacturer ("F_" + its anti-slip
// range, else "F_ad_" + manufacturer).
std::string cleGamme(const std::string& gamme);
std::string cleColoris(const std::string& gamme, const std::string& coloris, const std::string& laize);
std::string cleAd(const std::string& fab);
// Colour key of the project's anti-slip membrane (anti-slip range, width 1.65);
// "" when the manufacturer has no anti-slip range or the colour is free.
std::string cleColorisAd(const Json& projet);
// A colour key taken apart; false for a text that is not a colour key.
struct CleColoris {
  std::string g, c, lz;  // lz empty: the range's first width
};
bool lireCleColoris(const std::string& cle, CleColoris& out);
// Every colour key of a range, colour by colour and, within a colour, width by
// width in the range's order (empty for an unknown range).
std::vector<std::string> clesColorisGamme(const std::string& gamme);
// The manufacturer's reference of a colour in a width ("A / B" holds one per
// width); "" when unknown.
std::string referenceColoris(const std::string& gamme, const std::string& coloris, const std::string& laize);
// Label of a range in the exported article list.
std::string libelleArticleGamme(const std::string& gamme);
// Default article code of a colour key ("MB-AQUACOLOR-ADRIATICBLUE"); "" for
// a text that is not a colour key.
std::string codeArticleDefaut(const std::string& cleColoris);

// Display colours and relief (swatches and 3D preview).
std::string teinte(const Json& projet, const std::string& zone);
std::string teinteAd(const Json& projet);
Motif motifDe(const Json& projet, const std::string& zone);
// Relief of a range and colour name (the range's own, else by the name).
Motif motifDe(const std::string& gamme, const std::string& coloris);
Json motifJson(const Motif& m);  // null for plain

// Laying direction: "fixe", "libre" or "doute".
namespace sensCoupe {
std::string statut(const ChoixZone& choix);  // reads g, c (and cl)
bool decision(const ChoixZone& choix, bool motifImpose);
// The anti-slip zone's choice: {gammeAd or "@" + manufacturer, colorisAd, adLibre}.
ChoixZone choixAd(const Json& projet);
// How a status is shown: "Coupe libre", "Sens imposé", "Sens conservé".
std::string libelle(const std::string& statut);
}  // namespace sensCoupe

// Everything the form, the result sheet and the documents show about the
// membranes of a record (the engine entry "membrane").
Json membraneProjet(const Json& projet, const std::string& loc = "fr-FR");

}  // namespace qv
