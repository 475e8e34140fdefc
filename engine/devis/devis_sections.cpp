// Sections of the quote for display and print: a fixed order of sections, a
// fixed order of codes inside each, then the order of the lines.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "devis.hpp"
#include "devis_saisie.hpp"

namespace qv {

namespace {

// A code's position in `codes` is its rank inside the section, so moving an entry changes the
// order in which lines are shown.
struct Section {
  const char* nom;
  std::vector<std::string> codes;
};

// The table is built on the first call and then kept, so the returned reference stays valid. A
// section's place in the vector is its index in the results.
const std::vector<Section>& sections() {
  static const std::vector<std::string> joncs = {"107237HB", "ISILINEBLANC", "D34410ECBA", "D34410ECBF", "107237CA",
                                                 "107237GM", "A-TSBH40507", "107237SA",   "joncvert"};
  static const std::vector<std::string> pvc = {
      "PVCBlackSlate",   "PVCBlanc",          "PVCBleuAdriatique",  "PVCBleuPale",         "PVCBrownBasalt",
      "PVCCalacata",     "PVCFidjibrownsand", "PVCFidjifrenchcoast", "PVCFidjigreen",      "PVCFidjivintagegrey",
      "PVCGoldenbasalt", "PVCGoldenRiviera",  "PVCGranitBlue",      "PVCGranitGold",       "PVCGranitGreen",
      "PVCGranitGrey",   "PVCGranitSand",     "PVCGrisAnthracite",  "PVCGrisClair",        "PVCImperialgreen",
      "PVCImperialgrey", "PVCMOSBLEU",        "PVCNORDICBLUE",      "PVCNordicStone",      "PVCSable",
      "D41528VA",        "PVCTransparent",    "D41553UR",           "PVCWhiteRiviera"};
  static const std::vector<Section> s = [&] {
    std::vector<Section> v;
    v.push_back({"Main d’œuvre",
                 {"KVPPARTICUFP", "KVPPARTICU", "KVPSPROFP", "KVPSPROPC", "KVPSPROFL", "KVPSPROTDP", "KVPSPROBAB",
                  "Marcheescalier", "ESCSPE", "posebride", "banqpart", "KV00416", "coffrepart", "KV00022",
                  "MLcoffrepart", "KV00040", "bacpart", "KV00414", "MLbacpart", "KV00415", "goul", "accSpecial",
                  "draper", "reparpvcpart", "KV00419", "bridage", "deplacementkm"}});
    v.push_back({"Accrochage",
                 {"poserails", "poserail", "159761", "HA01HASMB2", "D34310HV-C", "HUNGVERT15CM", "D41616TB", "rivet",
                  "cheville", "SIKA"}});
    // Put together in steps because the `pvc` and `joncs` lists sit between single codes; the
    // order of these insertions is the display order.
    Section f{"Fourniture",
              {"151757", "158498", "159005", "F_aquacolor", "F_aquasense", "F_signature", "FOURN", "F_aquastone",
               "ecouni", "eco3D"}};
    f.codes.insert(f.codes.end(), pvc.begin(), pvc.end());
    f.codes.push_back("PVCLIQASS");
    f.codes.push_back("159156");
    f.codes.insert(f.codes.end(), joncs.begin(), joncs.end());
    f.codes.push_back("157622");
    f.codes.push_back("bandedecouloir");
    v.push_back(f);
    // No codes here: lines reach this section through their `extra` flag alone.
    v.push_back({"Autres articles", {}});
    v.push_back({"Option feutre", {"posefeutre", "KV00044", "152890", "Feutre270grs", "FEU350PREM", "FEUTREBAB",
                                   "D34550M5"}});
    v.push_back({"Option dépose et évacuation", {"deposeevac"}});
    return v;
  }();
  return s;
}

// These indices must follow the order of the `push_back` calls above; a section added before them
// shifts both.
constexpr size_t kFourniture = 2, kAutres = 3;

}  // namespace

Json sectionsDevis(const Json& devis) {
  const auto& secs = sections();
  struct Place {
    size_t section, rang, ordre;
  };
  std::vector<Place> places;
  size_t i = 0;
  if (devis.is_array()) {
    for (const auto& l : devis) {
      // A code found in no section keeps these defaults: it lands in the supplies, after the
      // listed codes, instead of dropping out of the quote.
      Place p{kFourniture, SIZE_MAX, i};
      if (saisie::vrai(l, "extra")) {
        p.section = kAutres;
        // Free lines share one rank, so they keep their order in the quote; their code is not
        // looked up.
        p.rang = 0;
      } else {
        std::string code = saisie::texte(l, "code");
        // The search ends at the first section holding the code: "KV00044" gets section 4, rank 1.
        for (size_t s = 0; s < secs.size() && p.rang == SIZE_MAX; ++s) {
          auto it = std::find(secs[s].codes.begin(), secs[s].codes.end(), code);
          if (it != secs[s].codes.end()) p.section = s, p.rang = static_cast<size_t>(it - secs[s].codes.begin());
        }
      }
      places.push_back(p);
      ++i;
    }
  }
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.section != b.section) return a.section < b.section;
    if (a.rang != b.rang) return a.rang < b.rang;
    return a.ordre < b.ordre;
  });
  Json r = Json::array();
  // Sections without lines are returned too, with an empty list.
  for (size_t s = 0; s < secs.size(); ++s) {
    Json lignes = Json::array();
    for (const auto& p : places)
      if (p.section == s) lignes.push_back(p.ordre);
    std::string nom = secs[s].nom;
    // The option flag comes from the name's first word, and the document totals use it to keep a
    // section out of the sum without options, so renaming a section can change amounts.
    r.push_back(Json{{"nom", nom}, {"option", nom.rfind("Option", 0) == 0}, {"lignes", lignes}});
  }
  return r;
}

// Without a "devis" entry the answer still lists the sections, each with no lines.
Json entreeDevisSections(const Json& args) {
  const Json* devis = saisie::champ(args, "devis");
  return Json{{"sections", sectionsDevis(devis ? *devis : Json::array())}};
}

}  // namespace qv
