// Second half of the calculation: strips and laying direction, rolls, supplies
// and the priced quote, from the typed record and the measured part's typed
// results.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "elements.hpp"
#include "forme.hpp"
#include "json.hpp"
#include "profil.hpp"
#include "projet_lu.hpp"
#include "releve.hpp"

namespace qv {
struct OptionsCalcul {
  std::string lang = "fr";
  std::string loc = "fr-FR";
  // Rolls the cutting plan proves it needs, by roll zone ("Murs et fond",
  // "Murs", "Fond"), when it was consulted: the sheet states it beside the
  // zone's rolls and a quote in whole rolls sells no fewer.
  std::map<std::string, int> calepinage;
};

// What the measured part of the calculation resolved, as the later steps take it.
struct ResultatMesure {
  Profil pr;
  Diamant dm;
  MarcheSecu ms;
  // Roll widths and laying allowances, in metres, as the measurement read them.
  double W = 0, Wf = 0, rec = 0, pied = 0, deb = 0, acc = 0;
  double P = 0;        // perimeter: the outline's and the exterior stairs'
  double nAngles = 0;  // vertical corners: the outline's and the free sides'
  std::vector<PanContour> pans;
  Implantation im;
  // Automatic heights and free sides, one per element (nullopt: as typed).
  std::vector<std::optional<double>> hAuto, jAuto;
  std::vector<LigneReleve> lignes;
  std::vector<DecoupeMarches> decoupes;
};

// Completes `calcul`, which holds the measured part written from `rm`.
void calculSuite(const Projet& pj, const ResultatMesure& rm, Json& calcul, const OptionsCalcul& opts);
}  // namespace qv
