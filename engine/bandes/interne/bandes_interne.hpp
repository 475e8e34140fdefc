// Pieces shared by the strip files; not for other subsystems.
#pragma once
#include <string>
#include <vector>

#include "bandes.hpp"

namespace qv::bandes {

std::string f2(double v, const std::string& loc);  // two decimals in the locale
std::string f0(double v, const std::string& loc);  // whole number in the locale

// Number of strips of a quotient, at least 1, capped at kMaxLes with a message.
int compteLes(double q, const std::string& loc, std::vector<std::string>& warns);
// "4,05 + 4,05 + …"
std::string listeLongueurs(const std::vector<double>& les, const std::string& loc);

// The diamond layouts; they overwrite direction, strips, material and formula
// of `r` (a rectangle keeps the seams of its plain layout).
void diamantRectangle(const EntreesFond& e, ResultatFond& r, const std::string& loc, std::vector<std::string>& warns);
void diamantOvale(const EntreesFond& e, ResultatFond& r, const std::string& loc, std::vector<std::string>& warns);

// How far into the pit a position along the length is: 0 before the zone,
// rising over the descent, 1 over the pit, falling over the rise.
double facteurLong(const Diamant& z, double L, double x);

}  // namespace qv::bandes
