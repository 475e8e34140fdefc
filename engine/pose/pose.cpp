// Laid-area supply mode: which calculator describes the pool, the entries in
// quantity (free surfaces, an overflow tank, and the whole pool when no
// calculator applies) with the figures the user typed, the project key that
// keeps those figures valid only for the pool they were typed for, and the
// mode's own texts.
#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "champs.hpp"
#include "calepinage_entree.hpp"
#include "catalogue.hpp"
#include "nombres.hpp"
#include "options.hpp"
#include "pose.hpp"

namespace qv {

namespace {

// Null value that outlives every call, so sous and champStocke can return a reference even when
// there is no value to point to.
const Json kVide;

// An absent or null field gives kVide, so callers go straight to is_object() or is_number(). The
// result is a reference, not a copy: the object passed in has to outlive it.
const Json& sous(const Json& o, const char* cle) {
  const Json& v = champ(o, cle);
  return v.is_null() ? kVide : v;
}

// A field of the element as stored: the laid-area choices, which only this mode reads.
const Json& champStocke(const Element& el, const char* cle) { return el.source ? sous(*el.source, cle) : kVide; }

// The quantity an entry retains: a manual figure above 0, else the used m².
struct Quantite {
  // A number, or null when there is neither a valid typed figure nor any used area.
  Json qte;
  bool automatique = true;
};
Quantite quantite(double consomme, const ChoixPose& choix) {
  if (choix.manuel) {
    double q = choix.qte;
    if (q > 0 && std::isfinite(q)) return {Json(q), false};
  }
  return {consomme > 0 ? Json(consomme) : Json(nullptr), true};
}

// Builds one entry of "libresPose". `i` is the element's index for a free surface or a tank, and
// the zone's own name for the whole-pool entries of ecrirePose. "consomme" keeps the used area
// even when a typed figure replaces it in "qte", and "choix" is present only when the choice came
// with a JSON object.
Json entree(const Json& i, const std::string& zone, double consomme, const ChoixPose& choix) {
  Quantite q = quantite(consomme, choix);
  Json e{{"i", i}, {"zone", zone}, {"consomme", consomme}, {"qte", q.qte}, {"automatique", q.automatique}};
  if (choix.json.is_object()) e["choix"] = choix.json;
  return e;
}

// True only when the colour is found by name in the range's own list. An unknown range, the range
// "autre", an empty colour and "__libre" all give false, which closes the route by pieces. The
// null test on the range has to stay ahead of the loop, which dereferences it.
bool colorisCatalogue(const ChoixZone& z) {
  const Gamme* g = catalogue().gamme(z.g);
  if (!g || z.g == "autre" || z.c.empty() || z.c == "__libre") return false;
  for (const auto& c : *g->col)
    if (c.nom == z.c) return true;
  return false;
}

// Laid in tension: any laying but the stretched one, as the measurement and the supplies read it.
bool enTension(const PoseSaisie& p) { return p.pose != "tendue"; }

// Conditions for counting pieces at all, whatever the elements: a laying other than the stretched
// one, one of three fixings, cx.deb equal to zero, and catalogue colours for both walls and floor.
// When one fails, ecrirePose falls back to the used m² per zone.
bool conditionsCommunes(const Projet& projet, const ContextePose& cx) {
  const std::string& acc = projet.pose.accroche;
  if (!enTension(projet.pose)) return false;
  if (acc != "tole" && acc != "hung" && acc != "rivet") return false;
  if (cx.deb != 0) return false;
  return colorisCatalogue(projet.membranes.murs) && colorisCatalogue(projet.membranes.fond);
}

// Gathers what the piece builders read of the pool. The result points into `cx` for its profile,
// so `cx` must outlive it. adAire is not set here: parPieces fills it in once it knows the area
// held by the anti-slip entries.
BassinPose bassin(const Projet& projet, const ContextePose& cx) {
  BassinPose b;
  b.prof = &cx.pr;
  b.forme = cx.pr.forme, b.fond = cx.pr.fond;
  b.angles = projet.bassin.angles;
  b.r = projet.bassin.r.v;
  b.L = cx.pr.L, b.l = cx.pr.l, b.Dv = cx.pr.Dv, b.h1 = cx.pr.h1, b.h2 = cx.pr.h2, b.a = cx.pr.a, b.b = cx.pr.b;
  b.W = cx.W, b.Wf = cx.Wf, b.rec = cx.rec, b.pied = cx.pied;
  // A floor roll length of zero or less means none of its own: the walls' roll length then serves
  // for the floor too.
  b.RLm = cx.rouleau, b.RLf = cx.rouleauF > 0 ? cx.rouleauF : cx.rouleau;
  b.rotMurs = cx.regles.murs.rotationAutorisee;
  b.rotFond = cx.regles.fond.rotationAutorisee;
  b.rotAd = cx.regles.ad.rotationAutorisee;
  // Anything but "larg" counts as laid along the length, an empty or unknown text included.
  b.along = cx.sensFond != "larg";
  b.diamant = cx.diamant, b.marcheSecu = cx.marcheSecu;
  b.gMurs = projet.membranes.murs.g, b.gFond = projet.membranes.fond.g;
  ChoixZone ad = sensCoupe::choixAd(projet.json());
  const Gamme* g = catalogue().gamme("aquastone");
  // Both the range and the colour must match the catalogue; a colour name that is not in that
  // range leaves the flag as it was.
  if (ad.g == "aquastone" && g)
    for (const auto& c : *g->col)
      if (c.nom == ad.c) b.adAquastone = true;
  return b;
}

// An overflow tank that fits its wall.
bool bacPlace(const Element& it, double L, double l) {
  // The comparisons on lbac and lb are written as negations so that a NaN is refused along with
  // zero and negative sizes.
  double lbac = it.lbac.v, lb = it.lb.v;
  double hB = it.hB.v, hE = it.hE.v;
  if (!(lbac > 0) || !(lb > 0) || hB < 0 || hE < 0) return false;
  const std::string& place = it.place;
  double cote = place == "long_g" || place == "long_d" ? L : l;
  const std::string& ali = it.ali;
  // Aligned "a" or "b", the tank is flush with one end of the wall; otherwise it is centred. On a
  // 4 m wall, a 3 m tank aligned "a" has its centre at 0.5, and 0.5 + 1.5 = 2 just reaches the
  // end. The 1e-8 margin keeps rounding from refusing such an exact fit.
  double centre = ali == "a" || ali == "b" ? cote / 2 - lbac / 2 : 0;
  return lbac <= cote + 1e-8 && std::fabs(centre) + lbac / 2 <= cote / 2 + 1e-8;
}

// What the element pieces read of the run.
MesureElements mesureElements(const MesurePose& m, const ContextePose& cx) {
  // The result holds pointers into `m`, so it must not be kept longer than the measurement.
  return MesureElements{cx.pr.h1, &m.im.plages, &m.lignes};
}

// The areas count only when ok is true. The entries may be filled even on failure, but ecrirePose
// then drops them and writes its own.
struct Resultat {
  bool ok = false;
  double murs = 0, fond = 0, ad = 0;
  Json libres = Json::array();
};

// Steps 1 to 3: entries, then the pieces of the pool.
Resultat parPieces(const Projet& projet, const MesurePose& m, const ContextePose& cx) {
  // Every early `return r` below leaves ok false, which sends ecrirePose to the used m² per zone.
  // An index into `items` is also the "i" written in the entries and the number piecesElements
  // results are matched on, so the list must not be reordered or filtered.
  Resultat r;
  const std::vector<Element> items = elementsMesures(projet, m.hAuto, m.jAuto);
  const size_t nb = items.size();
  BassinPose b = bassin(projet, cx);
  // Both rates are percentages and they compound: 10 and 5 give 1.1 × 1.05 = 1.155, not 1.15. The
  // factor applies to the entries only, not to the pieces.
  double k = (1 + cx.faconnage / 100) * (1 + cx.chutes / 100);
  bool fondAD = projet.membranes.fondAntiderapant;

  std::vector<size_t> restants;
  int nBacs = 0;
  // Counted before the main loop because a tank is handled on its own only when it is the only
  // one. With two tanks, both go to `restants` and the check after the loop gives up.
  for (size_t i = 0; i < nb; ++i) nBacs += items[i].est(TypeElement::bac);
  int bacSeul = -1;
  bool bacEnPieces = false;
  double adEntrees = 0;
  for (size_t i = 0; i < nb; ++i) {
    const Element& it = items[i];
    if (it.est(TypeElement::bac) && nBacs == 1 && bacPlace(it, b.L, b.l)) {
      bacSeul = static_cast<int>(i);
      const Json& parZone = champStocke(it, "m2PoseParZone");
      // Figures typed for the tank, either an extra area or a choice per zone, rule out cutting it
      // into pieces: it then goes through the entries, where those figures are read.
      bool saisi = it.m2.v > 0 || parZone.is_object();
      if (b.forme == "rect" && !saisi && b.rotFond && b.rotMurs) {
        // Nothing is added to the entries here: the tank's pieces are worked out further down,
        // once the pool's own pieces are known to exist.
        bacEnPieces = true;
        continue;
      }
      double lbac = it.lbac.v, lb = it.lb.v;
      double es = it.epaisseurBac();
      double hB = it.hB.v, hE = it.hE.v, m2 = it.m2.v;
      // For a tank of 2 by 1 with a thickness of 0.2, hB + hE = 1, no extra area and a factor of
      // 1.1, the floor entry is 2 × 1.2 × 1.1 = 2.64 and the wall entry is 3 × 1 × 1.1 = 3.3. The
      // extra area m2 goes to the walls.
      Json ef = entree(Json(i), "fond", lbac * (lb + es) * k, lireChoixPose(sous(parZone, "fond")));
      Json em = entree(Json(i), "murs", ((lbac + lb) * (hB + hE) + m2) * k, lireChoixPose(sous(parZone, "murs")));
      // Both entries carry the same index, so the mark and the zone are what tell them apart from
      // a free surface's single entry.
      ef["bac"] = true, em["bac"] = true;
      r.libres.push_back(ef);
      r.libres.push_back(em);
      continue;
    }
    if (it.est(TypeElement::libre)) {
      // An anti-slip surface has its own zone unless the whole floor is anti-slip, in which case
      // it counts as floor. A surface that is not anti-slip counts as wall.
      std::string zone = it.ad && !fondAD ? "ad" : it.ad ? "fond" : "murs";
      double c = it.m2.v * k;
      ChoixPose choix = lireChoixPose(champStocke(it, "m2Pose"));
      // A figure typed while the surface belonged to another zone is dropped. If it was typed for
      // "murs" and the surface is now anti-slip, the entry starts again from the used area.
      r.libres.push_back(entree(Json(i), zone, c, choix.zone == zone ? choix : ChoixPose{}));
      // The used area is summed, not the typed one, because it is subtracted from cx.matAD, itself
      // a used area.
      if (zone == "ad") adEntrees += c;
      continue;
    }
    restants.push_back(i);
  }
  // A tank still here was not handled on its own. Next to any other element it ends the count by
  // pieces; alone, it goes on to the general routes below.
  for (size_t i : restants)
    if (items[i].est(TypeElement::bac) && restants.size() > 1) return r;
  // What remains of the anti-slip area for the pool's own pieces, without the part already held by
  // the entries. A negative result or a rounding remainder up to 1e-8 becomes exactly zero, so no
  // sliver of anti-slip is left to lay.
  b.adAire = cx.matAD - adEntrees;
  if (b.adAire <= 1e-8) b.adAire = 0;

  if (!conditionsCommunes(projet, cx)) return r;
  std::vector<PiecePose> pieces;
  bool fait = false;
  // The remaining elements choose the builder. A lone straight stair or shutter box has its own,
  // used only when the project asks for deduction; any other mix goes to the bench builder. A
  // refusal here is not final, since piecesGeneral is tried next.
  if (restants.empty()) fait = piecesBassinSimple(b, m, pieces);
  else if (restants.size() == 1 && items[restants[0]].est(TypeElement::droit))
    fait = projet.pose.deduire && piecesEscalierDroit(b, items[restants[0]], m, pieces);
  else if (restants.size() == 1 && items[restants[0]].est(TypeElement::coffre))
    fait = projet.pose.deduire && piecesCoffre(b, items[restants[0]], m, pieces);
  else
    fait = piecesBanquette(b, items, restants, m, pieces);
  if (!fait) {
    // A builder that gives up may already have added pieces; they must go, or the general route
    // would count them twice.
    pieces.clear();
    fait = piecesGeneral(b, projet, items, m, restants, cx.diamant, cx.marcheSecu, pieces);
  }
  if (!fait) return r;

  if (bacEnPieces) {
    EntreeCalep ec;
    // The tank's pieces are cut with the same overlap and rotation rules as the pool's, copied
    // from `b`.
    ec.rec = b.rec;
    ec.regleMurs.rotationAutorisee = b.rotMurs;
    ec.regleFond.rotationAutorisee = b.rotFond;
    ec.regleAd.rotationAutorisee = b.rotAd;
    piecesElements(projet, items, mesureElements(m, cx), ec);
    std::vector<PiecePose> bac;
    for (const auto& el : ec.elements) {
      // piecesElements is given the whole list, so the other elements' pieces are skipped: the
      // builder chosen above has already accounted for those elements.
      if (el.i != bacSeul) continue;
      int n = 0;
      for (const auto& pc : el.pieces) {
        PiecePose p;
        p.id = "B" + std::to_string(++n);
        p.zone = pc.groupe, p.longueur = pc.lg, p.largeur = pc.w;
        // Any zone other than the floor is checked against the walls' roll.
        double RL = p.zone == "fond" ? b.RLf : b.RLm, W = p.zone == "fond" ? b.Wf : b.W;
        // A piece may lie either way on the roll, since this route requires rotation to be allowed
        // for both floor and walls. On a roll of 25 by 1.65, a piece of 1.5 by 2 fails lengthwise
        // but fits once turned. One piece that fits neither way ends the whole count.
        bool tient = (p.longueur <= RL && p.largeur <= W) || (p.largeur <= RL && p.longueur <= W);
        if (!tient) return r;
        bac.push_back(p);
      }
    }
    // No piece for the tank means its area would be missing from the total, so the count is given
    // up rather than left short.
    if (bac.empty()) return r;
    pieces.insert(pieces.end(), bac.begin(), bac.end());
  }
  SommePose s = sommePieces(pieces);
  if (!s.ok) return r;
  r.murs = s.murs, r.fond = s.fond, r.ad = s.ad;
  // The retained quantity is added, not the used one: 60 m² of wall pieces and a surface of 5.2 m²
  // used but typed as 4 give 64. A null quantity cancels the result, with the areas reset to zero
  // so that no partial sum gets out.
  for (const auto& e : r.libres) {
    const Json& q = sous(e, "qte");
    if (!q.is_number()) return Resultat{false, 0, 0, 0, r.libres};
    std::string z = texte(e, "zone");
    (z == "murs" ? r.murs : z == "fond" ? r.fond : r.ad) += q.get<double>();
  }
  r.ok = true;
  return r;
}

// The order of the fields is part of the project key: changing it would invalidate the figures
// already typed.
Json choixJson(const ChoixZone& z) { return Json::array({z.g, z.c, z.cl, z.hx, z.lz}); }

// JSON.stringify of a text: the engine's writer escapes the same characters.
std::string texteJs(const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// Compact text with no spaces, numbers written by nombreJs and non-finite ones as null. clePose
// compares the whole text for equality, so any change of format here, however small, makes stored
// keys stop matching.
std::string jsonJs(const Json& v) {
  if (v.is_string()) return texteJs(v.get<std::string>());
  if (v.is_number()) {
    double d = v.get<double>();
    return std::isfinite(d) ? nombreJs(d) : "null";
  }
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  if (v.is_array()) {
    std::string s = "[";
    bool premier = true;
    for (const auto& e : v) {
      if (!premier) s += ",";
      premier = false;
      s += jsonJs(e);
    }
    return s + "]";
  }
  if (v.is_object()) {
    std::string s = "{";
    bool premier = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!premier) s += ",";
      premier = false;
      s += texteJs(it.key()) + ":" + jsonJs(it.value());
    }
    return s + "}";
  }
  return "null";
}

// Everything that can change the pool's areas goes into one text. ecrirePose accepts the figures
// typed for the whole pool only when the key stored with them equals this one.
std::string clePose(const Projet& projet, const MesurePose& m, const ContextePose& cx) {
  // The elements as stored, without the figures typed for them.
  Json elements = Json::array();
  for (const Element& el : projet.elements.liste) {
    // A copy, so the erasures below leave the project's own record untouched. An element without a
    // stored record is written as null and keeps its place in the list.
    Json e = el.source ? *el.source : Json();
    if (e.is_object()) {
      // Left in, these figures would change the key as soon as one was typed, and so invalidate
      // the others.
      e.erase("m2Pose");
      e.erase("m2PoseParZone");
    }
    elements.push_back(std::move(e));
  }
  // The lines' areas as the result writes them and a figure reads.
  Json lignes = Json::array();
  for (const LigneReleve& l : m.lignes) lignes.push_back(Json::array({l.label, borner(l.m2, -1e9, 1e9)}));
  // Positions carry the meaning, there being no names. Adding, removing or moving an item changes
  // every key, and figures typed earlier then fall back to automatic.
  Json cle = Json::array({elements, colorisAd(projet.json()), choixJson(projet.membranes.murs),
                          choixJson(projet.membranes.fond), cx.pr.L, cx.pr.l, cx.pr.h1, cx.pr.h2, cx.rec, cx.pied,
                          cx.sensFond, cx.pr.forme, cx.pr.fond, projet.pose.pose, projet.pose.accroche,
                          Json::array({cx.matMurs, cx.matFond, cx.matAD}), lignes});
  return jsonJs(cle);
}

namespace {

// The areas and entries written, as retained.
PoseRetenue retenue(double murs, double fond, double ad, const Json& libres) {
  PoseRetenue p;
  p.ecrite = true;
  p.murs = fini(murs), p.fond = fini(fond), p.ad = fini(ad);
  // A zone is listed as soon as one of its entries uses the used m² as its quantity, even if
  // another entry of that zone was typed. Entries with a null quantity do not count.
  for (const auto& e : libres)
    if (vrai(e, "automatique") && !sous(e, "qte").is_null()) p.automatiques.insert(texte(e, "zone"));
  return p;
}

}  // namespace

// Writes the mode's figures into `calcul` and returns them as retained. Outside this mode `calcul`
// is left untouched. Otherwise three results are possible, tried in order: areas by pieces, used
// m² per zone with the typed figures, or an incomplete quote when the dimensions are not enough.
PoseRetenue ecrirePose(const Projet& projet, const MesurePose& m, Json& calcul, const ContextePose& cx) {
  const OptionsProjet& opts = projet.options;
  if (!opts.fournir || opts.memb != "posee") return PoseRetenue{};
  Resultat r = parPieces(projet, m, cx);
  if (r.ok) {
    calcul["surfacesPose"] = Json{{"murs", r.murs}, {"fond", r.fond}, {"ad", r.ad}};
    calcul["libresPose"] = r.libres;
    calcul["devisPoseIncomplet"] = false;
    return retenue(r.murs, r.fond, r.ad, r.libres);
  }
  // Without pieces, the used m² per zone, or the user's figures for this pool.
  // The free shape's perimeter and area are those the pool was measured with.
  const Profil& pr = cx.pr;
  const Bassin& bs = projet.bassin;
  // A free shape is known by its perimeter and area, plus a length when its floor is not flat; the
  // other shapes need both length and width.
  bool cotes = pr.forme == "libre" ? bs.P.v > 0 && bs.S.v > 0 && (pr.plat() || pr.L > 0) : pr.L > 0 && pr.l > 0;
  // Written as negations so that a NaN counts as missing. The anti-slip area is not required: a
  // pool may have none.
  if (!cotes || !(pr.h1 > 0) || !(pr.h2 > 0) || !(cx.matMurs > 0) || !(cx.matFond > 0)) {
    // The areas are null rather than zero, so that an unknown quote cannot be read as a free one.
    calcul["surfacesPose"] = nullptr;
    calcul["libresPose"] = Json::array();
    calcul["devisPoseIncomplet"] = true;
    PoseRetenue p;
    p.ecrite = p.incomplet = true;
    return p;
  }
  std::string cle = clePose(projet, m, cx);
  const ChantierPose& chantier = opts.m2PoseChantier;
  // When the key is absent or differs, each zone starts again from its used area and the typed
  // figures are left aside.
  bool valide = chantier.cle && *chantier.cle == cle;
  Json libres = Json::array();
  double s[3] = {0, 0, 0};
  // This array and the two below share one index: the name, the typed choice and the used area of
  // a zone must stay at the same position.
  const char* noms[3] = {"murs", "fond", "ad"};
  const ChoixPose* choix[3] = {&chantier.murs, &chantier.fond, &chantier.ad};
  double conso[3] = {cx.matMurs, cx.matFond, cx.matAD};
  for (int z = 0; z < 3; ++z) {
    // A zone with no used area gets no entry and stays at 0. This also guarantees a numeric "qte"
    // for the get<double>() below, since entree gives null only without used area.
    if (!(conso[z] > 0)) continue;
    Json e = entree(noms[z], noms[z], conso[z], valide ? *choix[z] : ChoixPose{});
    e["cle"] = cle;
    s[z] = e["qte"].get<double>();
    libres.push_back(e);
  }
  calcul["surfacesPose"] = Json{{"murs", s[0]}, {"fond", s[1]}, {"ad", s[2]}};
  // Has to run before the next line, which moves the entries out of `libres`.
  PoseRetenue p = retenue(s[0], s[1], s[2], libres);
  calcul["libresPose"] = std::move(libres);
  calcul["devisPoseIncomplet"] = false;
  return p;
}

// ---- Texts -------------------------------------------------------------------

namespace {

// The texts are fetched by position, so each language must give them in the same order.
struct TextesLangue {
  const char* lang;
  const char* textes[9];
  const char* autres[6];  // fall-back, line mark, incomplete, labour "net", labour "matiere", whole rolls
  const char* saisie[5];  // the entries table: walls, floor, anti-slip, used m², m² retained
};

// French comes first because textesPose starts from the first row when no language matches. A row
// with too few texts still compiles, but leaves null pointers that textesPose would pass on as
// strings.
const TextesLangue kTextes[] = {
    {"fr",
     {"Fourniture de la membrane", "Pour ce chantier", "Au m² consommé", "Au rouleau entier", "Au m² réellement posé",
      "Quantité de membrane nécessaire au chantier, chutes de découpe, réserves et recouvrements compris.",
      "Fourniture facturée sur les rouleaux entiers.",
      "Pièces conservées, réserves et recouvrements compris. Chutes jetées exclues.",
      "Contours finaux incomplets pour ce chantier : le devis au m² réellement posé n’est pas calculable. Choisissez "
      "un autre mode pour établir le devis."},
     {"Chiffrage automatique : les lignes signalées reprennent des m² consommés lorsque le contour de coupe ne peut "
      "pas être calculé.",
      "inclut des m² consommés", "Renseignez les cotes du bassin pour calculer la quantité de membrane.",
      "La pose au m² est facturée sur le fond et les parois du bassin, sans déduire les surfaces masquées par les "
      "éléments facturés séparément.",
      "La pose au m² est facturée sur la membrane nécessaire à la pose, chutes comprises. Les éléments au forfait "
      "restent à part.",
      "Membrane facturée par rouleau entier, même s’il reste de la matière. L’antidérapant reste au m²."},
     {"Parois", "Fond", "Antidérapant", "m² consommés", "m² retenus"}},
    {"en",
     {"Membrane supply", "For this project", "Per m² used", "By full roll", "Per m² actually fitted",
      "Membrane needed for the project, including offcuts, allowances and overlaps.", "Supply charged by full rolls.",
      "Retained pieces, including allowances and overlaps. Discarded offcuts excluded.",
      "Final outlines are incomplete for this project: the fitted-area quote cannot be calculated. Choose another "
      "pricing method to prepare the quote."},
     {"Automatic estimate: marked lines use consumed square metres when the cut outline cannot be calculated.",
      "includes consumed m²", "Enter the pool dimensions to calculate the membrane quantity.",
      "Labour per m² is charged on the pool floor and walls, without subtracting areas hidden by items charged "
      "separately.",
      "Labour per m² is charged on the membrane needed for installation, including offcuts. Fixed-price items remain "
      "separate.",
      "Membrane charged by full roll even if some is left over. Non-slip membrane is still charged per m²."},
     {"Walls", "Floor", "Non-slip", "m² used", "m² retained"}},
    {"de",
     {"Materiallieferung", "Für dieses Projekt", "Pro verbrauchtem m²", "Pro ganze Rolle",
      "Pro tatsächlich verlegtem m²",
      "Für das Projekt benötigte Folie einschließlich Verschnitt, Zugaben und Überlappungen.",
      "Die Lieferung wird nach ganzen Rollen berechnet.",
      "Verlegte Zuschnitte einschließlich Zugaben und Überlappungen. Entsorgter Verschnitt bleibt unberücksichtigt.",
      "Endkonturen fehlen: Das Angebot nach verlegter Fläche kann nicht berechnet werden. Wählen Sie eine andere "
      "Abrechnungsmethode."},
     {"Automatische Kalkulation: Markierte Positionen enthalten Verbrauchsflächen, wenn die Schnittkontur nicht "
      "berechnet werden kann.",
      "enthält verbrauchte m²", "Geben Sie die Beckenmaße ein, um die Folienmenge zu berechnen.",
      "Die Verlegung pro m² wird nach Boden- und Wandfläche berechnet. Flächen hinter separat berechneten Einbauten "
      "werden nicht abgezogen.",
      "Die Verlegung pro m² wird nach der benötigten Folienfläche einschließlich Verschnitt berechnet. Pauschalposten "
      "bleiben separat.",
      "Die Folie wird pro ganzer Rolle berechnet, auch wenn Material übrig bleibt. Rutschhemmende Folie wird "
      "weiterhin pro m² berechnet."},
     {"Wände", "Boden", "Rutschhemmend", "verbrauchte m²", "berücksichtigte m²"}},
    {"es",
     {"Suministro de membrana", "Para esta obra", "Por m² consumido", "Por rollo entero", "Por m² realmente instalado",
      "Membrana necesaria para la obra, incluidos recortes, reservas y solapes.",
      "Suministro facturado por rollos enteros.",
      "Piezas conservadas, incluidas reservas y solapes. Se excluyen los recortes desechados.",
      "Faltan contornos definitivos: no se puede calcular el presupuesto por m² instalado. Elija otro modo para "
      "generar el presupuesto."},
     {"Cálculo automático: las líneas marcadas usan m² consumidos cuando no se puede calcular el contorno de corte.",
      "incluye m² consumidos", "Introduce las medidas de la piscina para calcular la cantidad de membrana.",
      "La instalación por m² se factura sobre el fondo y las paredes, sin descontar las superficies ocultas por "
      "elementos facturados por separado.",
      "La instalación por m² se factura sobre la membrana necesaria para la colocación, incluidos los recortes. Las "
      "partidas a precio fijo se mantienen separadas.",
      "Se factura cada rollo entero aunque sobre membrana. La membrana antideslizante se factura por m²."},
     {"Paredes", "Fondo", "Antideslizante", "m² consumidos", "m² retenidos"}},
    {"it",
     {"Fornitura della membrana", "Per questo cantiere", "Al m² consumato", "A rotolo intero",
      "Al m² effettivamente posato",
      "Membrana necessaria per il cantiere, inclusi sfridi, riserve e sovrapposizioni.",
      "Fornitura fatturata a rotoli interi.",
      "Pezzi conservati, incluse riserve e sovrapposizioni. Sfridi scartati esclusi.",
      "Mancano i contorni definitivi: impossibile calcolare il preventivo a m² posato. Scegli un altro metodo per "
      "creare il preventivo."},
     {"Calcolo automatico: le righe contrassegnate usano i m² consumati quando non è possibile calcolare il contorno "
      "di taglio.",
      "include m² consumati", "Inserisci le misure della piscina per calcolare la quantità di membrana.",
      "La posa al m² si fattura su fondo e pareti, senza sottrarre le superfici nascoste dagli elementi fatturati a "
      "parte.",
      "La posa al m² si fattura sulla membrana necessaria alla posa, sfridi inclusi. Le voci a forfait restano "
      "separate.",
      "La membrana si fattura a rotolo intero anche se ne avanza. La membrana antiscivolo resta al m²."},
     {"Pareti", "Fondo", "Antiscivolo", "m² consumati", "m² considerati"}},
};

}  // namespace

// Only the first two letters count, whatever their case: "EN-us" gives English, while "pt" or an
// empty text gives French. "lang" in the answer is the language actually used, which may differ
// from the one asked for.
Json textesPose(const std::string& lang) {
  std::string l = lang.substr(0, 2);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which an accented byte can give.
  for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const TextesLangue* t = &kTextes[0];
  for (const auto& x : kTextes)
    if (l == x.lang) t = &x;
  Json textes = Json::array();
  for (const char* s : t->textes) textes.push_back(s);
  return Json{{"lang", t->lang},        {"textes", textes},         {"repli", t->autres[0]},
              {"marque", t->autres[1]}, {"incomplet", t->autres[2]}, {"baseNet", t->autres[3]},
              {"baseMatiere", t->autres[4]}, {"rouleaux", t->autres[5]},
              {"zones", {{"murs", t->saisie[0]}, {"fond", t->saisie[1]}, {"ad", t->saisie[2]}}},
              {"consomme", t->saisie[3]}, {"retenu", t->saisie[4]}};
}

Json entreeTextesPose(const Json& args) { return textesPose(texte(args, "lang", "fr")); }

}  // namespace qv
