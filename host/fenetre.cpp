/*
 * Derives the window's starting and minimum sizes from screen and DPI.
 */
#include "fenetre.hpp"

#include <algorithm>

namespace hote {

Gabarit gabaritFenetre(const Ecran& ecran) {
  const int dpi = ecran.dpi > 0 ? ecran.dpi : 96;
  Gabarit g;
  // At 96 DPI, 1920x1080 gives 1280x880; 1366x768 gives 1256x675.
  g.largeur = std::min(ecran.largeur * 92 / 100, dpi * 1280 / 96);
  g.hauteur = std::min(ecran.hauteur * 88 / 100, dpi * 880 / 96);
  g.minLargeur = dpi * 760 / 96;
  g.minHauteur = dpi * 560 / 96;
  return g;
}

}  // namespace hote
