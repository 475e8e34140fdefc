// Supplies and accessories of a lining. Codes are article codes of the trade
// and stay as written. Each quantity follows the rule of its row; the profile
// and sheet counts and the felt glue are quotients (exact multiples gain
// nothing), the other roundings up are plain ceilings.
#include <algorithm>
#include <cmath>
#include <set>

#include "arrondis.hpp"
#include "devis_json.hpp"
#include "devis_saisie.hpp"
#include "rouleaux.hpp"

namespace qv {

namespace {

// A pair of texts. Most tables hold an article code and its label, but kPvcParColoris puts the
// colour name in `code` and the article code in `lib`.
struct Article {
  const char* code;
  const char* lib;
};

// Table order is row order in the supply list, and each entry gives a row even at quantity 0. The
// codes returned by joncAuto must be in this table, or the cord is reported as unknown and not
// counted.
const Article kJoncs[] = {
    {"107237HB", "Blanc"},          {"ISILINEBLANC", "Asymétrique blanc"}, {"D34410ECBA", "Bleu Adriatique"},
    {"D34410ECBF", "Bleu France"},  {"107237CA", "Bleu pâle"},            {"107237GM", "Gris clair"},
    {"A-TSBH40507", "Gris foncé"},  {"107237SA", "Sable"},                {"joncvert", "Vert olive"},
};

const Article kFeutres[] = {
    {"Feutre270grs", "Feutre polypropylène 270 g/m²"},
    {"FEU350PREM", "Feutre premium 350 g/m²"},
    {"FEUTREBAB", "Feutre bord à bord Renolit 400 g/m²"},
    {"D34550M5", "Mousse 5 mm standard bleu ciel"},
};

// Serves both as the rows to print and as the list of accepted codes. The codes in kPvcParColoris
// must match an entry here exactly, including capitals.
const Article kPvcLiquides[] = {
    {"PVCBlackSlate", "Black Slate"},
    {"PVCBlanc", "Blanc"},
    {"PVCBleuAdriatique", "Bleu Adriatique"},
    {"PVCBleuPale", "Bleu pâle"},
    {"PVCBrownBasalt", "Brown Basalt"},
    {"PVCCalacata", "Calacatta Marble"},
    {"PVCFidjibrownsand", "Fidji Brown Sand"},
    {"PVCFidjifrenchcoast", "Fidji French Coast"},
    {"PVCFidjigreen", "Fidji Green"},
    {"PVCFidjivintagegrey", "Fidji Vintage Grey"},
    {"PVCGoldenbasalt", "Golden Basalt"},
    {"PVCGoldenRiviera", "Golden Riviera"},
    {"PVCGranitBlue", "Granit Blue"},
    {"PVCGranitGold", "Granit Gold"},
    {"PVCGranitGreen", "Granit Green"},
    {"PVCGranitGrey", "Granit Grey"},
    {"PVCGranitSand", "Granit Sand"},
    {"PVCGrisAnthracite", "Gris Anthracite"},
    {"PVCGrisClair", "Gris Clair"},
    {"PVCImperialgreen", "Imperial Green"},
    {"PVCImperialgrey", "Imperial Grey"},
    {"PVCMOSBLEU", "Mosaïque bleue"},
    {"PVCNORDICBLUE", "Nordic Blue"},
    {"PVCNordicStone", "Nordic Stone"},
    {"PVCSable", "Sable"},
    {"D41528VA", "Touch Vanity (flacon 900 g)"},
    {"PVCTransparent", "Transparent"},
    {"D41553UR", "Vogue Urban (flacon 900 g)"},
    {"PVCWhiteRiviera", "White Riviera"},
};

// Liquid PVC matched to a colour name of the manufacturer "cgt".
const Article kPvcParColoris[] = {
    {"White", "PVCBlanc"},
    {"Sand", "PVCSable"},
    {"Pale Blue", "PVCBleuPale"},
    {"Nordic Blue", "PVCNORDICBLUE"},
    {"Adriatic Blue", "PVCBleuAdriatique"},
    {"Grey", "PVCGrisClair"},
    {"Anthracite", "PVCGrisAnthracite"},
    {"Granit Gold", "PVCGranitGold"},
    {"Granit Green", "PVCGranitGreen"},
    {"Granit Blue", "PVCGranitBlue"},
    {"Granit Grey", "PVCGranitGrey"},
    {"Granit Sand", "PVCGranitSand"},
    {"Black Slate", "PVCBlackSlate"},
    {"Golden Riviera", "PVCGoldenRiviera"},
    {"White Riviera", "PVCWhiteRiviera"},
    {"Calacatta Marble", "PVCCalacata"},
    {"Imperial Grey", "PVCImperialgrey"},
    {"Imperial Green", "PVCImperialgreen"},
    {"Fidji Vintage Grey", "PVCFidjivintagegrey"},
    {"Fidji Green", "PVCFidjigreen"},
    {"Fidji French Coast", "PVCFidjifrenchcoast"},
    {"Brown Basalt", "PVCBrownBasalt"},
    {"Fidji Brown Sand", "PVCFidjibrownsand"},
    {"Golden Basalt", "PVCGoldenbasalt"},
};

// Cord by the words of the wall colour's name, first rule that matches.
struct RegleJonc {
  const char* code;
  // One word found anywhere in the name is enough, whatever its case.
  std::vector<const char*> mots;
};
// The order of the rules decides: "Pale Blue" and "Nordic" have to come before the general "Blue",
// and "Bleu foncé" before "foncé". "Golden Basalt" gets the sand cord because "Gold" is tested
// before "Basalt". The table is built once, on the first call.
const std::vector<RegleJonc>& reglesJonc() {
  static const std::vector<RegleJonc> r = {
      {"107237HB", {"White", "Calacatta", "Blanc", "Ivory", "Arctic", "Fiji 104"}},
      {"107237SA", {"Sand", "Gold", "Sable", "Beige", "Dune", "Vanilla", "Sahara", "Amber", "Aruba"}},
      {"107237CA", {"Pale Blue", "Bleu clair", "Light Blue", "Sky"}},
      {"D34410ECBF", {"Nordic", "Saphir", "Sapphire", "Navy", "Bleu foncé", "Deep Sea"}},
      {"D34410ECBA", {"Blue", "French Coast", "Bleu", "Azur", "Marine", "Ocean", "Turquoise"}},
      {"A-TSBH40507",
       {"Anthracite", "Slate", "Basalt", "Noir", "Black", "Graphite", "Lava", "Ardoise", "foncé", "Dark", "Bazelet",
        "Maui"}},
      {"107237GM", {"Grey", "Gris", "Silver", "Concrete", "Rock", "Moon", "Platinum", "Pearl", "Santorini"}},
      {"joncvert", {"Green", "Vert", "Jade", "Emerald", "Forest", "Tropic", "Musk"}},
  };
  return r;
}

// Lower case of ASCII and of the accented capitals of Latin-1, as toLowerCase
// does for the names of the catalogue.
std::string minuscules(const std::string& s) {
  std::string r = s;
  for (size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (c >= 'A' && c <= 'Z') r[i] = static_cast<char>(c + 32);
    else if (c == 0xC3 && i + 1 < r.size()) {
      unsigned char d = static_cast<unsigned char>(r[i + 1]);
      // In UTF-8 these capitals are the byte C3 followed by 80 to 9E, and their lower case lies 32
      // higher: É (C3 89) becomes é (C3 A9). 97 is the multiplication sign, which has no lower
      // case.
      if (d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = static_cast<char>(d + 32);
      // Steps over the second byte, which has just been handled.
      ++i;
    }
  }
  return r;
}

// Exact comparison, case included.
template <size_t N>
bool connu(const Article (&liste)[N], const std::string& code) {
  for (const auto& a : liste)
    if (code == a.code) return true;
  return false;
}

double positif(double x) { return std::max(0.0, fini(x)); }

}  // namespace

// Both sides are lowered, then the rules are tried in order. A name without any known word, or an
// empty one, gets the white cord.
std::string joncAuto(const std::string& coloris) {
  std::string c = minuscules(coloris);
  for (const auto& regle : reglesJonc())
    for (const char* mot : regle.mots)
      if (c.find(minuscules(mot)) != std::string::npos) return regle.code;
  return "107237HB";
}

// Tries the sources from the most explicit to the most general: the code set for the project, the
// choice saved for the range and colour, the colour table, then the transparent product. An empty
// result means that no matched bottle applies to this manufacturer.
std::string pvcLiquideZone(const EntreesFournitures& e, const std::string& gamme, const std::string& coloris) {
  // Returned without checking; lignesFournitures warns when the code is not in the table.
  if (!e.pvcliq.empty() && e.pvcliq != "auto") return e.pvcliq;
  if (e.fab != "cgt") return "";
  std::string choix = saisie::texte(e.pvcCol, (gamme + "|" + coloris).c_str());
  // A saved choice that is no longer in the table is dropped, and the colour name decides instead.
  if (connu(kPvcLiquides, choix)) return choix;
  for (const auto& a : kPvcParColoris)
    if (coloris == a.code) return a.lib;
  return "PVCTransparent";
}

// Each row is pushed whatever the options, with 0 where it does not apply, so the list keeps the
// same rows in the same order for every project. An option changes quantities, not the presence of
// a row.
std::vector<LigneFourniture> lignesFournitures(const EntreesFournitures& e, std::vector<std::string>& warns) {
  std::vector<LigneFourniture> r;
  auto ligne = [&r](const std::string& code, const std::string& lib, const char* unite, double q, const char* why) {
    LigneFourniture l;
    l.code = code;
    l.lib = lib;
    l.unite = unite;
    // The quantity starts equal to the computed one, floored at 0. Unit price and total keep their
    // default of 0.
    l.autoQ = l.qte = positif(q);
    l.why = why;
    r.push_back(l);
  };
  // Any other value of accroche leaves both flags false, and the rows tied to a kind of rail stay
  // at 0.
  bool hung = e.accroche == "hung", tole = e.accroche == "tole";
  double P = e.P;

  for (const char* code : {"159761", "HA01HASMB2", "D34310HV-C"}) {
    // A code added to the loop needs its label here too, or its row has an empty one.
    static const std::pair<const char*, const char*> libs[] = {
        {"159761", "Accrochage Hung alu horizontal (sous margelle), longueur 2 m"},
        {"HA01HASMB2", "Accrochage Hung alu vertical, longueur 2 m"},
        {"D34310HV-C", "Accrochage Hung PVC vertical, longueur 2 m"}};
    std::string lib;
    for (const auto& l : libs)
      if (std::string(l.first) == code) lib = l.second;
    bool choisi = e.rails && hung && e.hungType == code;
    // Counts 2 m lengths: a perimeter of 24 m gives 12, and 24.6 m gives 13.
    ligne(code, lib, "u", choisi ? plafondCompte(P / 2) : 0, "périmètre / 2 m");
  }
  bool vertical = e.hungType == "HA01HASMB2" || e.hungType == "D34310HV-C";
  ligne("HUNGVERT15CM", "Accrochage Hung vertical rayon 15 cm", "u", e.rails && hung && vertical ? e.nR : 0,
        "un par angle arrondi");
  // Depends on the fixing alone, not on e.rails, unlike the profile rows. For 24 m, 25.2 is
  // rounded up to 26.
  ligne("158498", "Bandelette à souder 9 mm pour profilé Hung", "ml", hung ? std::ceil(1.05 * P) : 0,
        "périmètre + 5 %");
  std::string jonc = e.jonc.empty() || e.jonc == "auto" ? joncAuto(e.colorisMurs) : e.jonc;
  // No warning without the hung fixing, because no cord is counted then.
  if (hung && !connu(kJoncs, jonc))
    warns.push_back("Jonc de blocage « " + jonc + " » inconnu : aucun jonc n’est compté.");
  for (const auto& j : kJoncs)
    ligne(j.code, std::string("Jonc de blocage ") + j.lib, "ml", hung && jonc == j.code ? std::ceil(P) : 0,
          "périmètre");
  ligne("D41616TB", "Tôle colaminée 0,04 m × 2 ml", "u", e.rails && tole ? plafondCompte(P / 2) : 0,
        "périmètre / 2 m");
  ligne("cheville", "Cheville à frapper 5/30", "u", 0, "à saisir si vous chevillez");
  // The two parts are rounded up separately. With rails, a perimeter of 30 m gives 120; when the
  // ramp part applies, 4.3 m of fixing length adds 21.5 rounded up, so 142 in all. A slope of
  // exactly 5 % adds nothing.
  double rivets = (e.rails ? std::ceil(P / 0.25) : 0) + (e.pente > 0.05 && e.pose != "tendue" ? std::ceil(5 * e.fixLen) : 0);
  ligne("rivet", "Rivets à frapper", "u", rivets,
        "rails : un tous les 25 cm (Hung, tôle §9.2.2-9.2.3) ; + 5 par ml le long de la rampe et des changements de "
        "pente si pente > 5 % (§12.6.1)");
  ligne("SIKA", "Mastic colle étanchéité rails", "u", e.rails && (tole || hung) ? std::ceil(P / 10) : 0,
        "une cartouche par 10 ml de rail");
  ligne("159005", "Colle PVC, bidon 5 L", "u", 1, "une par bassin");
  // An empty type falls back to the first felt of the table, not to "no felt"; e.feutre is what
  // turns felt off.
  std::string feutre = e.feutreType.empty() ? "Feutre270grs" : e.feutreType;
  if (e.feutre && !connu(kFeutres, feutre))
    warns.push_back("Feutre « " + feutre + " » inconnu : aucun feutre n’est compté.");
  for (const auto& f : kFeutres)
    ligne(f.code, f.lib, "m²", e.feutre && feutre == f.code ? std::ceil(1.05 * e.netPose) : 0,
          "surface du bassin + 5 %");
  // At least one can as soon as felt is wanted, even for a zero surface. 45 m² gives 3 cans and 48
  // m² gives 4.
  ligne("152890", "Colle feutre", "u", e.feutre ? std::max(1.0, plafondCompte(e.netPose / 15)) : 0,
        "une pour 15 m² de feutre posé");
  ligne("157622", "Bande de pose bord à bord", "ml", e.bab ? std::ceil(e.fondSeams) : 0,
        "longueur des jonctions de lés du fond");
  // A set, so walls and floor that lead to the same product share one bottle.
  std::set<std::string> pvc;
  std::string pm = pvcLiquideZone(e, e.gMurs, e.cMurs);
  if (!pm.empty()) pvc.insert(pm);
  // The floor is looked up only when its membrane differs from the walls'.
  if (!e.fondMeme) {
    std::string pf = pvcLiquideZone(e, e.gFond, e.cFond);
    if (!pf.empty()) pvc.insert(pf);
  }
  // Only a code set explicitly for the project can be unknown here, since the other results of
  // pvcLiquideZone come from the table.
  for (const auto& code : pvc)
    if (!connu(kPvcLiquides, code))
      warns.push_back("PVC liquide « " + code + " » inconnu : aucun flacon assorti n’est compté.");
  for (const auto& p : kPvcLiquides)
    ligne(p.code, std::string("PVC liquide ") + p.lib, "u", pvc.count(p.code) ? 1 : 0,
          "un flacon par coloris de membrane, assorti");
  bool choisi = !e.pvcliq.empty() && e.pvcliq != "auto";
  // The generic row counts exactly when pvcLiquideZone returns nothing, so a generic and a matched
  // bottle are not ordered together. It gives one for a shared membrane and two otherwise.
  ligne("PVCLIQASS", "PVC liquide assorti au coloris de la membrane", "u",
        e.fab == "cgt" || choisi ? 0 : (e.fondMeme ? 1 : 2), "un flacon par coloris de membrane");
  ligne("159156", "Pipette PVC liquide", "u", 1, "une par bassin");
  // The language changes the reason shown, not the quantity.
  ligne("151757", "Préparation et désinfection du bassin (biocide)", "forfait", 1,
        e.lang == "fr" ? "NF T54-804 §7.2.5" : "notice du fabricant");
  ligne("ecouni", "Écocontribution PVC armé uni", "m²", 0, "matière unie");
  ligne("eco3D", "Écocontribution PVC armé 3D", "m²", 0, "matière texturée et antidérapante");
  ligne("bandedecouloir", "Bande de couloir de nage", "u", 0, "à saisir");
  return r;
}

// Finds the two rows by code and overwrites both the computed and the ordered quantity, so it has
// to run after lignesFournitures. Negative areas become 0 and the other rows are left as they are.
void poserEcocontribution(std::vector<LigneFourniture>& lignes, double ecouni, double eco3D) {
  for (auto& l : lignes) {
    if (l.code == "ecouni") l.autoQ = l.qte = positif(ecouni);
    if (l.code == "eco3D") l.autoQ = l.qte = positif(eco3D);
  }
}

Json accRowsJson(const std::vector<LigneFourniture>& lignes) {
  Json a = Json::array();
  // Reserves room in the underlying array to avoid moving the rows while it grows.
  a.get_ref<Json::array_t&>().reserve(lignes.size());
  for (const auto& l : lignes) {
    Json o = sortie::objet();
    sortie::poser(o, "code", l.code);
    sortie::poser(o, "lib", l.lib);
    sortie::poser(o, "unite", l.unite);
    // The computed quantity goes out as "auto" beside "qte", so a reader can tell the two apart.
    sortie::poser(o, "auto", l.autoQ);
    sortie::poser(o, "qte", l.qte);
    sortie::poser(o, "pu", l.pu);
    sortie::poser(o, "tot", l.tot);
    sortie::poser(o, "why", l.why);
    a.push_back(std::move(o));
  }
  return a;
}

}  // namespace qv
