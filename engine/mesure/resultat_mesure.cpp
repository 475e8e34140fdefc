// The measured part of the calculation, in its order: roll widths, floor
// profile and its checks, outline, diamond supplement, elements, the safety step.
#include "resultat_mesure.hpp"

#include "profil_diamant.hpp"

namespace qv {

namespace {

// Roll widths that cannot give strips.
void controlerLaizes(double W, double Wf, double rec, Releve& rel) {
  auto une = [&](double w, const std::string& zone) {
    if (!(w > 0)) rel.avertir("Laize " + zone + " nulle : indiquez la largeur du rouleau.");
    else if (w <= rec)
      rel.avertir("Laize " + zone + " (" + rel.f(w) + " m) inférieure ou égale au recouvrement (" + rel.f(rec) +
                  " m) : les lés ne peuvent pas se recouvrir.");
  };
  if (W == Wf) une(W, "des murs et du fond");
  else {
    une(W, "des murs");
    une(Wf, "du fond");
  }
}

}  // namespace

ResultatMesure mesurer(const Projet& pj, Releve& rel) {
  for (auto& a : pj.avis) rel.avertir(a);
  ResultatMesure rm;

  // 1. Roll widths and laying allowances, in metres.
  const Membranes& mb = pj.membranes;
  rm.W = mb.W, rm.Wf = mb.Wf;
  rm.rec = pj.pose.recouv.v / 100, rm.pied = pj.pose.pied.v / 100;
  rm.deb = pj.pose.debFond.v / 100, rm.acc = pj.pose.accCm.v / 100;
  const double W = rm.W, Wf = rm.Wf, rec = rm.rec;
  bool meme = mb.meme;
  controlerLaizes(W, Wf, rec, rel);

  // 2. Floor profile and dimension checks.
  rm.pr = lireProfil(pj.bassin, pj.fondSaisi, rel);
  const Profil& pr = rm.pr;
  rm.dm = lireDiamant(pj.fondSaisi, pr);
  rm.ms = lireMarcheSecu(pj.fondSaisi, pr);
  const Diamant& dm = rm.dm;
  const MarcheSecu& ms = rm.ms;
  controlerCotes(pj.fondSaisi, pr, dm, ms, rel);

  // 3. Outline surfaces, with the diamond supplement.
  Contour ct = surfacesContour(pj, pr, rel);
  supplementDiamant(pj.fondSaisi, pr, dm, rel);

  // 4. Elements: placement, automatic heights and free sides, surfaces.
  const std::vector<Element>& liste = pj.elements.liste;
  size_t nb = pj.elements.calcules;
  if (liste.size() > nb)
    rel.avertir(rel.n(static_cast<double>(liste.size())) + " éléments : seuls les " + rel.n(kElementsMax) +
                " premiers sont calculés.");
  rm.im = implanter(liste, nb, pr);
  const Implantation& im = rm.im;
  controlerPlacement(liste, nb, pr, im, rel);
  rm.hAuto = hauteursAuto(liste, nb, pr, im);
  rm.jAuto = jouesAuto(liste, nb, pr, im);
  bool fondAD = mb.fondAntiderapant;
  ContexteElements cx{pr, im, rm.hAuto, rm.jAuto};
  cx.W = W;
  cx.Wf = Wf;
  cx.rec = rec;
  cx.memeMembrane = meme;
  cx.adGirons = pj.pose.adGirons;
  cx.fondAD = fondAD;
  cx.deduire = pj.pose.deduire;
  ResultatElements re = surfacesElements(liste, nb, cx, rel);

  // 5. Width checks of the steps, then the safety step.
  controlerTailles(liste, nb, pr, im, rel);
  lignesMarcheSecu(pr, ms, cx.adGirons && !fondAD, rel);

  rm.P = ct.P + re.P;
  rm.nAngles = ct.nAngles + re.nAngles;
  rm.pans = std::move(ct.pans);
  rm.lignes = std::move(rel.lignes);
  rel.lignes.clear();
  rm.decoupes = std::move(re.decoupes);

  return rm;
}

}  // namespace qv
