// The measured part of the calculation as the later steps take it: the
// profile, the outline's panels, the element layout, the measurement lines
// and packings, typed, from the typed record.
#pragma once
#include <optional>
#include <vector>

#include "elements.hpp"
#include "forme.hpp"
#include "profil.hpp"
#include "projet_lu.hpp"
#include "releve.hpp"

namespace qv {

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

// Measures the record: its messages (the reading's first) go to `rel`, its
// lines to the result (`rel.lignes` is left empty).
ResultatMesure mesurer(const Projet& pj, Releve& rel);

}  // namespace qv
