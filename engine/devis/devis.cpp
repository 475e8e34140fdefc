// Quote lines in their order: labour per m², steps, elements, options, the
// membrane supply, then the supplies and the free lines; and the totals.
#include "devis.hpp"

#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "devis_json.hpp"
#include "devis_saisie.hpp"
#include "nombres.hpp"
#include "options.hpp"

namespace qv {

using saisie::lireSaisie;
using saisie::Saisie;

// ---- Prices -----------------------------------------------------------------

LecteurPrix::LecteurPrix(const Prix& prix, const std::string& loc, std::vector<std::string>& warns)
    : tarifs_(prix.tarifs), loc_(loc), warns_(warns) {}

// Remembers the record's address beside the prices read from it, so that prixDe can reuse the
// reading. tarifs_ is taken from lu_, and members are initialised in the order the class declares
// them, so lu_ must be declared before tarifs_.
LecteurPrix::LecteurPrix(const Json& projet, const std::string& loc, std::vector<std::string>& warns)
    : source_(&projet), lu_(lirePrix(projet)), tarifs_(lu_->tarifs), loc_(loc), warns_(warns) {}

// Compares addresses, not contents: an equal copy of the record is read again, and a record
// changed in place still gives the prices first read. In the second case the result lives in the
// caller's optional, which must outlast the returned reference.
const Prix& LecteurPrix::prixDe(const Json& projet, std::optional<Prix>& lu) const {
  if (&projet == source_) return *lu_;
  return lu.emplace(lirePrix(projet));
}

// A code missing from the grid gives 0 with no warning; present lets the caller tell that from a
// price entered as 0. A code that is there goes through lire and can raise its warnings.
double LecteurPrix::grille(const std::string& cle, bool* present) {
  const std::optional<Saisie> s = tarifs_.trouver(cle);
  if (present) *present = s.has_value();
  return s ? lire(*s, "grille de tarifs", cle) : 0;
}

double LecteurPrix::lire(const Json& v, const std::string& ou, const std::string& cle, bool avertirNegatif) {
  return lire(lireSaisie(v), ou, cle, avertirNegatif);
}

// An illegible price counts as 0, a partly read one keeps its number, and a negative one keeps its
// sign. The two last cases can both apply to one price, each with its own message.
double LecteurPrix::lire(const Saisie& s, const std::string& ou, const std::string& cle, bool avertirNegatif) {
  // One warning per place, key and kind for the life of this reader: insert().second is true only
  // the first time. The message is not part of the key, so a second bad value under the same place
  // and key stays silent. A foreign membrane price read for both walls and floor is thus reported
  // once.
  auto dire = [this, &ou, &cle](const std::string& sorte, const std::string& message) {
    if (dits_.insert(ou + "\n" + cle + "\n" + sorte).second) warns_.push_back(message);
  };
  std::string lieu = cle.empty() ? ou : cle + " (" + ou + ")";
  if (s.etat == Saisie::Etat::illisible) {
    dire("illisible", "Prix « " + s.brut + " » de " + lieu + " illisible : compté 0.");
    return 0;
  }
  // A remainder that uniteMonnaie accepts is just the currency written after the number, so
  // nothing was lost and nothing is said.
  if (s.etat == Saisie::Etat::partiel && !saisie::uniteMonnaie(s.reste))
    dire("partiel", "Prix « " + s.brut + " » de " + lieu + " : seul " + formatNombre(s.v, loc_, 2) + " est retenu.");
  if (s.v < 0 && avertirNegatif)
    dire("negatif", "Prix négatif pour " + lieu + " (" + formatNombre(s.v, loc_, 2) + ") : vérifiez la saisie.");
  return fini(s.v);
}

// The catalogue text replaces the built label only when the option is on and the text is not
// blank. The zone ending is carried over, since walls and floor under one code would otherwise
// read the same: with « Membrane X » in the catalogue, a label ending in « (fond) » becomes «
// Membrane X (fond) ».
std::string libelleCatalogue(const Prix& prix, const std::string& code, const std::string& lib) {
  if (!prix.catLib) return lib;
  std::string cat = prix.libs.texte(code);
  if (cat.find_first_not_of(" \t\r\n") == std::string::npos) return lib;
  for (const char* z : {" (murs)", " (fond)"}) {
    std::string s = z;
    // The size test comes first because the subtraction is unsigned and would wrap round on a
    // label shorter than the ending.
    bool finit = lib.size() >= s.size() && lib.compare(lib.size() - s.size(), s.size(), s) == 0;
    bool dejaLa = cat.size() >= s.size() && cat.compare(cat.size() - s.size(), s.size(), s) == 0;
    if (finit && !dejaLa) return cat + s;
  }
  return cat;
}

// ---- Labour, options and membrane ----------------------------------------------

namespace {

// The free text cl is used when the colour is marked free, is empty, or belongs to a range whose
// colour list exists but is empty. A blank free text gives a placeholder asking for the colour.
// With an unknown range, a filled colour code is shown as it stands.
std::string nomColoris(const ChoixZone& z) {
  const Gamme* g = catalogue().gamme(z.g);
  bool libre = z.c == "__libre" || z.c.empty() || (g && g->col && g->col->empty());
  if (!libre) return z.c;
  return z.cl.find_first_not_of(" \t") != std::string::npos ? z.cl : "coloris à préciser";
}

std::string marqueDe(const std::string& fab) {
  const Fabricant* f = catalogue().fab(fab);
  return f ? f->marque : "";
}

const char* kMarqueConsommee(const std::string& lang) {
  if (lang == "en") return " (includes consumed m²)";
  if (lang == "de") return " (enthält verbrauchte m²)";
  if (lang == "es") return " (incluye m² consumidos)";
  if (lang == "it") return " (include m² consumati)";
  return " (inclut des m² consommés)";
}

// What the quote reads of the record.
struct LuDevis {
  // The references and the elements pointer are borrowed, so what they point to must live until
  // lignesDevis returns. Both callers build this from their arguments and from locals of the same
  // function.
  const Json& projet;  // for the catalogue's derivations (manufacturer, anti-slip colour)
  const Prix& px;
  const OptionsProjet& opts;
  bool bab;
  const std::string& accroche;
  const std::string& hungType;
  const Element* elements;  // those the calculation takes
  size_t nb;
};

// Common path of both lignesPoseEtMembrane overloads. The order of the calls to ajouter is the
// order of the quote, so moving a block moves its lines. It returns before the membrane when the
// supply is not asked for or e.poseIncomplet is set.
std::vector<LigneDevis> lignesDevis(const LuDevis& lu, const EntreesDevis& e, LecteurPrix& prix,
                                    std::vector<std::string>& warns) {
  std::vector<LigneDevis> lignes;
  const Prix& px = lu.px;
  const bool pro = px.pro;
  const OptionsProjet& opts = lu.opts;
  // Adds a line and returns a pointer to it, or nullptr when there is nothing to bill, so callers
  // can pass a quantity without testing it. The pointer goes into the vector and is good only
  // until the next line is added. puImpose replaces the grid price.
  auto ajouter = [&](const std::string& code0, const std::string& lib, double qte, const std::string& unite,
                     const double* puImpose = nullptr) -> LigneDevis* {
    // Written as a negation so that NaN is dropped along with zero and negative quantities.
    if (!(qte > 0)) return nullptr;
    LigneDevis l;
    // The code is converted first because both the catalogue label and the grid price are looked
    // up under the converted code.
    l.code = codeTarif(code0, px);
    l.lib = libelleCatalogue(px, l.code, lib);
    l.qte = qte;
    l.unite = unite;
    l.pu = puImpose ? *puImpose : prix.grille(l.code);
    // Each line is rounded on its own, and totaux adds these rounded amounts, so the total agrees
    // with the lines as shown.
    l.tot = centimes(l.qte * l.pu);
    lignes.push_back(l);
    return &lignes.back();
  };

  // 1. Laying per m².
  const bool net = px.baseNet;
  std::string code;
  if (pro) {
    // The first match wins: a free-form pool with bab set takes KVPSPROBAB, and a free-form one
    // with a diamond bottom takes KVPSPROFL. The other branch looks at the flat bottom alone.
    code = lu.bab                        ? "KVPSPROBAB"
           : e.forme == "libre"          ? "KVPSPROFL"
           : e.diamant                   ? "KVPSPROTDP"
           : e.fondPlat                  ? "KVPSPROFP"
                                         : "KVPSPROPC";
  } else {
    code = e.fondPlat ? "KVPPARTICUFP" : "KVPPARTICU";
  }
  // The wording in brackets names the surface being billed, so it must follow the same net test as
  // the quantity passed below.
  std::string lib = std::string("Pose membrane PVC armé, bassin ") + (e.fondPlat ? "fond plat " : "") +
                    (net ? "(fond + parois)" : "(matière consommée)");
  ajouter(code, lib, centimes(net ? e.baseNet : e.baseMatiere), "m²");

  // 2 and 3. Steps, then each element in list order.
  double polys = 0;
  for (size_t i = 0; i < lu.nb; ++i)
    if (lu.elements[i].est(TypeElement::poly)) polys += 1;
  ajouter("Marcheescalier", "Pose escalier", e.marches, "marche");
  for (size_t i = 0; i < lu.nb; ++i) {
    const Element& el = lu.elements[i];
    // The number is the position in the whole list, not among elements of the same kind: a bench
    // placed after a shutter box is number 2.
    std::string num = std::to_string(i + 1);
    if (el.est(TypeElement::plage)) {
      ajouter("banqpart", "Banquette / plage immergée " + num, 1, "u");
    } else if (el.est(TypeElement::coffre)) {
      ajouter("coffrepart", "Coffre volet " + num + " (jusqu'à 4 m)", 1, "u");
      // The flat price covers the first 4 m and the excess is counted up to whole metres: 6.3 m
      // leaves 2.3, billed as 3 ml. At 4 m or less the quantity is not positive and ajouter adds
      // no line.
      ajouter("MLcoffrepart", "ML supplémentaire coffre volet " + num, plafondCompte(el.lm.v - 4), "ml");
    } else if (el.est(TypeElement::bac)) {
      ajouter("bacpart", "Bac de débordement " + num + " (jusqu'à 4 m)", 1, "u");
      ajouter("MLbacpart", "ML supplémentaire bac de débordement " + num, plafondCompte(el.lbac.v - 4), "ml");
    }
  }

  // 4 to 9. Options.
  if (opts.feutre) ajouter("posefeutre", "Pose feutre", centimes(e.netPose), "m²");
  if (opts.rails) {
    // Changes the label alone; the code, the price and the length e.P are the same for both
    // fixings.
    bool arase = lu.accroche == "hung" && lu.hungType == "159761";
    ajouter("poserails", arase ? "Pose rails, accrochage sur arase" : "Pose rails, accrochage en haut du mur",
            centimes(e.P), "ml");
  }
  if (opts.depose) ajouter("deposeevac", "Dépose et évacuation ancien revêtement", 1, "forfait");
  if (opts.bridage) ajouter("bridage", "Forfait bridage (brides et joints)", 1, "forfait");
  // Polyester elements and the option add up on one line: two such elements with the option ticked
  // give 3. With neither, the quantity is 0 and the line is left out.
  ajouter("ESCSPE", "Escalier spécial à recouvrir", polys + (opts.escspe ? 1 : 0), "u");
  if (pro) {
    auto compte = [](double v) { return std::max(0.0, arrondiJs(v)); };
    ajouter("posebride", "Pose brides escalier polyester", compte(opts.posebride), "u");
    ajouter("accSpecial", "Accessoire spécial (jeux d’eau, toboggan)", compte(opts.accspe), "u");
    ajouter("goul", "Goulotte débordement", compte(opts.goul), "u");
    ajouter("draper", "Plaque à draper", compte(opts.draper), "plaque");
  }
  ajouter("reparpvcpart", "Forfait réparation PVC armé", arrondiJs(opts.repar), "forfait");
  ajouter("deplacementkm", "Frais de déplacement", fini(opts.km), "km");

  // 10. Membrane supply.
  if (!opts.fournir || e.poseIncomplet) return lignes;
  const std::string& mode = opts.memb;
  // Three ways to measure the supply: whole rolls, the laid areas, or the material areas. The laid
  // mode also needs e.surfacesPose; without it the material areas are billed instead.
  bool rouleaux = mode == "rouleau", posee = mode == "posee" && e.surfacesPose;
  struct Zone {
    std::string nom;  // "ensemble", " (murs)", " (fond)"
    const ChoixZone* z;
    double largeur, longueur, aire;
    bool consommee;
    int calepinage;  // rolls the cutting plan needs, 0 when unknown
  };
  std::vector<Zone> zones;
  if (e.sameMemb) {
    // With one membrane for the whole pool, the wall choice and roll size stand for both zones.
    // The laid areas of walls and floor are added, and consumed area in either one is enough for
    // the mention.
    zones.push_back({"ensemble", &e.murs, e.W, e.rouleau, posee ? e.poseMurs + e.poseFond : e.matLisse,
                     e.zonesConsommees.count("murs") || e.zonesConsommees.count("fond"), e.rouleauxMurs});
  } else {
    zones.push_back({" (murs)", &e.murs, e.W, e.rouleau, posee ? e.poseMurs : e.matMurs,
                     e.zonesConsommees.count("murs") > 0, e.rouleauxMurs});
    zones.push_back({" (fond)", &e.fond, e.Wf, e.rlFond, posee ? e.poseFond : e.matFond,
                     e.zonesConsommees.count("fond") > 0, e.rouleauxFond});
  }
  // A colour's own key is used only when it is switched on in px.codes; otherwise the line is
  // priced under the range's code.
  auto lie = [&](const std::string& cle) { return !cle.empty() && px.codes.vrai(cle); };
  for (const auto& z : zones) {
    double q = z.aire;
    std::string suffixe;
    if (rouleaux) {
      double aire = z.largeur * z.longueur;
      // A 1.65 × 25 m roll covers 41.25 m², so 90 m² needs 2.18 rolls, counted as 3. If the
      // cutting plan asks for 4, the line bills 4 × 41.25 = 165 m². A zero area or roll size gives
      // 0 rolls, hence no line.
      double k = aire > 0 && z.aire > 0 ? plafondCompte(z.aire / aire) : 0;
      // Rolls are sold whole: as many as the strips can really be cut from.
      if (k > 0) k = std::max(k, static_cast<double>(z.calepinage));
      q = k * aire;
      suffixe = ", " + formatNombre(k, e.loc, 0) + (k > 1 ? " rouleaux entiers de " : " rouleau entier de ") +
                formatNombre(z.largeur, e.loc, 2) + " × " + formatNombre(z.longueur, e.loc, 0) + " m";
    }
    if (posee && z.consommee) suffixe += kMarqueConsommee(e.lang);
    // Rounded before ajouter so that the line's total is computed from the quantity it shows.
    q = centimes(q);
    std::string zoneTxt = z.nom == "ensemble" ? "" : z.nom;
    const Gamme* g = catalogue().gamme(z.z->g);
    LigneDevis* l = nullptr;
    if (g && z.z->g != "autre") {
      std::string cle = cleColoris(z.z->g, z.z->c, z.z->lz);
      std::string marque = marqueDe(g->fab);
      l = ajouter(lie(cle) ? cle : cleGamme(z.z->g),
                  "Fourniture membrane " + (marque.empty() ? "" : marque + " ") + g->nom + " " + nomColoris(*z.z) +
                      zoneTxt,
                  q, "m²");
      if (l) {
        l->col = nomColoris(*z.z);
        l->lz = z.z->lz;
        // Keeps the colour's key even when the line was priced under the range's code.
        l->articleVente = cle;
      }
    } else {
      // A range outside the catalogue, or « autre », takes its price from the options. With no
      // positive price there is no line, and a warning is raised for each zone that has an area.
      double pu = prix.lire(opts.fourn, "fourniture autre membrane", "");
      if (pu > 0) l = ajouter("FOURN", "Fourniture membrane " + nomColoris(*z.z) + zoneTxt, q, "m²", &pu);
      else if (q > 0)
        warns.push_back("Membrane hors catalogue" + zoneTxt +
                        " : indiquez son prix de fourniture au m² pour qu’elle figure au devis.");
    }
    if (l) {
      // ecocontribution recognises membrane lines and picks their range by this text, so its exact
      // spelling matters, leading space included.
      l->prixVenteZone = z.nom;
      // Added after ajouter, because libelleCatalogue looks for the zone at the very end of the
      // label and may replace all that precedes it. The roll count thus survives a catalogue
      // label.
      l->lib += suffixe;
    }
  }
  // Anti-slip, always after the zones and per m² whatever the mode.
  std::string fab = fabProjet(lu.projet);
  const Fabricant* f = catalogue().fab(fab);
  std::string cleCol = cleColorisAd(lu.projet);
  std::string codeAd = lie(cleCol) ? cleCol : cleAd(fab);
  std::string lib2 = "Fourniture membrane antidérapante";
  for (const std::string& part : {f ? f->marque : std::string(), f ? f->ad.nom : std::string(), nomColorisAd(lu.projet)})
    if (!part.empty()) lib2 += " " + part;
  lib2 += " (dessus de marches, plages)";
  if (posee && e.zonesConsommees.count("ad")) lib2 += kMarqueConsommee(e.lang);
  LigneDevis* l = ajouter(codeAd, lib2, centimes(posee ? e.poseAD : e.matAD), "m²");
  if (l) {
    l->col = nomColorisAd(lu.projet);
    l->prixVenteZone = "ad";
    l->articleVente = cleCol;
  }
  return lignes;
}

// The elements as the quote reads them (kind, and the length of a shutter-box
// wall or a tank), from a record not read into its parts: the same readings as
// lireElement, of these fields only.
std::vector<Element> elementsDevis(const Json& projet) {
  // Entries keep their index, whatever their type, since the index gives the number printed on the
  // quote. The list is cut at kElementsMax, and a record without an items array gives no elements.
  std::vector<Element> r;
  const Json* items = saisie::champ(projet, "items");
  if (!items || !items->is_array()) return r;
  static const double lm = defautElement(TypeElement::coffre, "lm"), lbac = defautElement(TypeElement::bac, "lbac");
  const size_t nb = std::min(items->size(), static_cast<size_t>(kElementsMax));
  r.resize(nb);
  for (size_t i = 0; i < nb; ++i) {
    const Json& it = (*items)[i];
    Element& el = r[i];
    el.type = typeDe(texteValeur(saisie::champ(it, "type"), ""));
    if (el.est(TypeElement::coffre)) el.lm = lireFigure(it, "lm", lm);
    if (el.est(TypeElement::bac)) el.lbac = lireFigure(it, "lbac", lbac);
  }
  return r;
}

}  // namespace

std::vector<LigneDevis> lignesPoseEtMembrane(const Projet& projet, const EntreesDevis& e, LecteurPrix& prix,
                                             std::vector<std::string>& warns) {
  // calcules bounds the loops over the list, so it must not exceed the list's size.
  const LuDevis lu{projet.json(),         projet.prix,
                   projet.options,        projet.fournitures.bab,
                   projet.pose.accroche,  projet.pose.hungType,
                   projet.elements.liste.data(), projet.elements.calcules};
  return lignesDevis(lu, e, prix, warns);
}

std::vector<LigneDevis> lignesPoseEtMembrane(const Json& projet, const EntreesDevis& e, LecteurPrix& prix,
                                             std::vector<std::string>& warns) {
  // Declared here because px may refer into it until lignesDevis has returned.
  std::optional<Prix> luPrix;
  const Prix& px = prix.prixDe(projet, luPrix);
  const OptionsProjet opts = lireOptions(projet);
  // The three fields the quote reads of the laying values and supplies, by
  // the reader's rules and defaults (those of a record with nothing typed).
  static const PoseSaisie pose = lirePose(Json::object());
  static const Fournitures fournitures = lireFournitures(Json::object());
  const std::string accroche = texteChampSaisi(saisie::champ(projet, "accroche"), pose.accroche);
  const std::string hungType = texteChampSaisi(saisie::champ(projet, "hungType"), pose.hungType);
  const bool bab = vraiValeur(saisie::champ(projet, "bab"), fournitures.bab);
  const std::vector<Element> elements = elementsDevis(projet);
  const LuDevis lu{projet, px, opts, bab, accroche, hungType, elements.data(), elements.size()};
  return lignesDevis(lu, e, prix, warns);
}

// Sums the supplied membrane in m² as a pair, plain then 3D. Laying lines are in m² too but carry
// no zone, so they are skipped. Anti-slip counts as 3D whatever the range: 60 m² of plain walls,
// 40 m² of 3D floor and 5 m² of anti-slip give {60, 45}.
std::pair<double, double> ecocontribution(const std::vector<LigneDevis>& lignes, const EntreesDevis& e) {
  double uni = 0, d3 = 0;
  for (const auto& l : lignes) {
    if (l.unite != "m²" || !l.prixVenteZone) continue;
    const std::string& zone = *l.prixVenteZone;
    // « ensemble » and « (murs) » both take the wall range. A range not found in the catalogue
    // counts as plain.
    const Gamme* g = catalogue().gamme(zone == " (fond)" ? e.fond.g : e.murs.g);
    bool trois = zone == "ad" || (g && g->eco == "3D");
    (trois ? d3 : uni) += centimes(l.qte);
  }
  return {uni, d3};
}

// ---- Supplies and free lines ---------------------------------------------------

namespace {

void finir(std::vector<LigneFourniture>& rows, const Json* acc, const Prix& px, LecteurPrix& prix,
           std::vector<std::string>& warns) {
  for (auto& r : rows) {
    // A quantity typed by the user replaces the calculated one, except for the two eco rows, which
    // keep their calculated value. A typed 0 leaves the row in place, but
    // ajouterFournituresEtExtras then skips it.
    if (r.code != "ecouni" && r.code != "eco3D" && acc && saisie::defini(*acc, r.code)) {
      Saisie s = lireSaisie((*acc)[r.code]);
      if (s.etat == Saisie::Etat::illisible)
        warns.push_back("Quantité « " + s.brut + " » saisie pour " + r.code + " illisible : comptée 0.");
      r.qte = fini(s.v);
    }
    r.pu = prix.grille(r.code);
    r.tot = centimes(r.qte * r.pu);
    r.lib = libelleCatalogue(px, r.code, r.lib);
  }
}

}  // namespace

void finirFournitures(std::vector<LigneFourniture>& rows, const Projet& projet, LecteurPrix& prix,
                      std::vector<std::string>& warns) {
  finir(rows, projet.fournitures.acc, projet.prix, prix, warns);
}

void finirFournitures(std::vector<LigneFourniture>& rows, const Json& projet, LecteurPrix& prix,
                      std::vector<std::string>& warns) {
  std::optional<Prix> lu;
  finir(rows, saisie::champ(projet, "acc"), prix.prixDe(projet, lu), prix, warns);
}

// Copies price and total from the rows as they are, so finirFournitures must have run on them
// first.
void ajouterFournituresEtExtras(std::vector<LigneDevis>& lignes, const std::vector<LigneFourniture>& rows,
                                const Prix& px, LecteurPrix& prix) {
  for (const auto& r : rows) {
    if (!(r.qte > 0)) continue;
    LigneDevis l;
    l.code = r.code;
    l.lib = r.lib;
    l.qte = r.qte;
    l.unite = r.unite;
    l.pu = r.pu;
    l.tot = r.tot;
    l.acc = true;
    l.autoQ = r.autoQ;
    l.why = r.why;
    lignes.push_back(l);
  }
  auto plein = [](const std::string& s) { return s.find_first_not_of(" \t\r\n") != std::string::npos; };
  for (const LigneLibre& x : px.extras) {
    // A free line needs a positive quantity and at least a code or a label; blanks count as empty.
    if (!(x.qte > 0) || !(plein(x.code) || plein(x.lib))) continue;
    LigneDevis l;
    l.code = x.code;
    l.lib = plein(x.lib) ? x.lib : x.code;
    l.qte = x.qte;
    l.unite = plein(x.unite) ? x.unite : "u";
    // Negative prices raise no warning here, so a free line can take an amount off the total.
    l.pu = prix.lire(x.pu, "ligne libre", l.lib, false);
    l.tot = centimes(l.qte * l.pu);
    l.extra = true;
    l.prixVenteExtra = x.id ? *x.id : Json("");
    l.prixVenteExtraManuel = x.prixVenteManuel;
    lignes.push_back(l);
  }
}

void ajouterFournituresEtExtras(std::vector<LigneDevis>& lignes, const std::vector<LigneFourniture>& rows,
                                const Json& projet, LecteurPrix& prix) {
  std::optional<Prix> lu;
  ajouterFournituresEtExtras(lignes, rows, prix.prixDe(projet, lu), prix);
}

// ---- Totals --------------------------------------------------------------------

Totaux totaux(const std::vector<LigneDevis>& lignes, const TauxTva& tva, const std::string& loc,
              std::vector<std::string>& warns) {
  Totaux t;
  const Saisie& s = tva.saisie;
  if (s.etat == Saisie::Etat::illisible) warns.push_back("Taux de TVA « " + s.brut + " » illisible : TVA comptée à 0 %.");
  if (s.etat == Saisie::Etat::partiel && !saisie::unitePourcent(s.reste))
    warns.push_back("Taux de TVA « " + s.brut + " » : seul " + formatNombre(s.v, loc, 2) + " % est retenu.");
  if (tva.lu < 0)
    warns.push_back("Taux de TVA négatif (" + formatNombre(tva.lu, loc, 2) + " %) : TVA comptée à 0 %.");
  else if (tva.lu > 100)
    warns.push_back("Taux de TVA de " + formatNombre(tva.lu, loc, 2) + " % : vérifiez la saisie.");
  // The rate applied is tva.taux, while the range warnings above test tva.lu, the rate as read. A
  // rate over 100 raises a warning but does not stop the calculation.
  t.taux = tva.taux;
  for (const auto& l : lignes) t.totalHT += l.tot;
  t.tva = t.totalHT * t.taux / 100;
  t.ttc = t.totalHT + t.tva;
  // Huge quantities or prices can overflow to infinity, or to NaN when infinities of opposite sign
  // are added, so all three amounts are tested and cleaned before they leave.
  if (!std::isfinite(t.totalHT) || !std::isfinite(t.tva) || !std::isfinite(t.ttc)) {
    warns.push_back("Montants du devis hors limites : vérifiez les quantités et les prix saisis.");
    t.totalHT = fini(t.totalHT);
    t.tva = fini(t.tva);
    t.ttc = fini(t.ttc);
  }
  return t;
}

Totaux totaux(const std::vector<LigneDevis>& lignes, const Json& projet, const std::string& loc,
              std::vector<std::string>& warns) {
  return totaux(lignes, lireTva(projet), loc, warns);
}

Json devisJson(const std::vector<LigneDevis>& lignes) {
  using sortie::poser;
  Json a = Json::array();
  // The JSON type has no reserve of its own, so the underlying array is reached to avoid
  // reallocating as lines are added.
  a.get_ref<Json::array_t&>().reserve(lignes.size());
  for (const auto& l : lignes) {
    Json o = sortie::objet();
    poser(o, "code", l.code);
    poser(o, "lib", l.lib);
    poser(o, "qte", l.qte);
    poser(o, "unite", l.unite);
    poser(o, "pu", l.pu);
    poser(o, "tot", l.tot);
    if (l.acc) {
      poser(o, "acc", true);
      poser(o, "auto", l.autoQ);
      poser(o, "why", l.why);
    }
    if (l.extra) {
      poser(o, "extra", true);
      poser(o, "prixVenteExtra", l.prixVenteExtra);
      poser(o, "prixVenteExtraManuel", l.prixVenteExtraManuel);
    }
    // Optional fields are written only when set, so a reader must expect these keys to be absent,
    // for instance on laying lines.
    if (l.col) poser(o, "col", *l.col);
    if (l.lz) poser(o, "lz", *l.lz);
    if (l.articleVente) poser(o, "articleVente", *l.articleVente);
    if (l.prixVenteZone) poser(o, "prixVenteZone", *l.prixVenteZone);
    poser(o, "prixVenteCle", l.prixVenteCle);
    poser(o, "prixVenteArticle", l.prixVenteArticle);
    poser(o, "prixVenteManquant", l.prixVenteManquant);
    a.push_back(std::move(o));
  }
  return a;
}

}  // namespace qv
